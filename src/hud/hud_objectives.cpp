// The objectives panel: its rows laid out by the mission briefing's row builders, its frame and
// title, and the per-tick refresh of its counters.
#include "hud/hud_objectives.h"

#include <string>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_var.h"
#include "defs/a_goods_all.h"
#include "defs/a_house_level.h"
#include "defs/a_mission.h"
#include "defs/a_mn_category.h"
#include "game/tile_scene.h"
#include "hud/goal_rows.h"
#include "media/z_item_factory.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "sets/game_data.h"

namespace {
const A_Ui_Texture* images() { return Game_Data::instance_ ? Game_Data::instance_->ui_texture_atom_ : nullptr; }
const A_Font* styles() { return Game_Data::instance_ ? Game_Data::instance_->font_atom_ : nullptr; }
const A_Locale* texts() { return Game_Data::instance_ ? Game_Data::instance_->current_locale() : nullptr; }

const Z_Flat_Texture* picture(int32_t A_Ui_Texture::*image) {
  return images() ? lookup_flat_texture(images()->*image) : nullptr;
}

int scaled(float n) { return static_cast<int>(n * v_ui_scale.float_value()); }
}  // namespace

std::unique_ptr<HUD_Objectives> make_hud_objectives(Z_Point screen_size) {
  return std::make_unique<HUD_Objectives>(screen_size);
}

HUD_Objectives::HUD_Objectives(Z_Point screen_size)
    : Z_Ui_Item({screen_size.x - scaled(326.0f), scaled(panel_top)}) {
  const float s = v_ui_scale.float_value();
  // The rows stand 10 pixels left of the frame; every row's value ends at x 350 - 90.
  auto rows = std::make_unique<Z_Ui_Item>(Z_Point{scaled(-10.0f), 0});
  const Tile_Scene* map = tscene();
  if (const A_Mission* mission = map ? map->mission_ : nullptr) {
    const A_Locale* locale = texts();
    const std::string none;
    const int margin = scaled(90.0f);
    Z_Ui_Item* parent = rows.get();
    int y = scaled(32.0f);
    y = add_goal_row(mission->target_population_, &population_text_,
                     locale ? locale->menu_ms_objectives_population : none, parent, y, margin);
    y = add_goal_row(mission->target_money_, &money_text_, locale ? locale->menu_ms_objectives_money : none, parent, y,
                     margin);
    y = add_goal_row(mission->target_prestige_, &prestige_text_, locale ? locale->menu_ms_objectives_prestige : none,
                     parent, y, margin);
    y = Goal_Rows::goal_counter(mission->target_goods_atoms_, mission->target_goods_counts_, &goods_texts_,
                                locale ? locale->menu_ms_objectives_goods : none, parent, y, margin);
    y = Goal_Rows::goal_counter(mission->target_level_atoms_, mission->target_level_counts_, &level_texts_,
                                locale ? locale->menu_ms_objectives_level : none, parent, y, margin);
    Goal_Rows::goal_counter(mission->target_monument_atoms_, mission->target_monument_counts_, &monument_texts_,
                            locale ? locale->menu_ms_objectives_monument : none, parent, y, margin);
  }
  rows->update_bounds();
  add_child(std::move(rows));

  // The frame: the top piece, the bottom piece under the rows and the middle stretched between.
  const Z_Flat_Texture* top = picture(&A_Ui_Texture::hudt_obj_top);
  const Z_Flat_Texture* middle = picture(&A_Ui_Texture::hudt_obj_middle);
  const Z_Flat_Texture* bottom = picture(&A_Ui_Texture::hudt_obj_bottom);
  const int top_height = texture_size(top).y;
  // The rows begin inside the top piece: the frame's pieces lie under them, never over their text.
  if (top) {
    auto item = make_texture_item({0, scaled(26.0f)}, top);
    item->layer_ = -1;
    add_child(std::move(item));
  }
  update_bounds();
  const float rows_height = bounds_.empty() ? 0.0f : static_cast<float>(bounds_.height());
  if (bottom) {
    auto item = make_texture_item({0, static_cast<int>(22.0f * s + rows_height)}, bottom);
    item->layer_ = -1;
    add_child(std::move(item));
  }
  // Without rows the bottom piece meets the top one: a negative stretch would draw the middle
  // mirrored over the top piece, so there is none.
  const float gap = 22.0f * s + rows_height - 26.0f * s - static_cast<float>(top_height);
  if (middle && texture_size(middle).y > 0 && gap > 0.0f) {
    auto stretched = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, scaled(26.0f) + top_height});
    stretched->layer_ = -1;
    stretched->scale_y_ = gap / static_cast<float>(texture_size(middle).y);
    stretched->add_texture_ref(middle, {0, 0});
    stretched->update_bounds();
    add_child(std::move(stretched));
  }

  // The title plate and its text.
  if (const Z_Flat_Texture* plate = picture(&A_Ui_Texture::hudt_obj_title))
    add_child(make_texture_item({scaled(60.0f), 0}, plate));
  if (styles() && texts() && styles()->hud_obj_title.font_) {
    auto title = make_text_item({scaled(280.0f), scaled(18.0f)}, texts()->hudo_objectives, styles()->hud_obj_title);
    title->h_align_ = align_right;
    title->v_align_ = align_centre;
    title->update_bounds();
    add_child(std::move(title));
  }
}

HUD_Objectives::~HUD_Objectives() = default;

void HUD_Objectives::update() {
  const Tile_Scene* map = tscene();
  if (!map || !map->mission_) return;
  const A_Mission& mission = *map->mission_;
  refresh_goal_values(mission, map->game_, population_text_, money_text_, prestige_text_, goods_texts_, level_texts_,
                      monument_texts_);
}
