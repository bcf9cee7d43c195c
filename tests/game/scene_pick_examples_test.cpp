// The picking table: every lattice pixel through pick_tile, its order and range, and the shape of
// the picks: which diamond holds the pixel, edges, tie-breaks and band boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "game/tile_examples.h"
#include "core/tiles_geometry_impl.h"
#include "core/geometry_test_util.h"

namespace {
std::string describe(const Scene_Pick_Row& row) { return "scene " + show(row.scene) + " tile " + show(row.tile); }

// 26 |dx| + 52 |dy| of the pixel against the centre of the tile's diamond: below 1352 inside,
// 1352 on its edge.
int32_t diamond_measure(Z_Point tile, Z_Point scene) {
  const Z_Point centre = grid_to_scene(tile) + Z_Point(52, 26);
  return 26 * std::abs(scene.x - centre.x) + 52 * std::abs(scene.y - centre.y);
}

// The pixel's offset from the centre of its 104 x 52 cell: column truncated, band floored.
Z_Point cell_offset(Z_Point scene) {
  const int32_t col = scene.x / 104;
  const int32_t band = scene.y >= 0 ? scene.y / 52 : -((51 - scene.y) / 52);
  return {scene.x - 104 * col - 52, scene.y - 52 * band - 26};
}
bool in_cell_diamond(Z_Point offset) { return 26 * std::abs(offset.x) + 52 * std::abs(offset.y) < 1352; }

Z_Point pick_of(Z_Point scene) {
  for (const Scene_Pick_Row& row : scene_to_tile_expectations)
    if (row.scene == scene) return row.tile;
  ADD_FAILURE() << "no row for " << show(scene);
  return {};
}
}  // namespace

TEST(Scene_Pick_Examples, every_row_agrees_with_pick_tile) {
  ASSERT_EQ(scene_to_tile_expectations.size(), 10000u);
  Row_Failures failures("scene_to_tile_expectations");
  for (size_t r = 0; r < scene_to_tile_expectations.size(); ++r) {
    const Scene_Pick_Row& row = scene_to_tile_expectations[r];
    const int32_t k = static_cast<int32_t>(r);
    if (row.scene != Z_Point(-500 + 10 * (k / 100), -500 + 10 * (k % 100)))
      failures.add(r, "out of order: " + describe(row));
    if (pick_tile(row.scene) != row.tile)
      failures.add(r, describe(row) + ", pick_tile gives " + show(pick_tile(row.scene)));
  }
}

TEST(Scene_Pick_Examples, first_last_and_telling_rows) {
  ASSERT_EQ(scene_to_tile_expectations.size(), 10000u);
  EXPECT_EQ(describe(scene_to_tile_expectations.front()), describe({{-500, -500}, {-5, -21}}));
  EXPECT_EQ(describe(scene_to_tile_expectations.back()), describe({{490, 490}, {4, 18}}));
  const std::pair<Z_Point, Z_Point> cases[] = {
      // the scene origin and left of it: the column is truncated toward zero
      {{0, 0}, {-1, -1}},
      {{0, -500}, {-1, -21}},
      {{-50, 30}, {-1, 1}},
      {{-100, 0}, {-1, -1}},
      {{-100, 20}, {-1, -1}},
      {{-110, 20}, {-2, -1}},
      {{-420, 0}, {-5, -1}},
      {{-410, 0}, {-4, -1}},
      // on a diamond's edge the neighbour wins
      {{20, -400}, {-1, -17}},
      {{100, 80}, {0, 3}},
      {{100, 180}, {0, 5}},
      // dx = 0 keeps the column, dy = 0 takes the lower row
      {{260, -260}, {2, -11}},
      {{260, 0}, {2, -1}},
      {{260, 260}, {2, 9}},
      {{-500, -390}, {-5, -15}},
      {{-500, 130}, {-5, 5}},
      {{-10, 130}, {-1, 5}},
      {{0, 130}, {-1, 5}},
      // band boundaries and the floored band
      {{-500, -260}, {-5, -11}},
      {{10, -260}, {-1, -11}},
      {{60, 0}, {0, -1}},
      {{60, -20}, {0, -2}},
      // inside the inscribed diamond and just outside it
      {{10, -490}, {0, -20}},
      {{50, 20}, {0, 0}},
      {{50, 30}, {0, 0}},
      {{100, 100}, {0, 3}},
      {{110, 30}, {0, 1}},
  };
  for (const auto& [scene, tile] : cases) EXPECT_EQ(pick_of(scene), tile) << show(scene);
}

