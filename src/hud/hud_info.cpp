// The legend's background, swatches and texts.
#include "hud/hud_info.h"

#include <allegro5/allegro_font.h>

#include <algorithm>
#include <string>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "game/tile_scene.h"
#include "hud/hud_objectives.h"
#include "hud/hud_top.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "sets/game_data.h"

// Example at scale 1: a title 100 wide and a widest label of 90 give max(100, 90 + 34) = 124. The
// right piece then begins at 24 + 124 = 148, and the label, running from 46 to 136, ends 12 before
// it.
int legend_middle_width(int title_width, int widest_label, float s) {
  // The title ends 12·s before the right piece begins (the left piece is 24·s, the title starts
  // 12·s in); a label starting 46·s in keeps that margin with a middle 34·s wider than itself.
  return std::max(title_width, static_cast<int>(static_cast<float>(widest_label) + 34.0f * s));
}

// At scale 1 the rows need 148 + 20 + 12 = 180, so a piece 150 high is stretched to 180 while one
// 200 high keeps its own height. The constant has to follow any change to the row spacing in the
// constructor.
int legend_height(int piece_height, float s) {
  // The last swatch (20·s tall) stands at 148·s.
  return std::max(piece_height, static_cast<int>(180.0f * s));
}

namespace {
// The height of the objectives panel as built, shown or hidden.
int panel_height() {
  const Tile_Scene* map = tscene();
  const HUD_Top* top = map ? map->hud_top_ : nullptr;
  // A null map and a null top bar both leave top null, so this one check covers them as well as a
  // bar without its panel.
  Z_ASSERT_AS(top && top->objectives_, "objectives_");
  const Z_Bounds& b = top->objectives_->bounds_;
  return b.empty() ? 0 : b.height();
}
}  // namespace

HUD_Info::HUD_Info(Z_Point screen_size) : Z_Ui_Item({0, 0}) {
  layer_ = layer;
  const float s = v_ui_scale.float_value();
  // The panel's height is already in screen pixels, so only the 44 is scaled: a panel 120 high at
  // scale 1.5 gives 66 + 120 = 186.
  const int top = static_cast<int>(44.0f * s + static_cast<float>(panel_height()));
  const Game_Data* data = Game_Data::instance_;
  const A_Ui_Texture* images = data ? data->ui_texture_atom_ : nullptr;
  const A_Font* styles = data ? data->font_atom_ : nullptr;
  const A_Locale* texts = data ? data->current_locale() : nullptr;
  // A style without a font counts as no style: texts then measure 0 and neither labels nor title
  // are made, but the background and swatches do not depend on it.
  const Z_Font_Style* style = styles && styles->hud_info.font_ ? &styles->hud_info : nullptr;
  const auto image = [images](int32_t A_Ui_Texture::*member) {
    return images ? lookup_flat_texture(images->*member) : nullptr;
  };

  // The background: left piece, stretched middle, right piece, tall enough for every row.
  const Z_Flat_Texture* left = image(&A_Ui_Texture::info_help_left);
  const Z_Flat_Texture* mid = image(&A_Ui_Texture::info_help_mid);
  const Z_Flat_Texture* right = image(&A_Ui_Texture::info_help_right);
  const auto text_width = [style](const std::string& text) {
    return style ? al_get_text_width(style->font_, text.c_str()) : 0;
  };
  const int title_width = texts ? text_width(texts->hudi_text) : 0;
  int widest_label = 0;
  if (texts)
    for (const std::string* label :
         {&texts->hudi_green, &texts->hudi_red, &texts->hudi_yellow, &texts->hudi_blue, &texts->hudi_gray})
      widest_label = std::max(widest_label, text_width(*label));
  const int middle_width = legend_middle_width(title_width, widest_label, s);
  // Skips a missing or zero-sized picture, whose height would otherwise be a divisor of zero. The
  // stretch is worked out from each picture's own height: one 120 high at scale 1 gets 180 / 120 =
  // 1.5.
  const auto piece = [this, s](const Z_Flat_Texture* texture, int x, float sx) {
    const Z_Point size = texture_size(texture);
    if (!texture || size.x <= 0 || size.y <= 0) return;
    auto stretched = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{x, 0});
    stretched->scale_x_ = sx;
    stretched->scale_y_ = static_cast<float>(legend_height(size.y, s)) / static_cast<float>(size.y);
    stretched->add_texture_ref(texture, {0, 0});
    stretched->update_bounds();
    add_child(std::move(stretched));
  };
  const int left_width = texture_size(left).x;
  piece(left, 0, 1.0f);
  if (texture_size(mid).x > 0)
    piece(mid, left_width, static_cast<float>(middle_width) / static_cast<float>(texture_size(mid).x));
  // Without a middle picture the right piece closes up against the left one instead of leaving a
  // hole of middle_width.
  piece(right, left_width + (texture_size(mid).x > 0 ? middle_width : 0), 1.0f);

  // The swatches and their labels; the last row stands a little apart.
  struct Row {
    int32_t A_Ui_Texture::*swatch;
    std::string A_Locale::*label;
  };
  const Row rows[] = {{&A_Ui_Texture::info_help_green, &A_Locale::hudi_green},
                      {&A_Ui_Texture::info_help_red, &A_Locale::hudi_red},
                      {&A_Ui_Texture::info_help_yellow, &A_Locale::hudi_yellow},
                      {&A_Ui_Texture::info_help_blue, &A_Locale::hudi_blue},
                      {&A_Ui_Texture::info_help_gray, &A_Locale::hudi_gray}};
  for (int k = 0; k < 5; ++k) {
    // At scale 1 the swatches stand at 36, 62, 88, 114 and, with the gap, 104 + 36 + 8 = 148, the
    // figure legend_height counts on. A label's y lies 10 below its swatch's top, the middle of
    // the 20 high swatch, hence its centred alignment.
    const float step = 26.0f * s * static_cast<float>(k);
    const float gap = k == 4 ? 8.0f * s : 0.0f;
    if (const Z_Flat_Texture* swatch = image(rows[k].swatch))
      add_child(make_texture_item({static_cast<int>(20.0f * s), static_cast<int>(step + 36.0f * s + gap)}, swatch));
    if (style && texts) {
      auto label = make_text_item({static_cast<int>(46.0f * s), static_cast<int>(step + 46.0f * s + gap)},
                                  texts->*(rows[k].label), *style);
      label->v_align_ = align_centre;
      label->update_bounds();
      add_child(std::move(label));
    }
  }
  if (style && texts) {
    auto title = make_text_item({static_cast<int>(12.0f * s), static_cast<int>(20.0f * s)}, texts->hudi_text, *style);
    title->v_align_ = align_centre;
    title->update_bounds();
    add_child(std::move(title));
  }
  update_bounds();

  // Right edge at w - 8, top under the panel.
  h_align_ = align_right;
  // The box was built at the origin, so once right-aligned it ends at x 0 and the relative move
  // below puts that edge straight on the given x. The bounds have to be complete first, because
  // the alignment depends on the width.
  apply_alignment();
  move({screen_size.x - static_cast<int>(8.0f * s), top});
}
