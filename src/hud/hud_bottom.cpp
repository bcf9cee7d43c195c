// The bottom bar's stand-in.
#include "hud/hud_bottom.h"

#include <allegro5/allegro.h>

#include "game/tile_scene.h"

HUD_Bottom::HUD_Bottom(Z_Point screen_size)
    : Hud_Panel({0, screen_size.y - 80}, {screen_size.x, 80}, al_map_rgb(90, 70, 140), 100) {}

bool HUD_Bottom::close_menus() {
  const bool was_open = open_menu_ != 0;
  open_menu_ = 0;
  return was_open;
}

void HUD_Bottom::click_icon(int index) {
  if (index == 0) {
    open_menu_ = 0;
    if (Tile_Scene* scene = tscene()) scene->set_tool(2, nullptr);
    return;
  }
  if (index < 1 || index > 6) return;
  open_menu_ = open_menu_ == index ? 0 : index;
}
