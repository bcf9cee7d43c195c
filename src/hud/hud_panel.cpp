// Flat stand-in panels of the map's interface.
#include "hud/hud_panel.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <utility>

// The rectangle is written straight into the bounds, as there is no picture to measure: position
// (10, 20) and size (100, 30) give 10, 20, 110, 50.
Hud_Panel::Hud_Panel(Z_Point position, Z_Point size, ALLEGRO_COLOR colour, int layer)
    : Z_Ui_Item(position), colour_(colour), size_(size) {
  layer_ = layer;
  bounds_ = {position.x, position.y, position.x + size.x, position.y + size.y};
}

void Hud_Panel::draw() {
  if (!al_get_current_display() || bounds_.empty()) return;
  const float l = static_cast<float>(bounds_.left), t = static_cast<float>(bounds_.top);
  const float r = static_cast<float>(bounds_.right), b = static_cast<float>(bounds_.bottom);
  al_draw_filled_rectangle(l, t, r, b, colour_);
  al_draw_rectangle(l + 1, t + 1, r - 1, b - 1, al_map_rgb(220, 200, 120), 2.0f);
  Z_Ui_Item::draw();
}

// Only widens: a child reaching past the panel still counts, while children smaller than the panel
// cannot shrink it.
void Hud_Panel::bounds_changed() {
  bounds_.left = std::min(bounds_.left, position_.x);
  bounds_.top = std::min(bounds_.top, position_.y);
  bounds_.right = std::max(bounds_.right, position_.x + size_.x);
  bounds_.bottom = std::max(bounds_.bottom, position_.y + size_.y);
}

Hud_Button::Hud_Button(Z_Point position, Z_Point size, int value, std::function<void(int)> action)
    : Hud_Panel(position, size, al_map_rgb(70, 70, 90), 0), value_(value), action_(std::move(action)) {}

// A release of another mouse button is taken too, but without calling the action.
bool Hud_Button::mouse_up(Z_Mouse_Record& rec) {
  // The action may remove the button's whole panel; the dispatch keeps it alive until it returns.
  if (rec.third == left_button_code && action_) action_(value_);
  return true;
}
