// The one-step table: every row through tile_step and back through both direction functions,
// its order, and the rows that tell odd negative rows from even ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/tile_examples.h"
#include "core/tiles_geometry_impl.h"
#include "core/geometry_test_util.h"

namespace {
// What one step adds to the diagonal coordinates (i, j), by direction.
const Z_Point manhattan_step[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

std::string describe(const Tile_Step_Row& row) {
  const auto& [o, d, e] = row;
  return "origin " + show(o) + " direction " + std::to_string(d) + " expected " + show(e);
}

// Collects the end tiles of one origin in table order, which is direction 0 to 7. An origin that
// is not in the table gives an empty list.
std::vector<Z_Point> block_of(Z_Point origin) {
  std::vector<Z_Point> tiles;
  for (const auto& [o, d, e] : tile_step_expectations)
    if (o == origin) tiles.push_back(e);
  return tiles;
}
}  // namespace

TEST(Tile_Step_Examples, every_row_agrees_with_the_geometry) {
  // Ten by ten origins, -5 to 4 on both axes, times eight directions.
  ASSERT_EQ(tile_step_expectations.size(), 800u);
  Row_Failures failures("tile_step_expectations");
  for (size_t r = 0; r < tile_step_expectations.size(); ++r) {
    const auto& row = tile_step_expectations[r];
    const auto& [o, d, e] = row;
    const int32_t n = static_cast<int32_t>(r);
    // Direction changes fastest, then y, then x. Row 437 must have x = -5 + 437 / 80 = 0, y = -5 +
    // 54 % 10 = -1 and direction 437 % 8 = 5.
    if (o != Z_Point(-5 + n / 80, -5 + (n / 8) % 10) || d != n % 8) failures.add(r, "out of order: " + describe(row));
    if (tile_step(o, d) != e) failures.add(r, describe(row) + ", tile_step gives " + show(tile_step(o, d)));
    if (tile_neighbour_direction(o, e) != d)
      failures.add(
          r, describe(row) + ", tile_neighbour_direction gives " + std::to_string(tile_neighbour_direction(o, e)));
    if (tile_line_direction(o, e) != d)
      failures.add(r, describe(row) + ", tile_line_direction gives " + std::to_string(tile_line_direction(o, e)));
    // In diagonal coordinates a direction adds the same vector from any tile. In plain coordinates
    // it does not: direction 0 adds 1 to x from (-5, -5) but nothing from (-5, -4).
    if (to_manhattan_pos(e) - to_manhattan_pos(o) != manhattan_step[d])
      failures.add(r, describe(row) + ", diagonal step is not the direction's vector");
  }
}

TEST(Tile_Step_Examples, first_last_and_telling_rows) {
  ASSERT_EQ(tile_step_expectations.size(), 800u);
  EXPECT_EQ(tile_step_expectations.front(), Tile_Step_Row(Z_Point(-5, -5), 0, Z_Point(-4, -6)));
  EXPECT_EQ(tile_step_expectations.back(), Tile_Step_Row(Z_Point(4, 4), 7, Z_Point(4, 2)));
  // Two odd rows and two even ones, below zero and at it. From an odd row directions 0 and 2 add 1
  // to x and 4 and 6 keep it; from an even row 0 and 2 keep x and 4 and 6 take 1 off.
  EXPECT_EQ(block_of({-5, -5}),
            (std::vector<Z_Point>{{-4, -6}, {-4, -5}, {-4, -4}, {-5, -3}, {-5, -4}, {-6, -5}, {-5, -6}, {-5, -7}}));
  EXPECT_EQ(block_of({-5, -4}),
            (std::vector<Z_Point>{{-5, -5}, {-4, -4}, {-5, -3}, {-5, -2}, {-6, -3}, {-6, -4}, {-6, -5}, {-5, -6}}));
  EXPECT_EQ(block_of({0, 0}),
            (std::vector<Z_Point>{{0, -1}, {1, 0}, {0, 1}, {0, 2}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -2}}));
  EXPECT_EQ(block_of({0, -1}),
            (std::vector<Z_Point>{{1, -2}, {1, -1}, {1, 0}, {0, 1}, {0, 0}, {-1, -1}, {0, -2}, {0, -3}}));
}

TEST(Tile_Step_Examples, odd_negative_rows_and_extremes) {
  // Edge steps from the negative odd rows take the odd-row offsets; treating those rows as even
  // (x unchanged up-right and down-right, x - 1 up-left and down-left) would change every one.
  int odd_negative = 0;
  int differ_from_even_offsets = 0;
  for (const auto& [o, d, e] : tile_step_expectations) {
    // Odd directions move two rows or one column whatever the row, so only the even ones can tell
    // the rows apart. In C++ -5 % 2 is -1, so a parity test against 1 would take these rows for
    // even.
    if ((o.y != -5 && o.y != -3 && o.y != -1) || d % 2 != 0) continue;
    ++odd_negative;
    const int32_t even_row_x = (d == 0 || d == 2) ? o.x : o.x - 1;
    if (e.x != even_row_x) ++differ_from_even_offsets;
  }
  // Ten columns, three odd negative rows and four edge directions: 10 * 3 * 4 = 120.
  EXPECT_EQ(odd_negative, 120);
  EXPECT_EQ(differ_from_even_offsets, 120);

  // Both start beyond the opposite end of the table's range, so the first row replaces them.
  Z_Point lo{1000, 1000}, hi{-1000, -1000};
  for (const auto& [o, d, e] : tile_step_expectations) {
    lo = {std::min(lo.x, e.x), std::min(lo.y, e.y)};
    hi = {std::max(hi.x, e.x), std::max(hi.y, e.y)};
    const bool even_row = o.y % 2 == 0;
    // Each of these reads as "if the step ends on this extreme, it must have started so": y = -7
    // is reached only from row -5 by the two-row step of direction 7.
    EXPECT_TRUE(e.y != -7 || (o.y == -5 && d == 7)) << show(o) << " " << d;
    EXPECT_TRUE(e.y != 6 || (o.y == 4 && d == 3)) << show(o) << " " << d;
    EXPECT_TRUE(e.x != -6 || (o.x == -5 && (d == 5 || (even_row && (d == 4 || d == 6))))) << show(o) << " " << d;
    EXPECT_TRUE(e.x != 5 || (o.x == 4 && (d == 1 || (!even_row && (d == 0 || d == 2))))) << show(o) << " " << d;
  }
  EXPECT_EQ(lo, Z_Point(-6, -7));
  EXPECT_EQ(hi, Z_Point(5, 6));
}
