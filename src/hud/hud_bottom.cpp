// The bottom bar's stand-in.
#include "hud/hud_bottom.h"

#include <allegro5/allegro.h>

HUD_Bottom::HUD_Bottom(Z_Point screen_size)
    : Hud_Panel({0, screen_size.y - 80}, {screen_size.x, 80}, al_map_rgb(90, 70, 140), 100) {}
