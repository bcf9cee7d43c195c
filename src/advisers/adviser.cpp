// The adviser panel's stand-in.
#include "advisers/adviser.h"

#include <allegro5/allegro.h>

Adviser::Adviser(Z_Point screen_size)
    : Hud_Panel({screen_size.x / 2 - 400, 60}, {800, 600}, al_map_rgb(120, 80, 60), 200) {}
