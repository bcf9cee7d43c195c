// The diagonal-coordinate table: both conversions on every row, its order and range, and the rows
// a truncating division would get wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/tile_examples.h"
#include "core/tiles_geometry_impl.h"
#include "core/geometry_test_util.h"

namespace {
std::string describe(const Manhattan_Pos_Row& row) {
  return "manhattan " + show(row.manhattan) + " tile " + show(row.tile);
}

// The conversions as they come out when division truncates toward zero: the fault the table
// guards against.
Z_Point to_manhattan_truncating(Z_Point t) { return {t.x + (t.y + 1) / 2, t.y / 2 - t.x}; }
// The sum of the diagonal coordinates is the tile's y, as floor((y + 1) / 2) + floor(y / 2) = y.
// Only the halving for x can therefore go wrong: at y = -2, -1 / 2 truncates to 0 where flooring
// gives -1.
Z_Point from_manhattan_truncating(Z_Point m) {
  const int32_t y = m.x + m.y;
  return {m.x - (y + 1) / 2, y};
}
}  // namespace

TEST(Manhattan_Pos_Examples, every_row_agrees_with_both_conversions) {
  // Stops the test on a wrong size, since the neighbour checks below index r + 10 and r + 2.
  ASSERT_EQ(manhattan_pos_expectations.size(), 100u);
  Row_Failures failures("manhattan_pos_expectations");
  for (size_t r = 0; r < manhattan_pos_expectations.size(); ++r) {
    const Manhattan_Pos_Row& row = manhattan_pos_expectations[r];
    // Signed, because -5 + n / 10 must go below zero; the unsigned r would wrap.
    const int32_t n = static_cast<int32_t>(r);
    // x is the outer coordinate and y the inner one, both from -5 to 4, so row 55 is tile (0, 0).
    if (row.tile != Z_Point(-5 + n / 10, -5 + n % 10)) failures.add(r, "out of order: " + describe(row));
    if (to_manhattan_pos(row.tile) != row.manhattan)
      failures.add(r, describe(row) + ", to_manhattan_pos gives " + show(to_manhattan_pos(row.tile)));
    if (from_manhattan_pos(row.manhattan) != row.tile)
      failures.add(r, describe(row) + ", from_manhattan_pos gives " + show(from_manhattan_pos(row.manhattan)));
    // One tile right adds (1, -1); two rows down add (1, 1).
    if (row.tile.x < 4 && manhattan_pos_expectations[r + 10].manhattan - row.manhattan != Z_Point(1, -1))
      failures.add(r, describe(row) + ", the tile to the right is not (1, -1) away");
    // The limit on y keeps r + 2 in the same column of ten rows.
    if (row.tile.y < 3 && manhattan_pos_expectations[r + 2].manhattan - row.manhattan != Z_Point(1, 1))
      failures.add(r, describe(row) + ", the tile two rows down is not (1, 1) away");
  }
}

TEST(Manhattan_Pos_Examples, first_last_and_telling_rows) {
  ASSERT_EQ(manhattan_pos_expectations.size(), 100u);
  // Rows are compared as text, so a mismatch prints both coordinate pairs.
  auto row = [](size_t r) { return describe(manhattan_pos_expectations[r]); };
  // Here y / 2 is -5 / 2, floored to -3, and -3 + 5 = 2. Truncation would give 3 and so the next
  // row's (-7, 3).
  EXPECT_EQ(row(0), describe({{-7, 2}, {-5, -5}}));
  EXPECT_EQ(row(1), describe({{-7, 3}, {-5, -4}}));
  EXPECT_EQ(row(55), describe({{0, 0}, {0, 0}}));
  EXPECT_EQ(row(99), describe({{6, -2}, {4, 4}}));

  auto manhattan_of = [](Z_Point tile) {
    for (const Manhattan_Pos_Row& r : manhattan_pos_expectations)
      if (r.tile == tile) return r.manhattan;
    ADD_FAILURE() << "no row for " << show(tile);
    return Z_Point{};
  };
  EXPECT_EQ(manhattan_of({0, -1}), Z_Point(0, -1));
  EXPECT_EQ(manhattan_of({-1, -1}), Z_Point(-1, 0));
  for (int32_t x = -5; x <= 4; ++x) EXPECT_EQ(manhattan_of({x, 0}), Z_Point(x, -x));
  std::vector<Z_Point> column;
  for (int32_t y = -5; y <= 4; ++y) column.push_back(manhattan_of({0, y}));
  // Each step down raises just one coordinate by 1, y and x in turn, also across zero.
  EXPECT_EQ(column, (std::vector<Z_Point>{
                        {-2, -3}, {-2, -2}, {-1, -2}, {-1, -1}, {0, -1}, {0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}}));
}

TEST(Manhattan_Pos_Examples, aggregates) {
  std::set<std::pair<int32_t, int32_t>> distinct;
  Z_Point lo{1000, 1000}, hi{-1000, -1000};
  int tile_changed = 0, manhattan_changed = 0;
  for (const Manhattan_Pos_Row& row : manhattan_pos_expectations) {
    distinct.insert({row.manhattan.x, row.manhattan.y});
    lo = {std::min(lo.x, row.manhattan.x), std::min(lo.y, row.manhattan.y)};
    hi = {std::max(hi.x, row.manhattan.x), std::max(hi.y, row.manhattan.y)};
    // Going back, just even negative y differ, as y + 1 is then odd and negative.
    if (from_manhattan_truncating(row.manhattan) != row.tile) {
      ++tile_changed;
      EXPECT_TRUE(row.tile.y == -4 || row.tile.y == -2) << describe(row);
    }
    // Going forward, every negative y differs: an odd one in y / 2, an even one in (y + 1) / 2.
    if (to_manhattan_truncating(row.tile) != row.manhattan) {
      ++manhattan_changed;
      EXPECT_TRUE(row.tile.y >= -5 && row.tile.y <= -1) << describe(row);
    }
  }
  EXPECT_EQ(distinct.size(), 100u);
  // The extremes are taken per axis, so (-7, -7) is no row itself.
  EXPECT_EQ(lo, Z_Point(-7, -7));
  EXPECT_EQ(hi, Z_Point(6, 7));
  // Two values of y across ten columns make 20; five make the 50 below.
  EXPECT_EQ(tile_changed, 20);
  EXPECT_EQ(manhattan_changed, 50);
}
