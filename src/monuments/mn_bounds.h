// What a construction plan or a monument record read from a file may name, beyond the heights the
// piece records bound: map positions, and the goods a plan's step asks for or the plan still owes.
#pragma once

#include <cstdint>

#include "core/z_point.h"
#include "core/z_types.h"
#include "game/record_io.h"

// The most units of one goods kind a saved step may ask for, and the most a plan may still owe
// or a monument may have used, either way (steps that cost more than the design said leave a
// plan owing less than nothing; refunds beyond what was paid leave a count below zero).
inline constexpr int32_t max_mn_price = max_record_units;

// Whether a tile position lies where the largest map has tiles (its rows run two beyond its side).
// Plans and records are refused with a position beyond it, so that the walks and index sums made
// from a position stay far inside an int.
constexpr bool on_largest_map(Z_Point tile) {
  return tile.x >= 0 && tile.y >= 0 && tile.x < max_map_side && tile.y < max_map_side + 2;
}
