// Flat stand-in panels of the map's interface.
#include "hud/hud_panel.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

Hud_Panel::Hud_Panel(Z_Point position, Z_Point size, ALLEGRO_COLOR colour, int layer)
    : Z_Ui_Item(position), colour_(colour) {
  layer_ = layer;
  bounds_ = {position.x, position.y, position.x + size.x, position.y + size.y};
}

void Hud_Panel::draw() {
  if (!al_get_current_display() || bounds_.empty()) return;
  const float l = static_cast<float>(bounds_.left), t = static_cast<float>(bounds_.top);
  const float r = static_cast<float>(bounds_.right), b = static_cast<float>(bounds_.bottom);
  al_draw_filled_rectangle(l, t, r, b, colour_);
  al_draw_rectangle(l + 1, t + 1, r - 1, b - 1, al_map_rgb(220, 200, 120), 2.0f);
}
