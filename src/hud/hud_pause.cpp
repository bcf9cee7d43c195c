// The pause mark's plate and text.
#include "hud/hud_pause.h"

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_var.h"
#include "media/z_item_factory.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "sets/game_data.h"

// Both alignments are centred, so the position given here is the plate's middle, not its corner:
// at scale 1.5 on a screen 1080 high it stands at 1080 - 300 = 780.
HUD_Pause::HUD_Pause(Z_Point screen_size)
    : Z_Ui_Item({screen_size.x / 2, screen_size.y - static_cast<int>(centre_above_bottom * v_ui_scale.float_value())}) {
  layer_ = layer;
  h_align_ = align_centre;
  v_align_ = align_centre;
  const Game_Data* data = Game_Data::instance_;
  const A_Ui_Texture* images = data ? data->ui_texture_atom_ : nullptr;
  const Z_Flat_Texture* plate = images ? lookup_flat_texture(images->hudp_background) : nullptr;
  const Z_Point size = texture_size(plate);
  if (plate) add_texture_ref(plate, {0, 0});
  const A_Font* styles = data ? data->font_atom_ : nullptr;
  const A_Locale* texts = data ? data->current_locale() : nullptr;
  if (styles && texts && styles->hud_pause.font_) {
    // The label is centred on the middle of the plate, (100, 30) for a plate of 200 by 60.
    auto label = make_text_item({size.x / 2, size.y / 2}, texts->hudp_pause, styles->hud_pause);
    label->h_align_ = align_centre;
    label->v_align_ = align_centre;
    label->update_bounds();
    add_child(std::move(label));
  }
  // Comes last so that the bounds take in both the plate and the label.
  update_bounds();
}
