// The walkers' way search on small road maps: ends inside buildings, refused crossings, the stored
// answers and when they go, the points a walker follows and which of equal ways is taken.
#include "game/path_cache.h"

#include <gtest/gtest.h>

#include <vector>

#include "buildings/building_fixture.h"
#include "core/tiles_geometry_impl.h"

namespace {
using Points = std::vector<Z_Point>;

// Lays small maps of one-tile roads and huts, asks for ways between tiles and checks the length,
// the points handed out and the number of stored answers. SetUp makes the kinds and a fresh map
// before each test; at, put and roads lay the scene, and find asks through find_path, which stores
// what it finds. Tests that must bypass the store call a_star directly. A length counts tiles with
// both ends included, and -1 stands for no way.
class Path_Search : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    road_ = kind<A_Build_Path>("base::road");
    house_ = kind<A_Build_Passive>("base::hut");
    activate({grid_, surface_, road_, house_});
    new_map({16, 24});
  }
  // Tiles counted along the two edge axes from a corner of the map: i goes lower right, j lower
  // left, so that straight roads are easy to lay.
  static Z_Point at(int32_t i, int32_t j) { return from_manhattan_pos(to_manhattan_pos(origin) + Z_Point{i, j}); }
  Building* put(A_Build_All* atom, Z_Point p) {
    Building* b = map_->build(atom, p, 0, -1);
    EXPECT_NE(b, nullptr);
    return b;
  }
  // Direction 2 moves along i and direction 4 along j: from at(1, 0), direction 2 and count 4
  // cover i = 1 to 4.
  void roads(Z_Point from, int32_t direction, int32_t count) {
    for (int32_t k = 0; k < count; ++k) put(road_, tile_walk(from, direction, k));
  }
  struct Answer {
    Points points;
    // Starts at a value that no test expects, so a search that leaves the length unwritten can't
    // pass for a failed one, which gives -1.
    int32_t length = -2;
  };
  // a and b are the ids of the buildings at the two ends, with -1 for an end that has none. Flag 2
  // asks for every road tile instead of the corners, flag 1 for the road preference.
  Answer find(Z_Point from, Z_Point to, int32_t a = -1, int32_t b = -1, uint8_t flags = 0) {
    Answer answer;
    map_->path_cache_.find_path(from, to, a, b, &answer.points, &answer.length, flags);
    return answer;
  }

  static constexpr Z_Point origin{6, 4};
  A_Build_Path* road_ = nullptr;
  A_Build_Passive* house_ = nullptr;
};
}  // namespace

TEST_F(Path_Search, a_way_from_a_tile_to_itself_is_one_tile_long) {
  Building* hut = put(house_, at(0, 0));
  put(road_, at(2, 0));
  struct Row {
    const char* name;
    Z_Point tile;
    int32_t user;
    uint8_t flags;
    Points points;
  };
  // Length counts the tile itself in all four rows. The points differ: listing every road tile
  // leaves out a building's tile, so the last row is empty, while the corner form falls back to
  // the start.
  const Row rows[] = {
      {"road, corners", at(2, 0), -1, 0, {at(2, 0)}},
      {"road, every road tile", at(2, 0), -1, 2, {at(2, 0)}},
      {"building, corners", at(0, 0), hut->id_, 0, {at(0, 0)}},
      {"building, every road tile", at(0, 0), hut->id_, 2, {}},
  };
  for (const Row& row : rows) {
    const Answer answer = find(row.tile, row.tile, row.user, -1, row.flags);
    EXPECT_EQ(answer.length, 1) << row.name;
    EXPECT_EQ(answer.points, row.points) << row.name;
  }
}

// The huts count in the length but are left out of the points: 4 + 3 road tiles and 2 huts make 9,
// while the full list holds 7.
TEST_F(Path_Search, points_are_the_first_road_tile_each_turn_and_the_last) {
  Building* from = put(house_, at(0, 0));
  Building* to = put(house_, at(4, 4));
  // An L of road from beside the first hut to beside the second one.
  roads(at(1, 0), 2, 4);
  roads(at(4, 1), 4, 3);
  const Answer corners = find(at(0, 0), at(4, 4), from->id_, to->id_, 0);
  EXPECT_EQ(corners.length, 9);
  EXPECT_EQ(corners.points, (Points{at(1, 0), at(4, 0), at(4, 3)}));
  const Answer every = find(at(0, 0), at(4, 4), from->id_, to->id_, 2);
  EXPECT_EQ(every.length, 9);
  EXPECT_EQ(every.points, (Points{at(1, 0), at(2, 0), at(3, 0), at(4, 0), at(4, 1), at(4, 2), at(4, 3)}));
  // With roads at both ends and no buildings, the ends themselves are the points, and a way
  // without a turn has just these two.
  const Answer straight = find(at(1, 0), at(4, 0));
  EXPECT_EQ(straight.length, 4);
  EXPECT_EQ(straight.points, (Points{at(1, 0), at(4, 0)}));
}

