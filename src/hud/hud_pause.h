// The pause mark: a plate with the pause text centred near the top of the screen while the game
// stands. The map makes and removes it.
#pragma once

#include "media/z_item.h"

class HUD_Pause : public Z_Ui_Item {
 public:
  static constexpr int layer = 107;
  // Centred on (w / 2, 170·s) of a screen below 1050 pixels high, (w / 2, 200·s) from 1050 on.
  explicit HUD_Pause(Z_Point screen_size);
};
