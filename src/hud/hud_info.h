// The legend of the goods information layers: a box at the right edge, under the objectives
// panel, with a title and the five colours the map draws. The map makes it when a layer is
// switched on and removes it when the layers are switched off.
#pragma once

#include "media/z_item.h"

class HUD_Info : public Z_Ui_Item {
 public:
  static constexpr int layer = 106;
  // Reads the top bar's objectives panel, which stands above it; the bar must have one.
  explicit HUD_Info(Z_Point screen_size);
};
