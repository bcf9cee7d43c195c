// The finished monument's window: its picture, name and text between two decorations, and the
// rebuild button that hands the monument back to its editing window.
#include <memory>
#include <string>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "defs/a_mn.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_texture.h"
#include "monuments/mn_popup.h"
#include "monuments/mn_popup_parts.h"
#include "monuments/monument.h"

using namespace popup_parts;
using mn_popup_parts::wrapped;

namespace {
// Builds the window of a completed monument in one pass. The constructor puts the picture,
// decorations, rebuild button and texts at set points, then adds the lower decoration, the
// background and the bottom line. Those last three take their place or size from the height
// reached so far, so the order in which children are added decides the layout. The one handler
// passes the click on to the monument.
constexpr int32_t finished_width = 278;

std::unique_ptr<Z_Ui_Item> centred_text(Z_Point at, std::string A_Locale::*key) {
  auto made = label(at, &A_Font::mn_finished_title, align_centre);
  show_text(*made, text(key));
  return made;
}
}  // namespace

Mn_Finished_Popup::Mn_Finished_Popup(Monument* monument, Z_Point position)
    : Popup({scaled(static_cast<float>(finished_width)), 0}), monument_(monument) {
  Z_ASSERT_AS(monument_, "monument_");
  // move() takes an offset, so the difference brings the window to the requested position wherever
  // the base class had put it.
  move(position - position_);
  const A_Mn* kind = monument_->atom_;
  const float s = scale();
  add_title("");

  // An unreadable picture is logged by the loader and leaves its place empty.
  std::unique_ptr<Z_Flat_Texture> art =
      kind && !kind->finished_image_.empty() ? create_string_ui_tex(kind->finished_image_) : nullptr;
  // At scale 1 this is (1, 59). Without a picture an empty item takes the same point.
  const Z_Point art_at{static_cast<int>(2.0f * s) - 1, static_cast<int>(60.0f * s) - 1};
  add_child(art ? make_owning_texture_item(art_at, std::move(art)) : std::make_unique<Z_Ui_Item>(art_at));

  const Z_Flat_Texture* shield = image(&A_Ui_Texture::mn_shield);
  // A 100-pixel shield in a 278-pixel window starts at x 89; the negative y lifts it over the top
  // edge.
  add_child(picture({(size_.x - size_of(shield).x) / 2, scaled(-10.0f)}, shield));
  add_child(picture(scaled(2.0f, 20.0f), image(&A_Ui_Texture::mfin_decor_top)));
  add_child(picture(scaled(2.0f, 226.0f), image(&A_Ui_Texture::mfin_decor_bottom)));

  auto rebuild = button(scaled(212.0f, 212.0f), &A_Ui_Texture::mfin_button, &A_Ui_Texture::mfin_button_h,
                        &A_Ui_Texture::mfin_button_p, this,
                        action_handler<Mn_Finished_Popup, &Mn_Finished_Popup::on_rebuild_button>());
  rebuild->set_tooltip(text(&A_Locale::tooltip_mn_rebuild_button));
  rebuild_button_ = add_child_as(std::move(rebuild));

  add_child(centred_text(scaled(139.0f, 46.0f), &A_Locale::mn_finished_a));
  add_child(centred_text(scaled(139.0f, 287.0f), &A_Locale::mn_finished_b));
  name_ = add_child(wrapped(scaled(139.0f, 216.0f), kind ? kind->finished_name_ : std::string(),
                            &A_Font::mn_finished_title, 210, align_centre, align_centre, true));
  text_ = add_child(wrapped(scaled(139.0f, 320.0f), kind ? kind->finished_text_ : std::string(),
                            &A_Font::mn_finished_text, 225, align_centre, align_top, false));

  // The lower parts follow the text's length: each measures what the window holds so far.
  const int d = bounds_.empty() ? 0 : bounds_.height();
  const Z_Flat_Texture* decor = image(&A_Ui_Texture::ev_decor_bottom);
  auto bottom_decor = picture({scaled(139.0f), d + scaled(4.0f)}, decor);
  bottom_decor->h_align_ = align_centre;
  bottom_decor->v_align_ = align_centre;
  bottom_decor->apply_alignment();
  bottom_decor_ = add_child(std::move(bottom_decor));

  const int d1 = bounds_.empty() ? 0 : bounds_.height();
  auto background = std::make_unique<Z_Ui_Scaled_Item>(scaled(0.0f, 4.0f));
  // The background needs the final height and so comes late; the negative layer puts it behind the
  // parts added before it.
  background->layer_ = -1;
  const float unit = static_cast<float>(scaled(8.0f));
  // The factors count 8-pixel tiles: at scale 1 a width of 278 gives 34.75, and a d1 of 480 gives
  // (480 - 8) / 8 = 59.
  background->scale_x_ = static_cast<float>(size_.x) / unit;
  background->scale_y_ = static_cast<float>(d1 - scaled(8.0f)) / unit;
  if (const Z_Flat_Texture* tile = image(&A_Ui_Texture::popup_background_a)) background->add_texture_ref(tile, {0, 0});
  background_ = add_child(std::move(background));

  const int d2 = bounds_.empty() ? 0 : bounds_.height();
  bottom_line_y_ = d2 - scaled(16.0f);
  add_separator_alt(bottom_line_y_, scaled(-4.0f), scaled(282.0f));
}

void Mn_Finished_Popup::on_rebuild_button(Z_Button_Action&) { monument_->start_rebuild(); }
