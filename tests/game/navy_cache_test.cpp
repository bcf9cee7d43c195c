// The ships' route search on small seas: single-tile routes, the passages under high bridges, the
// step costs that decide between equal tile counts, the stored answers and when they go.
#include "game/navy_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "buildings/building_fixture.h"
#include "core/tiles_geometry_impl.h"

namespace {
using Points = std::vector<Z_Point>;

class Navy_Search : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    other_grid_->is_water_ = true;
    other_grid_->supported_subsoils_ = "g";
    hut_ = kind<A_Build_Passive>("base::hut");
    span_ = kind<A_Build_Bridge_Center>("base::span", {1, 3});
    span_->heights_ = {30, 30, 30};
    span_->sail_free_tiles_ = {true, true, true};
    activate({grid_, other_grid_, surface_, hut_, span_});
    new_map({16, 24});
  }
  // Tiles counted along the two edge axes from a corner of the map.
  static Z_Point at(int32_t i, int32_t j) { return from_manhattan_pos(to_manhattan_pos(origin) + Z_Point{i, j}); }
  static Z_Point ij(Z_Point tile) { return to_manhattan_pos(tile) - to_manhattan_pos(origin); }
  void flood() {
    for (int32_t x = 0; x < map_->grid_x_; ++x)
      for (int32_t y = 0; y < map_->grid_y_; ++y) map_->set_grid({x, y}, other_grid_);
  }
  Building* put(A_Build_All* atom, Z_Point p) {
    Building* b = map_->build(atom, p, 0, -1);
    EXPECT_NE(b, nullptr);
    return b;
  }
  Points find(Z_Point from, Z_Point to) {
    Points points{{99, 99}};
    map_->navy_cache_.find(from, to, &points);
    return points;
  }
  static int32_t corner_steps(const Points& route) {
    int32_t count = 0;
    for (size_t k = 1; k < route.size(); ++k) {
      const Z_Point d = to_manhattan_pos(route[k]) - to_manhattan_pos(route[k - 1]);
      if (d.x != 0 && d.y != 0) ++count;
    }
    return count;
  }
  // Every route's consecutive tiles are neighbours.
  static bool connected(const Points& route) {
    for (size_t k = 1; k < route.size(); ++k) {
      const Z_Point d = to_manhattan_pos(route[k]) - to_manhattan_pos(route[k - 1]);
      if (std::abs(d.x) > 1 || std::abs(d.y) > 1 || (d.x == 0 && d.y == 0)) return false;
    }
    return true;
  }

  static constexpr Z_Point origin{8, 12};
  A_Build_Passive* hut_ = nullptr;
  A_Build_Bridge_Center* span_ = nullptr;
};
}  // namespace

TEST(Navy_Key_Hash, matches_values_worked_out_by_hand) {
  struct Row {
    Navy_Key key;
    uint64_t hash;
  } rows[] = {
      {{{1, 2}, {3, 4}}, 0x6980289860e6dedeull},
      {{{-1, 0}, {7, -5}}, 0x96c2c031b35d0495ull},
      {{{0, 0}, {0, 0}}, 0x2ea98f9e1235a485ull},
  };
  for (const Row& row : rows) EXPECT_EQ(static_cast<uint64_t>(Navy_Key_Hash{}(row.key)), row.hash);
}

TEST(Navy_Distance, is_twice_the_straight_distance_in_diagonal_coordinates_truncated) {
  const Z_Point a{5, 5};
  const Z_Point m = to_manhattan_pos(a);
  EXPECT_EQ(navy_distance(a, a), 0);
  EXPECT_EQ(navy_distance(a, from_manhattan_pos(m + Z_Point{3, 0})), 6);
  EXPECT_EQ(navy_distance(a, from_manhattan_pos(m + Z_Point{1, 1})), 2);   // 2.828
  EXPECT_EQ(navy_distance(a, from_manhattan_pos(m + Z_Point{3, -4})), 10);
  EXPECT_EQ(navy_distance(a, from_manhattan_pos(m + Z_Point{2, 1})), 4);   // 4.472
}

TEST_F(Navy_Search, a_route_to_the_start_is_that_tile_even_on_land) {
  EXPECT_EQ(find(at(0, 0), at(0, 0)), (Points{at(0, 0)}));
  // Land all around: nothing else can be reached.
  EXPECT_EQ(find(at(0, 0), at(1, 0)), Points{});
  flood();
  EXPECT_EQ(find(at(2, 1), at(2, 1)), (Points{at(2, 1)}));
}

TEST_F(Navy_Search, corner_steps_cost_more_so_equal_tile_counts_prefer_edges) {
  flood();
  // Three steps reach (3, 1) either by one corner and two edges or by three corners.
  const Points route = find(at(0, 0), at(3, 1));
  ASSERT_EQ(route.size(), 4u);
  EXPECT_TRUE(connected(route));
  EXPECT_EQ(corner_steps(route), 1);
  EXPECT_EQ(route.front(), at(0, 0));
  EXPECT_EQ(route.back(), at(3, 1));
  // A straight edge line is never replaced by a zig-zag of corners.
  EXPECT_EQ(find(at(0, 0), at(2, 0)), (Points{at(0, 0), at(1, 0), at(2, 0)}));
  // A hut in the way: two corners around it beat four edges.
  put(hut_, at(1, 5));
  const Points around = find(at(0, 5), at(2, 5));
  EXPECT_EQ(around.size(), 3u);
  EXPECT_EQ(corner_steps(around), 2);
}

