// The top bar's stand-in.
#include "hud/hud_top.h"

#include <allegro5/allegro.h>

#include "game/tile_scene.h"

HUD_Top::HUD_Top(Z_Point screen_size) : Hud_Panel({0, 0}, {screen_size.x, 40}, al_map_rgb(70, 90, 140), 100) {}

void HUD_Top::update_speed_label() {
  const Tile_Scene* map = tscene();
  if (!map || map->game_.paused_)
    speed_label_ = "0x";
  else
    speed_label_ = std::to_string(map->speed_level_) + "x";
}
