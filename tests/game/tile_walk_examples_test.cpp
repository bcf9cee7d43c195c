// The walk table: every row through tile_walk, step by step against the row before it, back
// through the line direction and the diagonal coordinates, and its one-step rows against the
// step table.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include "game/tile_examples.h"
#include "core/tiles_geometry_impl.h"
#include "core/geometry_test_util.h"

namespace {
// Checks the table of walks of 0 to 9 steps against the tile geometry and the one-step table. One
// test recomputes each row in several independent ways and gathers the mismatches. The next pins
// chosen rows to written-out numbers, so that the table and the functions cannot drift together
// there, and the last checks counts and extremes over the whole table. The row order matters: a
// row is compared with the one before it, and the one-step rows must come out in the step table's
// order.
const Z_Point manhattan_step[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

// Also serves as a comparison: two rows with the same text agree in all four fields.
std::string describe(const Tile_Walk_Row& row) {
  return "origin " + show(row.origin) + " direction " + std::to_string(row.direction) + " steps " +
         std::to_string(row.steps) + " expected " + show(row.expected);
}

// Searches the whole table. A missing row is recorded as a failure but does not stop the test, so
// the caller still gets a default point to compare.
Z_Point walk_of(Z_Point origin, int32_t direction, int32_t steps) {
  for (const Tile_Walk_Row& row : tile_walk_expectations)
    if (row.origin == origin && row.direction == direction && row.steps == steps) return row.expected;
  ADD_FAILURE() << "no row for " << show(origin) << " " << direction << " " << steps;
  return {};
}
}  // namespace

TEST(Tile_Walk_Examples, every_row_agrees_with_the_geometry) {
  // A hundred origins, eight directions and ten step counts, 0 to 9.
  ASSERT_EQ(tile_walk_expectations.size(), 8000u);
  Row_Failures failures("tile_walk_expectations");
  for (size_t r = 0; r < tile_walk_expectations.size(); ++r) {
    const Tile_Walk_Row& row = tile_walk_expectations[r];
    // Steps change fastest, then direction, y and x. Row 4567 must have x = -5 + 5 = 0, y = -5 +
    // 57 % 10 = 2, direction 456 % 8 = 0 and 7 steps. A row with steps above 0 thus follows the
    // same walk one step shorter, and r - 1 is never below zero.
    const int32_t n = static_cast<int32_t>(r);
    if (row.origin != Z_Point(-5 + n / 800, -5 + (n / 80) % 10) || row.direction != (n / 10) % 8 || row.steps != n % 10)
      failures.add(r, "out of order: " + describe(row));
    const Z_Point walked = tile_walk(row.origin, row.direction, row.steps);
    if (walked != row.expected) failures.add(r, describe(row) + ", tile_walk gives " + show(walked));
    // Each walk is the previous row's walk plus one step.
    if (row.steps > 0 && tile_step(tile_walk_expectations[r - 1].expected, row.direction) != row.expected)
      failures.add(r, describe(row) + ", not one step beyond the row before");
    // In diagonal coordinates a walk is one vector times the number of steps, whatever rows it
    // crosses.
    const Z_Point v = manhattan_step[row.direction];
    const Z_Point moved = to_manhattan_pos(row.expected) - to_manhattan_pos(row.origin);
    if (moved != Z_Point(v.x * row.steps, v.y * row.steps))
      failures.add(r, describe(row) + ", diagonal move " + show(moved));
    if (from_manhattan_pos(to_manhattan_pos(row.expected)) != row.expected)
      failures.add(r, describe(row) + ", diagonal round trip fails");
    // A walk of no steps has no direction, so it is left out.
    if (row.steps > 0 && tile_line_direction(row.origin, row.expected) != row.direction)
      failures.add(r, describe(row) + ", tile_line_direction gives " +
                          std::to_string(tile_line_direction(row.origin, row.expected)));
  }
}

TEST(Tile_Walk_Examples, first_last_and_telling_rows) {
  ASSERT_EQ(tile_walk_expectations.size(), 8000u);
  const Tile_Walk_Row& first = tile_walk_expectations.front();
  EXPECT_EQ(describe(first), describe({{-5, -5}, 0, 0, {-5, -5}}));
  const Tile_Walk_Row& last = tile_walk_expectations.back();
  EXPECT_EQ(describe(last), describe({{4, 4}, 7, 9, {4, -14}}));

  struct Case {
    Z_Point origin;
    int32_t direction;
    int32_t steps;
    Z_Point expected;
  };
  // Nine steps in direction 0 add 1 to x only when leaving an odd row. From (-5, -5) that is five
  // times, to x = 0; from (-5, -4) four times, to x = -1. Direction 6 mirrors this, taking 1 off
  // only from even rows, so x ends at -9 and -10.
  const Case cases[] = {
      {{-5, -5}, 0, 1, {-4, -6}},  {{-5, -5}, 2, 1, {-4, -4}},   {{-5, -5}, 4, 1, {-5, -4}},
      {{-5, -4}, 0, 1, {-5, -5}},  {{-5, -5}, 0, 9, {0, -14}},   {{-5, -4}, 0, 9, {-1, -13}},
      {{-5, -5}, 6, 9, {-9, -14}}, {{-5, -4}, 6, 9, {-10, -13}}, {{0, 0}, 3, 9, {0, 18}},
      {{0, 0}, 7, 9, {0, -18}},    {{-5, -5}, 5, 9, {-14, -5}},  {{4, 4}, 1, 9, {13, 4}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(walk_of(c.origin, c.direction, c.steps), c.expected)
        << show(c.origin) << " " << c.direction << " " << c.steps;
}

TEST(Tile_Walk_Examples, aggregates) {
  // The one-step rows are the step table, in its order.
  std::vector<Tile_Step_Row> one_step;
  for (const Tile_Walk_Row& row : tile_walk_expectations)
    if (row.steps == 1) one_step.emplace_back(row.origin, row.direction, row.expected);
  // The vectors are compared whole, so order and length must match as well as the values.
  EXPECT_EQ(one_step, tile_step_expectations);

  // Only the walks of no steps end on their origin.
  int on_origin = 0;
  for (const Tile_Walk_Row& row : tile_walk_expectations)
    if (row.expected == row.origin) {
      ++on_origin;
      EXPECT_EQ(row.steps, 0) << describe(row);
    }
  // One walk of no steps for each of 100 origins and 8 directions.
  EXPECT_EQ(on_origin, 800);

  // The extremes are reached by nine straight steps from the edge of the patch, and only so.
  Z_Point lo{1000, 1000}, hi{-1000, -1000};
  std::map<int32_t, int> extremes;  // rows reaching an extreme, by direction
  for (const Tile_Walk_Row& row : tile_walk_expectations) {
    const Z_Point e = row.expected;
    lo = {std::min(lo.x, e.x), std::min(lo.y, e.y)};
    hi = {std::max(hi.x, e.x), std::max(hi.y, e.y)};
    // Nine two-row steps up from row -5 reach -5 - 18 = -23, and down from row 4 they reach 22.
    // Sideways, nine columns give -5 - 9 = -14 and 4 + 9 = 13.
    EXPECT_TRUE(e.y != -23 || (row.origin.y == -5 && row.direction == 7 && row.steps == 9)) << describe(row);
    EXPECT_TRUE(e.y != 22 || (row.origin.y == 4 && row.direction == 3 && row.steps == 9)) << describe(row);
    EXPECT_TRUE(e.x != -14 || (row.origin.x == -5 && row.direction == 5 && row.steps == 9)) << describe(row);
    EXPECT_TRUE(e.x != 13 || (row.origin.x == 4 && row.direction == 1 && row.steps == 9)) << describe(row);
    if (e.y == -23 || e.y == 22 || e.x == -14 || e.x == 13) ++extremes[row.direction];
  }
  EXPECT_EQ(lo, Z_Point(-14, -23));
  EXPECT_EQ(hi, Z_Point(13, 22));
  // Each extreme fixes one coordinate of the origin and leaves ten values for the other, hence 10
  // rows each. The even directions have no entry at all, which shows that none of their walks
  // reaches an extreme.
  EXPECT_EQ(extremes, (std::map<int32_t, int>{{1, 10}, {3, 10}, {5, 10}, {7, 10}}));
}
