// The mission-complete panel, made with the map and kept parked off screen until a victory. A flat
// stand-in until the real panel exists: its one button lets the player go on playing the map.
#pragma once

#include "hud/hud_panel.h"

class Victory : public Hud_Panel {
 public:
  explicit Victory(Z_Point screen_size);

  // Hides the panel and lets the game run again.
  void on_continue();

  Hud_Button* continue_button_ = nullptr;
};