TEST_F(Path_Search, a_way_inside_one_building_is_just_its_start) {
  A_Build_Passive* big = kind<A_Build_Passive>("base::hall", {2, 2});
  activate({grid_, surface_, road_, house_, big});
  Building* hall = put(big, at(2, 2));
  // The far corner of the hall is two edge steps away, so the length is 3 with the start. No road
  // tile lies on the way, which leaves the corner form with its start and the full list empty.
  const Answer inside = find(at(2, 2), at(1, 1), hall->id_, hall->id_, 0);
  EXPECT_EQ(inside.length, 3);
  EXPECT_EQ(inside.points, Points{at(2, 2)});
  EXPECT_EQ(find(at(2, 2), at(1, 1), hall->id_, hall->id_, 2).points, Points{});
}

// The huts stand at i = 0, 3 and 6 with two road tiles in each gap, so the middle hut blocks the
// way from a to b.
TEST_F(Path_Search, buildings_are_entered_only_at_the_ends_and_only_from_a_road) {
  Building* a = put(house_, at(0, 0));
  roads(at(1, 0), 2, 2);
  Building* middle = put(house_, at(3, 0));
  roads(at(4, 0), 2, 2);
  Building* b = put(house_, at(6, 0));
  EXPECT_EQ(find(at(0, 0), at(6, 0), a->id_, b->id_).length, -1) << "through a third building";
  EXPECT_EQ(find(at(0, 0), at(6, 0), a->id_, b->id_).points, Points{});
  // The same hut may be entered when it is the target: i = 0, 1, 2, 3 gives 4 tiles.
  EXPECT_EQ(find(at(0, 0), at(3, 0), a->id_, middle->id_).length, 4) << "into the middle one";

  Building* c = put(house_, at(0, 6));
  Building* d = put(house_, at(1, 6));
  EXPECT_EQ(find(at(0, 6), at(1, 6), c->id_, d->id_).length, -1) << "two neighbours without a road";
}

TEST_F(Path_Search, answers_stay_until_a_road_changes) {
  Building* a = put(house_, at(0, 0));
  roads(at(1, 0), 2, 2);
  // Leaves a gap at i = 3 between the roads, so the first search has to fail.
  roads(at(4, 0), 2, 1);
  Building* b = put(house_, at(5, 0));
  EXPECT_EQ(find(at(0, 0), at(5, 0), a->id_, b->id_).length, -1);
  EXPECT_EQ(map_->path_cache_.size(), 1u);

  // The failed answer is kept: a new hut is no road.
  put(house_, at(8, 8));
  EXPECT_EQ(map_->path_cache_.size(), 1u);
  EXPECT_EQ(find(at(0, 0), at(5, 0), a->id_, b->id_).length, -1);

  // Closing the gap empties the whole store. Without that the stored -1 would still be handed out;
  // now i = 0 to 5 gives 6.
  put(road_, at(3, 0));
  EXPECT_EQ(map_->path_cache_.size(), 0u);
  EXPECT_EQ(find(at(0, 0), at(5, 0), a->id_, b->id_).length, 6);

  // Taking a road away must forget answers as well, or the stored length of 6 would outlive the
  // way it describes.
  map_->remove_building(map_->tile_at(at(2, 0))->building_, false);
  EXPECT_EQ(find(at(0, 0), at(5, 0), a->id_, b->id_).length, -1);
}

TEST_F(Path_Search, the_cache_hands_out_the_stored_answer_until_cleared) {
  roads(at(0, 0), 2, 3);
  const Answer first = find(at(0, 0), at(2, 0));
  EXPECT_EQ(first.length, 3);
  // The same key with other end buildings is a key of its own.
  find(at(0, 0), at(2, 0), 5, -1);
  // Third key: the ends are the same, but the flags differ. The plain search repeated below finds
  // its entry and adds none.
  find(at(0, 0), at(2, 0), -1, -1, 1);
  EXPECT_EQ(map_->path_cache_.size(), 3u);
  find(at(0, 0), at(2, 0));
  EXPECT_EQ(map_->path_cache_.size(), 3u);
  map_->path_cache_.clear();
  EXPECT_EQ(map_->path_cache_.size(), 0u);
  Points unstored;
  int32_t length = 0;
  // a_star searches without touching the store, so the size stays 0 while the points equal those
  // stored earlier.
  map_->path_cache_.a_star(at(0, 0), at(2, 0), -1, -1, unstored, length, 0);
  EXPECT_EQ(map_->path_cache_.size(), 0u);
  EXPECT_EQ(unstored, first.points);
}

