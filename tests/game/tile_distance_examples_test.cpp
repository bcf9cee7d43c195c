// The twin distance tables: edge-step distance and step count (corner steps allowed) for the same
// pairs, every row through the geometry both ways round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/tile_examples.h"
#include "core/tiles_geometry_impl.h"
#include "core/geometry_test_util.h"

namespace {
// Checks two 128-row tables that hold the same tile pairs, one with edge-step distances, the other
// with step counts that may cut corners. check_order derives the expected pair from the row
// number, then the geometry functions run on the stored pair and their results are compared with
// the stored value; mismatches go to a Row_Failures, worded by describe. Further tests pin single
// rows and totals over both tables. Both measures rest on the same two diagonal differences: the
// distance is their sum, the step count the larger one.
std::string describe(const Tile_Distance_Row& row) {
  const auto& [s, g, v] = row;
  return "scaled " + show(s) + " grid " + show(g) + " value " + std::to_string(v);
}

// The pair order both tables share: lattice tiles x outer, y inner, each with two nearby tiles.
void check_order(const std::vector<Tile_Distance_Row>& table, Row_Failures& failures) {
  for (size_t r = 0; r < table.size(); ++r) {
    const auto& [s, g, v] = table[r];
    const int32_t n = static_cast<int32_t>(r);
    // The row number alone fixes the pair: n / 16 picks x, (n / 2) % 8 picks y and n % 2 picks one
    // of the two nearby tiles. Row 73 gives 73 / 16 = 4 and 36 % 8 = 4, so the grid tile is {0, 0}
    // and the scaled one {1, 1}.
    const Z_Point grid{-40 + 10 * (n / 16), -40 + 10 * ((n / 2) % 8)};
    // The grid coordinates are multiples of ten, so this division is exact for negative ones too.
    const Z_Point scaled{grid.x / 10 + n % 2, grid.y / 10 + n % 2};
    if (g != grid || s != scaled) failures.add(r, "out of order: " + describe(table[r]));
  }
}

// Diagonal differences as they come out when division truncates toward zero.
Z_Point truncating_difference(Z_Point a, Z_Point b) {
  // For {-4, -4}, (t.y + 1) / 2 is -3 / 2, which C++ cuts to -1, so x becomes -5 instead of the -6
  // that to_manhattan_pos returns. If both tiles of a pair slip by the same amount, as in row 0,
  // the difference still comes out right.
  auto m = [](Z_Point t) { return Z_Point(t.x + (t.y + 1) / 2, t.y / 2 - t.x); };
  const Z_Point d = m(a) - m(b);
  return {std::abs(d.x), std::abs(d.y)};
}

int32_t value(size_t r, const std::vector<Tile_Distance_Row>& table) { return std::get<2>(table[r]); }
}  // namespace

TEST(Tile_Distance_Examples, every_row_agrees_with_the_geometry) {
  // Both sizes are settled first, because the second loop uses one row number to index both
  // tables.
  ASSERT_EQ(tile_distance_expectations.size(), 128u);
  ASSERT_EQ(tile_step_count_expectations.size(), 128u);
  {
    Row_Failures failures("tile_distance_expectations");
    check_order(tile_distance_expectations, failures);
    for (size_t r = 0; r < tile_distance_expectations.size(); ++r) {
      const auto& [s, g, v] = tile_distance_expectations[r];
      if (tile_distance(s, g) != v || tile_distance(g, s) != v)
        failures.add(r, describe(tile_distance_expectations[r]) + ", tile_distance gives " +
                            std::to_string(tile_distance(s, g)) + " and " + std::to_string(tile_distance(g, s)));
    }
  }
  Row_Failures failures("tile_step_count_expectations");
  check_order(tile_step_count_expectations, failures);
  for (size_t r = 0; r < tile_step_count_expectations.size(); ++r) {
    const auto& [s, g, v] = tile_step_count_expectations[r];
    // Row 0 maps to {-6, 2} and {-60, 20}; the differences 54 and 18 give the step count 54 and,
    // added up, the distance 72.
    const Z_Point d = to_manhattan_pos(s) - to_manhattan_pos(g);
    if (std::max(std::abs(d.x), std::abs(d.y)) != v)
      failures.add(r, describe(tile_step_count_expectations[r]) + ", the larger diagonal difference differs");
    // Either tile may be the one-tile rectangle.
    const int32_t around_scaled = tile_rect_step_count({s, s}, g);
    const int32_t around_grid = tile_rect_step_count({g, g}, s);
    if (around_scaled != v || around_grid != v)
      failures.add(r, describe(tile_step_count_expectations[r]) + ", tile_rect_step_count gives " +
                          std::to_string(around_scaled) + " and " + std::to_string(around_grid));
    if (std::get<0>(tile_distance_expectations[r]) != s || std::get<1>(tile_distance_expectations[r]) != g)
      failures.add(r, describe(tile_step_count_expectations[r]) + ", pair differs from the distance table");
  }
}