TEST_F(Navy_Search, a_high_bridge_is_passed_only_under_its_marked_tiles_and_straight) {
  flood();
  // A wall of huts along i = 0 with a three-tile span at j = 3..5 (its anchor at j = 5).
  for (int32_t x = 0; x < map_->tile_x_; ++x)
    for (int32_t y = 0; y < map_->tile_y_; ++y) {
      const Z_Point p = ij({x, y});
      if (p.x == 0 && (p.y < 3 || p.y > 5)) put(hut_, {x, y});
    }
  span_->sail_free_tiles_ = {false, true, false};
  Building* span = put(span_, at(0, 5));
  ASSERT_EQ(map_->tile_at(at(0, 3))->building_, span);

  struct Row {
    const char* name;
    Z_Point from, to;
  } rows[] = {
      {"straight across", at(-3, 4), at(3, 4)},
      {"from above to below", at(-3, 0), at(3, 9)},
      {"from below to above", at(-2, 8), at(2, 1)},
  };
  for (const Row& row : rows) {
    const Points route = find(row.from, row.to);
    ASSERT_FALSE(route.empty()) << row.name;
    EXPECT_TRUE(connected(route)) << row.name;
    size_t k = 0;
    while (k < route.size() && ij(route[k]).x != 0) ++k;
    ASSERT_LT(k, route.size()) << row.name;
    EXPECT_EQ(route[k], at(0, 4)) << row.name;
    EXPECT_EQ(route[k - 1], at(-1, 4)) << row.name;
    EXPECT_EQ(route[k + 1], at(1, 4)) << row.name;
  }

  // No marked tile: the sea is cut in two.
  map_->navy_cache_.clear();
  span_->sail_free_tiles_ = {false, false, false};
  EXPECT_EQ(find(at(-3, 4), at(3, 4)), Points{});
  // A failed search is stored too, and stays until the next clear.
  span_->sail_free_tiles_ = {true, true, true};
  EXPECT_EQ(find(at(-3, 4), at(3, 4)), Points{});
  map_->navy_cache_.clear();
  EXPECT_FALSE(find(at(-3, 4), at(3, 4)).empty());
}

TEST_F(Navy_Search, building_on_water_forgets_every_route_and_on_land_none) {
  // Water on the left half of the map (in x), land on the right.
  for (int32_t x = 0; x < map_->grid_x_ / 2; ++x)
    for (int32_t y = 0; y < map_->grid_y_; ++y) map_->set_grid({x, y}, other_grid_);
  find({2, 4}, {3, 10});
  find({1, 6}, {2, 12});
  EXPECT_EQ(map_->navy_cache_.size(), 2u);
  put(hut_, {13, 12});
  EXPECT_EQ(map_->navy_cache_.size(), 2u) << "land";
  put(hut_, {2, 20});
  EXPECT_EQ(map_->navy_cache_.size(), 0u) << "water";
  find({2, 4}, {3, 10});
  map_->set_grid({1, 1}, grid_);
  EXPECT_EQ(map_->navy_cache_.size(), 0u) << "a water corner turned to land";
}

// The water test reads a tile's four corners straight off the grid; it must agree with the corners
// as the map's geometry places them, on both row parities and along every edge of the map, where a
// corner of a tile may lie off the grid.
TEST_F(Navy_Search, a_tile_floats_exactly_when_its_four_corners_are_water_on_the_grid) {
  const std::vector<Z_Point> land_corners{
      {0, 0}, {5, 7}, {6, 8}, {map_->grid_x_ - 1, 3}, {4, map_->grid_y_ - 1}, {map_->grid_x_ - 1, map_->grid_y_ - 1}};
  flood();
  for (const Z_Point land : land_corners) map_->set_grid(land, grid_);
  const auto expected = [&](Z_Point tile) {
    for (int32_t corner = 0; corner < 4; ++corner) {
      const Z_Point g = tile_grid_corner(tile, corner);
      if (g.x < 0 || g.y < 0 || g.x >= map_->grid_x_ || g.y >= map_->grid_y_) return false;
      if (!map_->grid_at(g).atom_->is_water_) return false;
    }
    return true;
  };
  int32_t afloat = 0;
  for (int32_t x = -1; x <= map_->tile_x_; ++x)
    for (int32_t y = -2; y <= map_->tile_y_ + 1; ++y) {
      EXPECT_EQ(navy_water_tile({x, y}), expected({x, y})) << "tile " << x << ", " << y;
      afloat += navy_water_tile({x, y}) ? 1 : 0;
    }
  EXPECT_GT(afloat, 0);
  EXPECT_LT(afloat, map_->tile_x_ * map_->tile_y_);
}
