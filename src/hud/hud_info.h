// The legend of the goods information layers: a box at the right edge, under the objectives
// panel, with a title and the five colours the map draws. The map makes it when a layer is
// switched on and removes it when the layers are switched off.
#pragma once

#include "media/z_item.h"

// The legend's background: a left piece, a middle stretched to the width returned here, a right
// piece, all of one height stretched to the height returned here. The middle is as wide as the
// title (which starts 12·s in) or as wide as the widest label needs (labels start 46·s in) to keep
// the title's margin before the right piece; the pieces reach 12·s below the last swatch.
int legend_middle_width(int title_width, int widest_label, float s);
int legend_height(int piece_height, float s);

class HUD_Info : public Z_Ui_Item {
 public:
  static constexpr int layer = 106;
  // Reads the top bar's objectives panel, which stands above it; the bar must have one.
  explicit HUD_Info(Z_Point screen_size);
};
