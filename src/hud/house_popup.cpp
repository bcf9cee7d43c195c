// The house window's stand-in.
#include "hud/house_popup.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include "buildings/house.h"
#include "game/tile_scene.h"

House_Popup::House_Popup(House* house) : Popup(tscene() ? tscene()->popup_pos_ : Z_Point{150, 150}), house_(house) {
  layer_ = 300;
  bounds_ = {position_.x, position_.y, position_.x + 420, position_.y + 300};
  shown_level_ = house ? house->current_level_id_ : -1;
}

House_Popup::~House_Popup() = default;

Building* House_Popup::source() const { return house_; }

void House_Popup::refresh_picture() {
  shown_level_ = house_ ? house_->current_level_id_ : -1;
  ++picture_refreshes_;
}

void House_Popup::draw() {
  if (!al_get_current_display() || bounds_.empty()) return;
  const float l = static_cast<float>(bounds_.left), t = static_cast<float>(bounds_.top);
  const float r = static_cast<float>(bounds_.right), b = static_cast<float>(bounds_.bottom);
  al_draw_filled_rectangle(l, t, r, b, al_map_rgb(120, 150, 90));
  al_draw_rectangle(l + 1, t + 1, r - 1, b - 1, al_map_rgb(220, 200, 120), 2.0f);
}
