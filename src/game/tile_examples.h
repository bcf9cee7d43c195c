// Worked examples of the tile arithmetic and of the thousands-separated integer format: fixed
// tables of inputs with the results the code must give for them, written out as literal rows.
// Nothing in the game reads them; the tests run every row through the real functions.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "core/z_point.h"

// origin, direction, the neighbour one step away.
using Tile_Step_Row = std::tuple<Z_Point, int32_t, Z_Point>;

struct Tile_Walk_Row {
  Z_Point origin;
  int32_t direction;
  int32_t steps;
  Z_Point expected;
};

struct Manhattan_Pos_Row {
  Z_Point manhattan;  // i in x, j in y
  Z_Point tile;
};

// scaled tile (near the origin), grid tile (on a coarse lattice), value.
using Tile_Distance_Row = std::tuple<Z_Point, Z_Point, int32_t>;

struct Scene_Pick_Row {
  Z_Point scene;
  Z_Point tile;
};

struct Thousands_Format_Row {
  int32_t value;
  std::string text;  // with "," as the thousands separator
};

// 100 tiles (x and y from -5 to 4, x outer) times the eight directions.
extern const std::vector<Tile_Step_Row> tile_step_expectations;
// The same 100 tiles, in the same order, with their diagonal coordinates.
extern const std::vector<Manhattan_Pos_Row> manhattan_pos_expectations;
// 64 lattice tiles (-40..30 step 10, x outer), each paired with two tiles near the origin.
extern const std::vector<Tile_Distance_Row> tile_distance_expectations;
extern const std::vector<Tile_Distance_Row> tile_step_count_expectations;
// The 100 tiles times eight directions times walks of 0 to 9 steps.
extern const std::vector<Tile_Walk_Row> tile_walk_expectations;
// Scene pixels on a 10-pixel lattice from -500 to 490, x outer, with the tile picked there.
extern const std::vector<Scene_Pick_Row> scene_to_tile_expectations;
extern const std::vector<Thousands_Format_Row> thousands_format_expectations;