TEST(Tile_Distance_Examples, first_last_and_telling_rows) {
  ASSERT_EQ(tile_distance_expectations.size(), 128u);
  ASSERT_EQ(tile_step_count_expectations.size(), 128u);
  struct Case {
    size_t row;
    Z_Point scaled;
    Z_Point grid;
    int32_t distance;
    int32_t step_count;
  };
  const Case cases[] = {
      {0, {-4, -4}, {-40, -40}, 72, 54}, {1, {-3, -3}, {-40, -40}, 75, 56}, {72, {0, 0}, {0, 0}, 0, 0},
      {73, {1, 1}, {0, 0}, 3, 2},        {127, {4, 4}, {30, 30}, 52, 39},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(tile_distance_expectations[c.row]), describe({c.scaled, c.grid, c.distance}));
    EXPECT_EQ(describe(tile_step_count_expectations[c.row]), describe({c.scaled, c.grid, c.step_count}));
  }
  // These pin the rounding for negative coordinates: with y = -4, -3 / 2 has to go down to -2, so
  // that x is -4 - 2 = -6.
  EXPECT_EQ(to_manhattan_pos({-4, -4}), Z_Point(-6, 2));
  EXPECT_EQ(to_manhattan_pos({-40, -40}), Z_Point(-60, 20));
  EXPECT_EQ(to_manhattan_pos({30, 30}), Z_Point(45, -15));
}

TEST(Tile_Distance_Examples, aggregates) {
  std::vector<size_t> distance_75, step_count_56, zero_distance, zero_step_count;
  std::vector<Tile_Distance_Row> equal;
  // The starting values lie outside the range found in the tables, 0 to 75, so the first row
  // replaces them.
  int32_t max_distance = -1, max_step_count = -1, min_distance = 1000, min_step_count = 1000;
  int distance_truncation_changes = 0, step_count_truncation_changes = 0;
  for (size_t r = 0; r < 128; ++r) {
    const int32_t dist = value(r, tile_distance_expectations);
    const int32_t count = value(r, tile_step_count_expectations);
    max_distance = std::max(max_distance, dist);
    min_distance = std::min(min_distance, dist);
    max_step_count = std::max(max_step_count, count);
    min_step_count = std::min(min_step_count, count);
    if (dist == 75) distance_75.push_back(r);
    if (count == 56) step_count_56.push_back(r);
    if (dist == 0) zero_distance.push_back(r);
    if (count == 0) zero_step_count.push_back(r);
    if (dist == count) equal.push_back(tile_distance_expectations[r]);
    const auto& [s, g, v] = tile_distance_expectations[r];
    const Z_Point t = truncating_difference(s, g);
    if (t.x + t.y != dist) ++distance_truncation_changes;
    if (std::max(t.x, t.y) != count) ++step_count_truncation_changes;
  }
  EXPECT_EQ(min_distance, 0);
  EXPECT_EQ(max_distance, 75);
  EXPECT_EQ(min_step_count, 0);
  EXPECT_EQ(max_step_count, 56);
  EXPECT_EQ(distance_75, (std::vector<size_t>{1, 5, 9, 13}));
  EXPECT_EQ(step_count_56, (std::vector<size_t>{1}));
  EXPECT_EQ(zero_distance, (std::vector<size_t>{72}));
  EXPECT_EQ(zero_step_count, (std::vector<size_t>{72}));
  // Sum and maximum agree when one diagonal difference is zero: {-2, -4} maps to {-4, 0} and {-20,
  // -40} to {-40, 0}, so both measures are 36.
  EXPECT_EQ(equal, (std::vector<Tile_Distance_Row>{{{-2, -4}, {-20, -40}, 36},
                                                   {{-1, -2}, {-10, -20}, 18},
                                                   {{-1, 2}, {-10, 20}, 18},
                                                   {{0, 0}, {0, 0}, 0},
                                                   {{1, -2}, {10, -20}, 18},
                                                   {{1, 2}, {10, 20}, 18},
                                                   {{2, -4}, {20, -40}, 36}}));
  EXPECT_EQ(distance_truncation_changes, 30);
  // More rows change here than for the distance, since two slips can cancel in a sum but not in a
  // maximum. Row 65 has differences 20 and 17; truncation makes them 19 and 18, still 37 together,
  // but the larger one drops by one.
  EXPECT_EQ(step_count_truncation_changes, 35);
}
