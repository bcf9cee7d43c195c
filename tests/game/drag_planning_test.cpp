// Drag planning: lines with their bend, bridges of edge, fill and centre pieces, rectangles of
// footprints and the tiles a demolish drag takes.
#include <gtest/gtest.h>

#include "game/map_input_fixture.h"

namespace {
using Drag_Planning = Map_Input_Test;
using Points = std::vector<Z_Point>;

struct Line_Case {
  const char* name;
  Z_Point second;  // the first tile the drag entered, relative to the start
  Z_Point end;
  Points expected;
};
}  // namespace

TEST_F(Drag_Planning, lines_run_along_the_first_move_then_bend_to_the_end) {
  const Line_Case cases[] = {
      {"straight along i", {1, 0}, {4, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {"straight toward smaller j", {0, -1}, {0, -2}, {{0, 0}, {0, -1}, {0, -2}}},
      {"first along j", {0, 1}, {2, 2}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
      {"first along i", {1, 0}, {2, 2}, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
      {"back to the start", {1, 0}, {0, 0}, {{0, 0}}},
  };
  map_->set_tool(1, road_);
  for (const Line_Case& c : cases) {
    // The step from the first planned tile to the second sets the axis that is walked first, and
    // the other axis follows after the bend. For the end (2, 2) a first move along j runs j up to
    // 2 and then i.
    map_->planned_ = {{at_ij(0, 0), 0, road_}, {at_ij(c.second.x, c.second.y), 0, road_}};
    EXPECT_TRUE(map_->plan_line(at_ij(c.end.x, c.end.y)));
    EXPECT_EQ(planned_ij(), c.expected) << c.name;
    // |di| + |dj| + 1 tiles means that the bend is not planned twice: 2 + 2 + 1 = 5 for the end
    // (2, 2).
    EXPECT_EQ(map_->planned_.size(), static_cast<size_t>(std::abs(c.end.x) + std::abs(c.end.y) + 1)) << c.name;
  }
}

TEST_F(Drag_Planning, a_line_waits_for_the_first_move) {
  map_->set_tool(1, road_);
  map_->planned_ = {{at_ij(0, 0), 0, road_}};
  // A single planned tile gives no direction yet, so the start has to stay alone.
  map_->plan_line(at_ij(3, 0));
  EXPECT_EQ(planned_ij(), (Points{{0, 0}}));
}

TEST_F(Drag_Planning, areas_repeat_the_footprint_from_the_start_and_cover_the_end) {
  struct Case {
    const char* name;
    Z_Point end;
    Points expected;
  } cases[] = {
      {"di 3 grows to 4", {3, 0}, {{0, 0}, {2, 0}, {4, 0}}},
      {"di 2", {2, 0}, {{0, 0}, {2, 0}}},
      {"di 1 grows to 2", {1, 0}, {{0, 0}, {2, 0}}},
      {"toward smaller i stops at the last anchor not below the end", {-3, 0}, {{0, 0}, {-2, 0}}},
      {"a rectangle, outer loop along i", {2, 3}, {{0, 0}, {0, 2}, {0, 4}, {2, 0}, {2, 2}, {2, 4}}},
      {"a rectangle, outer loop along j", {3, -2}, {{0, 0}, {2, 0}, {4, 0}, {0, -2}, {2, -2}, {4, -2}}},
  };
  // A building's anchor is its tile with the largest i and j, so a 2 x 2 house anchored at 2
  // covers 1 and 2. An end at 3 therefore needs the anchor 4, while an end at -3 is already
  // covered by the anchor -2.
  map_->set_tool(1, house_);
  for (const Case& c : cases) {
    map_->planned_ = {{at_ij(0, 0), 0, house_}};
    map_->plan_area(at_ij(c.end.x, c.end.y), {2, 2});
    EXPECT_EQ(planned_ij(), c.expected) << c.name;
  }
}

TEST_F(Drag_Planning, bridges_put_facing_edges_at_both_ends_and_the_centre_in_the_middle) {
  struct Piece {
    Z_Point ij;
    A_Build_All* atom;
    int32_t rotation;
  };
  struct Case {
    const char* name;
    Z_Point second;
    Z_Point end;
    std::vector<Piece> expected;
  } cases[] = {
      {"two tiles: two edges", {1, 0}, {1, 0}, {{{0, 0}, edge_, 1}, {{1, 0}, edge_, 3}}},
      {"shorter than the centre and one tile: only fill",
       {1, 0},
       {3, 0},
       {{{0, 0}, edge_, 1}, {{1, 0}, fill_, 1}, {{2, 0}, fill_, 1}, {{3, 0}, edge_, 3}}},
      {"long toward larger i: the centre on its last tile",
       {1, 0},
       {6, 0},
       {{{0, 0}, edge_, 1}, {{1, 0}, fill_, 1}, {{4, 0}, center_, 1}, {{5, 0}, fill_, 1}, {{6, 0}, edge_, 3}}},
      {"long toward smaller j: the centre on its first tile",
       {0, -1},
       {0, -6},
       {{{0, 0}, edge_, 0}, {{0, -1}, fill_, 0}, {{0, -2}, center_, 0}, {{0, -5}, fill_, 0}, {{0, -6}, edge_, 2}}},
  };
  // The centre is three tiles long and needs fill on both sides. From 0 to 6 the edges take 0 and
  // 6, the centre anchored at 4 covers 2 to 4, and fill takes 1 and 5. Toward smaller j the centre
  // anchored at -2 covers -2 to -4. The far edge is turned by two steps against the near one.
  map_->set_tool(1, bridge_);
  for (const Case& c : cases) {
    map_->planned_ = {{at_ij(0, 0), 0, bridge_}, {at_ij(c.second.x, c.second.y), 0, bridge_}};
    map_->plan_bridge(at_ij(c.end.x, c.end.y));
    ASSERT_EQ(map_->planned_.size(), c.expected.size()) << c.name;
    for (size_t k = 0; k < c.expected.size(); ++k) {
      EXPECT_EQ(planned_ij()[k], c.expected[k].ij) << c.name << " piece " << k;
      EXPECT_EQ(map_->planned_[k].atom, c.expected[k].atom) << c.name << " piece " << k;
      EXPECT_EQ(map_->planned_[k].rotation, c.expected[k].rotation) << c.name << " piece " << k;
    }
  }
}

TEST_F(Drag_Planning, a_demolish_drag_takes_whole_buildings_and_whole_bridges) {
  // Anchored at (0, 0), the 3 x 3 hall covers -2 to 0 on both axes, so (-1, -1) lies inside it and
  // (1, 0) beside it.
  put(hall_, at_ij(0, 0));
  map_->set_tool(2, nullptr);
  map_->planned_ = {{at_ij(-1, -1), -1, nullptr}};
  map_->plan_demolish_area(at_ij(-1, -1));
  EXPECT_EQ(map_->planned_.size(), 9u) << "one tile of a 3 x 3 building";
  EXPECT_EQ(map_->planned_[0].pos, at_ij(-1, -1));

  map_->planned_ = {{at_ij(1, 0), -1, nullptr}};
  map_->plan_demolish_area(at_ij(0, 0));
  EXPECT_EQ(map_->planned_.size(), 10u) << "the empty start and the building's nine tiles";

  // Four tiles of bridge along i, with edges at 0 and 3 and fill between. Dragging over the one
  // tile (2, 5) has to take them all.
  for (int32_t i = 0; i < 4; ++i) put(i == 0 || i == 3 ? static_cast<A_Build_All*>(edge_) : fill_, at_ij(i, 5), 1);
  map_->planned_ = {{at_ij(2, 5), -1, nullptr}};
  map_->plan_demolish_area(at_ij(2, 5));
  Points got = planned_ij();
  // The order of collection is not what is tested here, so the tiles are sorted by i first.
  std::sort(got.begin(), got.end(), [](Z_Point a, Z_Point b) { return a.x < b.x; });
  EXPECT_EQ(got, (Points{{0, 5}, {1, 5}, {2, 5}, {3, 5}}));
}

TEST_F(Drag_Planning, the_removal_order_does_not_depend_on_how_the_rectangle_was_spanned) {
  map_->set_tool(2, nullptr);
  map_->planned_ = {{at_ij(0, 0), -1, nullptr}};
  map_->plan_demolish_area(at_ij(2, 2));
  std::vector<Z_Point> forward;
  // The start keeps its place in front and is left out. The rest must rise by y and then by x of
  // the map position, and the strict comparison also rules out a tile taken twice.
  for (size_t k = 1; k < map_->planned_.size(); ++k) forward.push_back(map_->planned_[k].pos);
  for (size_t k = 1; k < forward.size(); ++k)
    EXPECT_TRUE(forward[k - 1].y < forward[k].y ||
                (forward[k - 1].y == forward[k].y && forward[k - 1].x < forward[k].x));
}
