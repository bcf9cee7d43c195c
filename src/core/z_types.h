// Small value types shared by the map code: the bounds of a map's size, point construction and the
// tile rectangle that distance queries take.
#pragma once

#include <cstdint>

#include "core/z_point.h"

// Map sizes given to "new_map" and "resize_map", in tiles. The upper bound keeps a typing slip from
// asking for a map that cannot be allocated; records and readers check their sizes against it too.
inline constexpr int64_t min_map_side = 10;
inline constexpr int64_t max_map_side = 1000;

constexpr Z_Point make_point(int32_t x, int32_t y) { return Z_Point(x, y); }

// A rectangle of tiles given by two corner tiles. In diagonal (manhattan) coordinates a1 must lie at
// or before a2 on both axes.
struct Tile_Rect {
  Z_Point a1;
  Z_Point a2;
};
