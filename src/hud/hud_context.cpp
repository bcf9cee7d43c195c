// The right-click menu's stand-in.
#include "hud/hud_context.h"

#include <allegro5/allegro.h>

HUD_Context::HUD_Context(Z_Point position) : Hud_Panel(position, {220, 160}, al_map_rgb(110, 110, 110), 105) {}
