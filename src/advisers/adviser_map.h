// The trade map page of the adviser. Only the height its panels share is here so far.
#pragma once

#include "core/z_point.h"

class Adviser_Map {
 public:
  // The page-area height of the trade map in unscaled pixels: one less than the city page's.
  static int panel_height(Z_Point screen_size);
};
