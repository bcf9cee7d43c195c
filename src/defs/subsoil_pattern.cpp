// The subsoil test. Rotation SW reads the pattern as written, NE reads it turned by half a turn,
// and SE and NW by a quarter turn either way (their footprint is height wide and width high).
#include "defs/subsoil_pattern.h"

#include "defs/a_grid.h"
#include "core/z_check.h"

size_t subsoil_index(Z_Point size, Z_Point corner, int32_t rotation) {
  Z_ASSERT_AS((rotation >= 0) && (rotation <= 3), "(rotation >= 0) && (rotation <= 3)");
  const int64_t w = size.x;
  const int64_t h = size.y;
  int64_t x = corner.x;
  int64_t y = corner.y;
  switch (rotation) {
    case 0:
      x = w - corner.x;
      y = h - corner.y;
      break;
    case 1:
      x = w - corner.y;
      y = corner.x;
      break;
    case 2:
      break;
    default:
      x = corner.y;
      y = h - corner.x;
      break;
  }
  Z_ASSERT((x >= 0) && (x <= w) && (y >= 0) && (y <= h));
  return static_cast<size_t>(x + y * (w + 1));
}

bool subsoil_pattern_allows(Z_Point size, const std::string& subsoil, Z_Point corner, int32_t rotation,
                            const A_Grid& grid) {
  const size_t index = subsoil_index(size, corner, rotation);
  Z_ASSERT(index < subsoil.size());
  return grid.supports(subsoil[index]);
}
