// The top bar's stand-in.
#include "hud/hud_top.h"

#include <allegro5/allegro.h>

HUD_Top::HUD_Top(Z_Point screen_size) : Hud_Panel({0, 0}, {screen_size.x, 40}, al_map_rgb(70, 90, 140), 100) {}
