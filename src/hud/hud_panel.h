// The flat panel that stands in for a part of the map's interface until its real pictures and
// controls exist: a framed rectangle of one colour, so that a screenshot shows where it sits.
#pragma once

#include <allegro5/color.h>

#include "media/z_item.h"

class Hud_Panel : public Z_Ui_Item {
 public:
  Hud_Panel(Z_Point position, Z_Point size, ALLEGRO_COLOR colour, int layer);
  // Nothing without a display.
  void draw() override;

  ALLEGRO_COLOR colour_;
};

// The offset by which a hidden but kept interface item is moved off the screen.
inline constexpr Z_Point hud_parking_offset{0, -1000000};
// An item counts as hidden while it lies this far above the screen.
inline constexpr int hud_parked_below = -500000;
