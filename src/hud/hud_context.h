// The map's right-click menu. A flat stand-in until the real menu exists.
#pragma once

#include "hud/hud_panel.h"

class HUD_Context : public Hud_Panel {
 public:
  explicit HUD_Context(Z_Point position);
};
