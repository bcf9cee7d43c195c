// The subsoil test of a building footprint: which character of a building's corner pattern lies
// on a grid corner of the placed, rotated footprint, and whether the terrain there supports it.
#pragma once

#include <cstdint>
#include <string>

#include "core/z_point.h"

class A_Grid;

// The index into a (width + 1) x (height + 1) corner pattern, written row after row for rotation
// NE, of the corner (x, y) of the footprint turned by the rotation (0 NE, 1 SE, 2 SW, 3 NW); for
// rotations 1 and 3 the footprint is height wide and width high.
size_t subsoil_index(Z_Point size, Z_Point corner, int32_t rotation);
// Whether the grid kind supports the pattern's character at that corner.
bool subsoil_pattern_allows(Z_Point size, const std::string& subsoil, Z_Point corner, int32_t rotation,
                            const A_Grid& grid);
