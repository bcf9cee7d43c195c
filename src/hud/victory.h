// The mission-complete panel, made with the map and kept parked off screen until a victory. A flat
// stand-in until the real panel exists.
#pragma once

#include "hud/hud_panel.h"

class Victory : public Hud_Panel {
 public:
  explicit Victory(Z_Point screen_size);
};
