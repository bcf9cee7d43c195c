// Small value types shared by the map code: point construction and the tile rectangle that
// distance queries take.
#pragma once

#include <cstdint>

#include "core/z_point.h"

constexpr Z_Point make_point(int32_t x, int32_t y) { return Z_Point(x, y); }

// A rectangle of tiles given by two corner tiles. In diagonal (manhattan) coordinates a1 must lie at
// or before a2 on both axes.
struct Tile_Rect {
  Z_Point a1;
  Z_Point a2;
};
