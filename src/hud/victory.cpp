// The victory panel's stand-in.
#include "hud/victory.h"

#include <allegro5/allegro.h>

Victory::Victory(Z_Point screen_size)
    : Hud_Panel({screen_size.x / 2 - 300, screen_size.y / 2 - 200}, {600, 400}, al_map_rgb(150, 130, 50), 300) {}
