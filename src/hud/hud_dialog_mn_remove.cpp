// The monument-removal dialog's stand-in.
#include "hud/hud_dialog_mn_remove.h"

#include <allegro5/allegro.h>

#include "game/tile_scene.h"
#include "monuments/monument.h"

namespace {
constexpr Z_Point dialog_size{400, 180};

Z_Point centred(Z_Point size) {
  const Tile_Scene* scene = tscene();
  const Z_Point screen = scene ? scene->size() : Z_Point{1280, 720};
  return {(screen.x - size.x) / 2, (screen.y - size.y) / 2};
}
}  // namespace

HUD_Dialog_Mn_Remove::HUD_Dialog_Mn_Remove(int32_t monument_id)
    : Hud_Panel(centred(dialog_size), dialog_size, al_map_rgb(120, 60, 60), 110), monument_id_(monument_id) {}

void HUD_Dialog_Mn_Remove::yes() {
  // The monument may have gone meanwhile (a second dialog for it said yes first).
  if (Tile_Scene* scene = tscene()) {
    const auto& monuments = scene->game_.monuments_;
    const auto it = monuments.find(monument_id_);
    if (it != monuments.end()) scene->remove_monument(it->second, true);
  }
  no();
}

void HUD_Dialog_Mn_Remove::no() {
  if (Tile_Scene* scene = tscene()) scene->remove_ui_item(this);
}
