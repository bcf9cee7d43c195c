// The monument-removal question and its two answers.
#include "hud/hud_dialog_mn_remove.h"

#include "catalogues/a_locale.h"
#include "game/tile_scene.h"
#include "monuments/monument.h"
#include "sets/game_data.h"

namespace {
// Asks whether a monument should go, with the dialog acting as the listener of its own buttons.
// Yes looks the monument up by id, removes it if it is found, and then takes the same way out as
// no, which takes the dialog off the scene.
std::string question() {
  const Game_Data* data = Game_Data::instance_;
  return data && data->locale_ ? data->locale_->mn_remove_dialog : std::string();
}
}  // namespace

// The listener base is declared before HUD_Dialog, so it is already built when its pointer is
// passed on.
HUD_Dialog_Mn_Remove::HUD_Dialog_Mn_Remove(Z_Point screen_size, int32_t monument_id)
    : HUD_Dialog({screen_size.x / 2, screen_size.y / 2}, question(), this,
                 action_handler<HUD_Dialog_Mn_Remove, &HUD_Dialog_Mn_Remove::on_yes>(),
                 action_handler<HUD_Dialog_Mn_Remove, &HUD_Dialog_Mn_Remove::on_no>()),
      monument_id_(monument_id) {}

void HUD_Dialog_Mn_Remove::on_yes(Z_Button_Action& action) {
  Tile_Scene* scene = tscene();
  if (!scene) return;
  const auto& monuments = scene->game_.monuments_;
  const auto it = monuments.find(monument_id_);
  if (it != monuments.end()) scene->remove_monument(it->second, true);
  // Kept last: the dialog may be gone afterwards, so no member may be used after it.
  on_no(action);
}

void HUD_Dialog_Mn_Remove::on_no(Z_Button_Action&) {
  if (Tile_Scene* scene = tscene()) scene->remove_floating_item(this);
}