TEST(Scene_Pick_Examples, aggregates) {
  std::set<std::pair<int32_t, int32_t>> distinct;
  Z_Point lo{1000, 1000}, hi{-1000, -1000};
  int left_rows = 0, left_not_holding = 0, even_rows = 0, meeting = 0, on_edge = 0, dx_zero = 0, dy_zero = 0;
  int band_boundary = 0;
  for (const Scene_Pick_Row& row : scene_to_tile_expectations) {
    const Z_Point p = row.scene;
    const Z_Point t = row.tile;
    distinct.insert({t.x, t.y});
    lo = {std::min(lo.x, t.x), std::min(lo.y, t.y)};
    hi = {std::max(hi.x, t.x), std::max(hi.y, t.y)};
    EXPECT_TRUE(p.x >= 0 || t.x < 0) << describe(row);
    EXPECT_TRUE(p.y >= 0 || t.y < 0) << describe(row);
    const int32_t measure = diamond_measure(t, p);
    if (p.x < 0) {
      ++left_rows;
      EXPECT_NE(t.y % 2, 0) << describe(row);
      if (measure > 1352) ++left_not_holding;
    } else {
      EXPECT_LE(measure, 1352) << describe(row);  // from X = 0 on the picked diamond holds the pixel
      if (measure == 1352) {
        ++meeting;
        EXPECT_NE(t.y % 2, 0) << describe(row);
      }
    }
    if (t.y % 2 == 0) {
      ++even_rows;
      EXPECT_GT(p.x, 0) << describe(row);
    }
    const Z_Point offset = cell_offset(p);
    if (!in_cell_diamond(offset)) {
      if (26 * std::abs(offset.x) + 52 * std::abs(offset.y) == 1352) ++on_edge;
      if (offset.x == 0) ++dx_zero;
      if (offset.y == 0) {
        ++dy_zero;
        EXPECT_LE(p.x, 0) << describe(row);
      }
    }
    if (p.y % 52 == 0) {
      ++band_boundary;
      EXPECT_EQ(t.y, 2 * (p.y / 52) - 1) << describe(row);
    }
  }
  EXPECT_EQ(distinct.size(), 299u);
  EXPECT_EQ(lo, Z_Point(-5, -21));
  EXPECT_EQ(hi, Z_Point(4, 18));
  EXPECT_EQ(left_rows, 5000);
  EXPECT_EQ(left_not_holding, 3712);
  EXPECT_EQ(even_rows, 2472);
  EXPECT_EQ(meeting, 185);
  EXPECT_EQ(on_edge, 185);
  EXPECT_EQ(dx_zero, 3);
  EXPECT_EQ(dy_zero, 204);
  EXPECT_EQ(band_boundary, 300);
}

// Points off the 10-pixel lattice, picked by pick_tile itself: inside a diamond, on the top corner
// of the row above, and the left corner of tile (0, 0) from both sides of the scene's origin.
TEST(Scene_Pick_Examples, points_off_the_lattice) {
  const struct {
    const char* name;
    Z_Point scene;
    Z_Point tile;
  } cases[] = {
      {"inside the first diamond", {60, 30}, {0, 0}},
      {"its centre", {52, 26}, {0, 0}},
      {"its top corner belongs to the row above", {52, 0}, {0, -1}},
      {"its left corner", {0, 26}, {-1, 1}},
      {"left of the origin, truncated column", {-10, 26}, {-1, 1}},
      {"far below the lowest row", {-500, -490}, {-5, -19}},
  };
  for (const auto& c : cases) EXPECT_EQ(pick_tile(c.scene), c.tile) << c.name << " " << show(c.scene);
}
