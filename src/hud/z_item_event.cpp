// The event notice's stand-in.
#include "hud/z_item_event.h"

#include <allegro5/allegro.h>

Z_Item_Event::Z_Item_Event(Z_Point screen_size, A_Event* event, int type, const void* data)
    : Hud_Panel({screen_size.x / 2 - 200, screen_size.y / 2 - 150}, {400, 300}, al_map_rgb(150, 110, 60), 200),
      event_(event),
      type_(type),
      data_(data) {}
