// The tables of a quarter turn of the map: where a tile and a grid corner of the map before the
// turn stand after it. The map's arrays are rebuilt through them; nothing is drawn turned.
#pragma once

#include <cstdint>

#include "core/z_point.h"

// The new position of tile p of a map of w x h tiles (h even) for the turn (+1 clockwise, -1), at
// the view rotation before the turn (odd or even).
Z_Point rotated_tile_pos(Z_Point p, int32_t w, int32_t h, int32_t turn, bool odd_rotation);
// The new position of grid corner p of a grid of gw x gh corners over a map w tiles wide.
Z_Point rotated_grid_pos(Z_Point p, int32_t gw, int32_t gh, int32_t w, int32_t turn, bool odd_rotation);
