// Tile geometry: the inverse pairs, footprints, distances, grid corners, picking and every failed
// check by its expression text.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/tiles_geometry_impl.h"
#include "geometry_test_util.h"

namespace {
const Z_Point origin{0, 0};

// A patch of tiles around the origin, negative rows included.
std::vector<Z_Point> patch() {
  std::vector<Z_Point> tiles;
  for (int32_t x = -6; x <= 6; ++x)
    for (int32_t y = -7; y <= 7; ++y) tiles.push_back({x, y});
  return tiles;
}
}  // namespace

TEST(Tile_Geometry, step_and_neighbour_direction_are_inverse) {
  struct Case {
    Z_Point from;
    int32_t direction;
    Z_Point to;
  };
  const Case cases[] = {
      {{5, 4}, 0, {5, 3}}, {{5, 4}, 2, {5, 5}}, {{5, 4}, 4, {4, 5}}, {{5, 4}, 6, {4, 3}},
      {{5, 3}, 0, {6, 2}}, {{5, 3}, 2, {6, 4}}, {{5, 3}, 4, {5, 4}}, {{5, 3}, 6, {5, 2}},
      {{5, 4}, 1, {6, 4}}, {{5, 4}, 3, {5, 6}}, {{5, 4}, 5, {4, 4}}, {{5, 4}, 7, {5, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tile_step(c.from, c.direction), c.to) << show(c.from) << " dir " << c.direction;
    EXPECT_EQ(tile_neighbour_direction(c.from, c.to), c.direction) << show(c.from) << " -> " << show(c.to);
  }
  for (Z_Point p : patch())
    for (int32_t d = 0; d < 8; ++d) {
      EXPECT_EQ(tile_neighbour_direction(p, tile_step(p, d)), d) << show(p) << " dir " << d;
      // Stepping back the opposite way returns to the tile.
      EXPECT_EQ(tile_step(tile_step(p, d), (d + 4) % 8), p) << show(p) << " dir " << d;
    }
}

TEST(Tile_Geometry, walks) {
  EXPECT_EQ(tile_walk({5, 4}, 3, 2), Z_Point(5, 8));
  EXPECT_EQ(tile_walk({5, 4}, 0, 3), tile_step(tile_step(tile_step({5, 4}, 0), 0), 0));
  // A walk of no steps never looks at the direction.
  for (int32_t bad : {-1, 8, 100, INT_MIN}) EXPECT_EQ(tile_walk({5, 4}, bad, 0), Z_Point(5, 4)) << bad;
}

TEST(Tile_Geometry, footprints) {
  EXPECT_EQ(footprint_tiles({2, 2}, {10, 10}), (std::vector<Z_Point>{{10, 10}, {10, 9}, {9, 9}, {10, 8}}));
  EXPECT_EQ(footprint_tiles({1, 1}, {3, 7}), (std::vector<Z_Point>{{3, 7}}));
  // i goes up-left (outer), k up-right (inner).
  EXPECT_EQ(footprint_tiles({1, 3}, {4, 4}), (std::vector<Z_Point>{{4, 4}, {4, 3}, {5, 2}}));
  EXPECT_EQ(footprint_tiles({3, 1}, {4, 4}), (std::vector<Z_Point>{{4, 4}, {3, 3}, {3, 2}}));
  for (Z_Point size : {Z_Point{0, 2}, Z_Point{2, 0}, Z_Point{-1, 3}, Z_Point{3, -1}, Z_Point{0, 0}})
    EXPECT_TRUE(footprint_tiles(size, {10, 10}).empty()) << show(size);
}

TEST(Tile_Geometry, distances_and_lines) {
  EXPECT_EQ(tile_distance({5, 4}, {6, 4}), 2);
  EXPECT_EQ(tile_distance({5, 4}, {5, 3}), 1);
  EXPECT_EQ(tile_distance({0, -1}, {0, 0}), 1);
  EXPECT_EQ(tile_distance({3, 3}, {3, 3}), 0);
  EXPECT_EQ(tile_line_direction({5, 4}, {5, 10}), 3);
  EXPECT_EQ(tile_line_direction({5, 4}, {5, -6}), 7);
  EXPECT_EQ(tile_line_direction({5, 4}, {1, 4}), 5);
}

TEST(Tile_Geometry, quadrant_directions) {
  struct Case {
    Z_Point from;
    Z_Point to;
    int32_t direction;
  };
  // Straight above or below (dx = 0) counts as right on an even row and as left on an odd one.
  const Case cases[] = {
      {{4, 4}, {4, 2}, 0},   {{4, 4}, {5, 1}, 0},  {{4, 4}, {3, 3}, 6},   {{4, 4}, {4, 6}, 2},    {{4, 4}, {3, 9}, 4},
      {{4, 3}, {4, 1}, 6},   {{4, 3}, {5, 2}, 0},  {{4, 3}, {3, 0}, 6},   {{4, 3}, {4, 5}, 4},    {{4, 3}, {5, 8}, 2},
      {{0, -1}, {0, -2}, 6}, {{0, -1}, {1, 0}, 2}, {{0, -2}, {0, -1}, 2}, {{0, -2}, {-1, -3}, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tile_quadrant_direction(c.from, c.to), c.direction) << show(c.from) << " -> " << show(c.to);
}

TEST(Tile_Geometry, grid_corners) {
  EXPECT_EQ(tile_grid_corner({3, 5}, 0), Z_Point(4, 5));
  EXPECT_EQ(grid_corner_tile({4, 5}, 2), Z_Point(3, 5));
  // Corner c of a tile is a grid corner whose tile on the opposite side (k = c + 2) is that tile.
  for (Z_Point t : patch())
    for (int32_t c = 0; c < 4; ++c)
      EXPECT_EQ(grid_corner_tile(tile_grid_corner(t, c), (c + 2) % 4), t) << show(t) << " corner " << c;
}

TEST(Tile_Geometry, scene_positions) {
  EXPECT_EQ(grid_to_scene({0, 0}), Z_Point(0, 0));
  EXPECT_EQ(grid_to_scene({0, 1}), Z_Point(52, 26));
  EXPECT_EQ(grid_to_scene({3, 5}), Z_Point(364, 130));
  EXPECT_EQ(grid_to_scene({0, -1}), Z_Point(52, -26));
  EXPECT_EQ(corner_to_scene({2, 3}, {0, 0}), Z_Point(156, 52));
  EXPECT_EQ(corner_to_scene({2, 3}, {5, -7}), Z_Point(161, 45));
  // The box centred on each corner of a tile is centred on that vertex of the tile's diamond.
  const Z_Point vertex[4] = {{52, 0}, {104, 26}, {52, 52}, {0, 26}};
  for (Z_Point t : patch())
    for (int32_t c = 0; c < 4; ++c)
      EXPECT_EQ(corner_to_scene(tile_grid_corner(t, c), {52, 26}), grid_to_scene(t) + vertex[c])
          << show(t) << " corner " << c;
}

TEST(Tile_Geometry, rect_step_count) {
  const Tile_Rect rect{from_manhattan_pos({2, 3}), from_manhattan_pos({5, 4})};
  struct Case {
    Z_Point manhattan;
    int32_t steps;
  };
  const Case cases[] = {{{2, 3}, 0}, {{5, 4}, 0}, {{3, 4}, 0}, {{0, 3}, 2}, {{7, 4}, 2},
                        {{3, 0}, 3}, {{4, 9}, 5}, {{0, 0}, 3}, {{9, 8}, 4}, {{-1, 10}, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(tile_rect_step_count(rect, from_manhattan_pos(c.manhattan)), c.steps) << show(c.manhattan);
}

TEST(Tile_Geometry, picking) {
  EXPECT_EQ(pick_tile({52, 26}), Z_Point(0, 0));
  EXPECT_EQ(pick_tile({104, 52}), Z_Point(0, 1));
  EXPECT_EQ(pick_tile({0, 0}), Z_Point(-1, -1));
  // The middle of every tile's box picks that tile on the map. Left of the map the column is
  // truncated toward zero, so the same holds only from column 0 on.
  for (Z_Point t : patch()) {
    if (t.x < 0) continue;
    EXPECT_EQ(pick_tile(grid_to_scene(t) + Z_Point(52, 26)), t) << show(t);
  }
  // Any 32-bit pixel gives a result, without overflow.
  EXPECT_EQ(pick_tile({INT_MAX, INT_MAX}), Z_Point(20648881, 82595524));
  EXPECT_EQ(pick_tile({INT_MIN, INT_MIN}), Z_Point(-20648882, -82595525));
  EXPECT_EQ(pick_tile({INT_MIN, INT_MAX}), Z_Point(-20648882, 82595523));
}

TEST(Tile_Geometry, screen_to_grid_finds_corners_and_clamps) {
  const Z_Point bounds{20, 30};
  // The scene point of every grid corner inside the bounds picks that corner.
  for (int32_t gx = 0; gx < bounds.x; ++gx)
    for (int32_t gy = 0; gy < bounds.y; ++gy) {
      const Z_Point scene = corner_to_scene({gx, gy}, {52, 26});
      EXPECT_EQ(screen_to_grid(scene, bounds), Z_Point(gx, gy)) << show(scene);
    }
  struct Case {
    Z_Point scene;
    Z_Point corner;
  };
  const Case cases[] = {
      {{100000, 300}, {20, 12}},       // beyond the right edge: gx = grid_x, just outside the grid
      {{312, 100000}, {3, 30}},        // below the lower edge: gy = grid_y
      {{100000, 100000}, {20, 30}},    // both
      {{-5000, 300}, {0, 12}},         // left of the map
      {{300, -5000}, {3, 0}},          // above the map
      {{-5000, -5000}, {0, 0}},        // both
      {{INT_MAX, INT_MAX}, {20, 30}},  // the extremes of a pixel do not overflow
      {{INT_MIN, INT_MIN}, {0, 0}},   {{INT_MAX, INT_MIN}, {20, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(screen_to_grid(c.scene, bounds), c.corner) << show(c.scene);
  // The bounds themselves are reachable; one past them is not.
  EXPECT_EQ(screen_to_grid(corner_to_scene({20, 30}, {52, 26}), bounds), Z_Point(20, 30));
  EXPECT_EQ(screen_to_grid(corner_to_scene({21, 31}, {52, 26}), bounds), Z_Point(20, 30));
}

TEST(Tile_Geometry, failed_checks_name_their_expression) {
  struct Case {
    const char* what;
    void (*call)();
    const char* code;
  };
  const Case cases[] = {
      {"step -1", [] { tile_step(origin, -1); }, "Invalid params."},
      {"step 8", [] { tile_step(origin, 8); }, "Invalid params."},
      {"walk 1 step, direction 8", [] { tile_walk(origin, 8, 1); }, "Invalid params."},
      {"walk 3 steps, direction -2", [] { tile_walk(origin, -2, 3); }, "Invalid params."},
      {"walk -1", [] { tile_walk(origin, 0, -1); }, "length >= 0"},
      {"walk -1 before the direction", [] { tile_walk(origin, 9, -1); }, "length >= 0"},
      {"neighbour of itself",
       [] {
         tile_neighbour_direction({5, 4}, {5, 4});
       },
       "Invalid params."},
      {"neighbour two away",
       [] {
         tile_neighbour_direction({5, 4}, {7, 4});
       },
       "Invalid params."},
      {"neighbour, odd-row offset on an even row",
       [] {
         tile_neighbour_direction({5, 4}, {6, 3});
       },
       "Invalid params."},
      {"line off every line",
       [] {
         tile_line_direction({5, 4}, {7, 5});
       },
       "Invalid params."},
      {"line to itself",
       [] {
         tile_line_direction({5, 4}, {5, 4});
       },
       "Invalid params."},
      {"quadrant in the same row",
       [] {
         tile_quadrant_direction({5, 4}, {9, 4});
       },
       "Invalid params."},
      {"quadrant of itself",
       [] {
         tile_quadrant_direction({5, 4}, {5, 4});
       },
       "Invalid params."},
      {"tile corner -1", [] { tile_grid_corner(origin, -1); }, "Invalid direction param."},
      {"tile corner 4", [] { tile_grid_corner(origin, 4); }, "Invalid direction param."},
      {"corner tile -1", [] { grid_corner_tile(origin, -1); }, "Invalid direction param."},
      {"corner tile 4", [] { grid_corner_tile(origin, 4); }, "Invalid direction param."},
      // Manhattan (1, 0) against (0, 1): i is out of order, j is not.
      {"rect with i reversed",
       [] {
         tile_rect_step_count({from_manhattan_pos({1, 0}), from_manhattan_pos({0, 1})}, origin);
       },
       "a1.x <= a2.x"},
      {"rect with j reversed",
       [] {
         tile_rect_step_count({from_manhattan_pos({0, 1}), from_manhattan_pos({1, 0})}, origin);
       },
       "a1.y <= a2.y"},
      // Both reversed: the condition on i is checked first.
      {"rect with both reversed",
       [] {
         tile_rect_step_count({from_manhattan_pos({1, 1}), from_manhattan_pos({0, 0})}, origin);
       },
       "a1.x <= a2.x"},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(c.call(), std::runtime_error) << c.what;
    EXPECT_EQ(failed_check_code(c.call), c.code) << c.what;
  }
}
