// The adviser panel's stand-in.
#include "advisers/adviser.h"

#include <allegro5/allegro.h>

#include "game/tile_scene.h"
#include "shell/z_check.h"

Adviser::Adviser(Z_Point screen_size)
    : Hud_Panel({screen_size.x / 2 - 400, 60}, {800, 600}, al_map_rgb(120, 80, 60), 200) {}

bool Adviser::open_trade(int city, size_t offer) {
  Z_ASSERT(tscene());
  return tscene()->game_.city(static_cast<size_t>(city)).open_trade(offer);
}
