// The minimap's stand-in.
#include "hud/minimap.h"

#include <allegro5/allegro.h>

Minimap::Minimap(Z_Point screen_size)
    : Hud_Panel({screen_size.x - 200, screen_size.y - 280}, {200, 200}, al_map_rgb(60, 120, 70), 101) {}