// On a full block of nine road tiles the shortest ways all have 5 tiles (two steps along i, two
// along j and the start), so the order in which neighbours are tried decides between them.
TEST_F(Path_Search, equal_ways_follow_the_neighbour_order_of_the_rotation) {
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) put(road_, at(i, j));
  struct Row {
    int32_t rotation;
    Points points;
  };
  // Rotation 0 tries lower right before lower left, rotation 2 the other way round.
  const Row rows[] = {
      {0, {at(0, 0), at(2, 0), at(2, 2)}}, {1, {at(0, 0), at(2, 0), at(2, 2)}}, {2, {at(0, 0), at(0, 2), at(2, 2)}}};
  for (const Row& row : rows) {
    map_->path_cache_.set_rotation(row.rotation);
    Points points;
    int32_t length = 0;
    // A Path_Key holds no rotation, so a_star is called directly to make each row search afresh.
    map_->path_cache_.a_star(at(0, 0), at(2, 2), -1, -1, points, length, 0);
    EXPECT_EQ(length, 5) << row.rotation;
    EXPECT_EQ(points, row.points) << row.rotation;
  }
}

TEST_F(Path_Search, road_preference_keeps_the_first_road_tile_out_of_the_end_building) {
  // Two ways of three tiles from the road to the far tile of a two-tile building: through its near
  // tile, or one more road tile and in.
  A_Build_Passive* big = kind<A_Build_Passive>("base::hall", {1, 2});
  activate({grid_, surface_, road_, house_, big});
  put(road_, at(2, 0));
  put(road_, at(2, 1));
  Building* hall = put(big, at(3, 1));
  // Makes sure the hall also covers the near tile; otherwise there would be no second way to
  // choose.
  ASSERT_EQ(map_->tile_at(at(3, 0))->building_, hall);
  struct Row {
    uint8_t flags;
    Points points;
  };
  // Both ways are 3 tiles long. Plain search goes in through the near hall tile, leaving one road
  // tile in the points; flag 1 takes at(2, 1) first and lists it too.
  const Row rows[] = {{0, {at(2, 0)}}, {1, {at(2, 0), at(2, 1)}}};
  for (const Row& row : rows) {
    const Answer answer = find(at(2, 0), at(3, 1), -1, hall->id_, row.flags);
    EXPECT_EQ(answer.length, 3) << int{row.flags};
    EXPECT_EQ(answer.points, row.points) << int{row.flags};
  }
}

TEST_F(Path_Search, off_map_targets_and_unbuilt_tiles_give_no_way) {
  roads(at(0, 0), 2, 3);
  // The target lies outside the 16 by 24 map, and the search must answer -1 for it just as for
  // bare ground.
  EXPECT_EQ(find(at(0, 0), {-3, 40}).length, -1);
  EXPECT_EQ(find(at(0, 0), at(0, 5)).length, -1);
}

// Rows two and three share their ends but differ in buildings and flags; their hashes differ by
// the flag's bit alone (9b against 99). Keys that differ just in their buildings therefore hash
// alike and must be told apart by comparison.
TEST(Path_Key_Hash, mixes_the_ends_and_flags_but_not_the_buildings) {
  struct Row {
    Path_Key key;
    uint64_t hash;
  };
  // Worked out by hand from the mixing rule.
  const Row rows[] = {
      {{{0, 0}, {0, 0}, -1, -1, 0}, 0xa3b7d46bde6aa5ull},    {{{1, 2}, {3, 4}, -1, -1, 0}, 0xa3b7d45ee9dc9bull},
      {{{1, 2}, {3, 4}, 7, 9, 2}, 0xa3b7d45ee9dc99ull},      {{{-1, -1}, {5, 7}, 3, -1, 1}, 0xa3b7d468cf7f0aull},
      {{{199, 3}, {0, 198}, -1, 4, 0}, 0xa3b7df714ea46cull},
  };
  for (const Row& row : rows) EXPECT_EQ(static_cast<uint64_t>(Path_Key_Hash{}(row.key)), row.hash);
}

TEST_F(Path_Search, a_dropped_node_grid_is_made_again_at_the_next_search) {
  roads(at(0, 0), 2, 3);
  EXPECT_EQ(find(at(0, 0), at(2, 0)).length, 3);
  map_->path_cache_.drop_nodes();
  // The stored answer has to go too, or the second find would be served from it without needing
  // the node grid.
  map_->path_cache_.clear();
  EXPECT_EQ(find(at(0, 0), at(2, 0)).length, 3);
}
