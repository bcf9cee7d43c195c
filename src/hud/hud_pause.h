// The pause mark: a plate near the top of the screen while the game stands. A flat stand-in until
// the real plate exists; the map creates and removes it.
#pragma once

#include "hud/hud_panel.h"

class HUD_Pause : public Hud_Panel {
 public:
  static constexpr int layer = 107;
  explicit HUD_Pause(Z_Point screen_size);
};
