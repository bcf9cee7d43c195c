// The pause mark: a plate with the pause text centred low on the screen while the game stands,
// where no window keeps its title: windows hang from the top bar or open around the clicked
// building with their titles on top. The map makes and removes it.
#pragma once

#include "media/z_item.h"

class HUD_Pause : public Z_Ui_Item {
 public:
  static constexpr int layer = 107;
  // How far above the screen's bottom its centre stands, at scale 1: its plate (60 high) clears
  // the build bar with its row of cards open (158 high).
  static constexpr float centre_above_bottom = 200.0f;
  // Centred on (w / 2, h - 200·s).
  explicit HUD_Pause(Z_Point screen_size);
};
