// A quarter turn of the map: the tile and grid tables, the turned arrays, the map ends, the view
// centre, and a city turned round to where it started saving the same record.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "buildings/building_fixture.h"
#include "buildings/walker.h"
#include "defs/a_build_all.h"
#include "defs/a_house_level.h"
#include "defs/a_walker.h"
#include "game/path_cache.h"
#include "game/tile_scene_rotate.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_signals.h"

namespace {
// One input for the table functions: an array of w by h tiles, the way to turn it (1 or -1) and
// whether the rotation it is turned from is an odd one. The height has to be even, because the
// turned array is h / 2 wide and 2 * w high.
struct Table_Case {
  int32_t w, h, turn;
  bool odd;
};

// Tells whether a tile lies on the edge of the array where neighbours may come apart in a turn.
// From an odd rotation that is column 0 whichever way the turn goes; from an even one it is row 0
// for a turn of 1 and the last row for a turn of -1.
bool on_seam(Z_Point p, const Table_Case& c) {
  if (c.odd) return p.x == 0;
  return c.turn > 0 ? p.y == 0 : p.y == c.h - 1;
}

// Two sizes, each with both directions and both parities. 4x6 becomes 3x8 and 7x10 becomes 5x14,
// so an even and an odd width are both covered.
const Table_Case table_cases[] = {
    {4, 6, 1, false}, {4, 6, 1, true}, {4, 6, -1, false}, {4, 6, -1, true},
    {7, 10, 1, false}, {7, 10, 1, true}, {7, 10, -1, false}, {7, 10, -1, true},
};
}  // namespace

// One-to-one is shown by counting: every result must fall inside the new array, and the set of
// results must be as large as the old array. For 4x6 that is 24 distinct places in a 3x8 array of
// 24, so none is left over or used twice.
TEST(Rotation_Tables, each_table_maps_the_old_array_one_to_one_onto_the_new_one) {
  for (const Table_Case& c : table_cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " turn " << c.turn << " odd " << c.odd);
    std::set<std::pair<int32_t, int32_t>> tiles, corners;
    for (int32_t x = 0; x < c.w; ++x)
      for (int32_t y = 0; y < c.h; ++y) {
        const Z_Point n = rotated_tile_pos({x, y}, c.w, c.h, c.turn, c.odd);
        ASSERT_TRUE(n.x >= 0 && n.x < c.h / 2 && n.y >= 0 && n.y < 2 * c.w) << x << "," << y;
        tiles.insert({n.x, n.y});
        // Turned back from the new rotation, the tile is where it was.
        EXPECT_EQ(rotated_tile_pos(n, c.h / 2, 2 * c.w, -c.turn, !c.odd), Z_Point(x, y));
      }
    EXPECT_EQ(tiles.size(), static_cast<size_t>(c.w * c.h));
    // The grid array has one column and two rows more than the tile array. For 4x6 tiles it is
    // 5x8, which turns into 4x10, again 40 cells on both sides.
    const int32_t gw = c.w + 1, gh = c.h + 2;
    for (int32_t x = 0; x < gw; ++x)
      for (int32_t y = 0; y < gh; ++y) {
        const Z_Point n = rotated_grid_pos({x, y}, gw, gh, c.w, c.turn, c.odd);
        ASSERT_TRUE(n.x >= 0 && n.x < c.h / 2 + 1 && n.y >= 0 && n.y < 2 * c.w + 2) << x << "," << y;
        corners.insert({n.x, n.y});
        // The way back takes the sizes of the turned arrays, including h / 2 as the tile width,
        // with the turn negated and the parity flipped, because one quarter turn changes an even
        // rotation into an odd one.
        EXPECT_EQ(rotated_grid_pos(n, c.h / 2 + 1, 2 * c.w + 2, c.h / 2, -c.turn, !c.odd), Z_Point(x, y));
      }
    EXPECT_EQ(corners.size(), static_cast<size_t>(gw * gh));
  }
}

TEST(Rotation_Tables, neighbours_and_corners_turn_with_the_map_except_across_the_seam) {
  for (const Table_Case& c : table_cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " turn " << c.turn << " odd " << c.odd);
    // A step from a border tile can leave the array, and such a neighbour has no place in the
    // table to compare with.
    auto in_map = [&c](Z_Point p) { return p.x >= 0 && p.y >= 0 && p.x < c.w && p.y < c.h; };
    for (int32_t x = 0; x < c.w; ++x)
      for (int32_t y = 0; y < c.h; ++y) {
        const Z_Point p{x, y};
        // Both the tile and, further down, its neighbour have to be off the seam; a pair with
        // either one on it is not expected to stay adjacent.
        if (on_seam(p, c)) continue;
        const Z_Point n = rotated_tile_pos(p, c.w, c.h, c.turn, c.odd);
        for (int32_t d = 0; d < 8; d += 2) {
          const Z_Point q = tile_step(p, d);
          if (!in_map(q) || on_seam(q, c)) continue;
          // A quarter turn shifts a direction by two of the eight. The added 8 keeps the left side
          // of % from going negative: direction 0 with turn -1 gives (0 - 2 + 8) % 8 = 6.
          EXPECT_EQ(rotated_tile_pos(q, c.w, c.h, c.turn, c.odd), tile_step(n, (d + 2 * c.turn + 8) % 8))
              << "tile " << x << "," << y << " direction " << d;
        }
        // Corners are numbered 0 to 3, so a quarter turn shifts them by one: corner 0 with turn -1
        // becomes (0 - 1 + 4) % 4 = 3. This ties the grid table to the tile table, which the
        // one-to-one test checks separately.
        for (int32_t k = 0; k < 4; ++k)
          EXPECT_EQ(rotated_grid_pos(tile_grid_corner(p, k), c.w + 1, c.h + 2, c.w, c.turn, c.odd),
                    tile_grid_corner(n, (k + c.turn + 4) % 4))
              << "tile " << x << "," << y << " corner " << k;
      }
  }
}

namespace {
// Supplies one kind each of road, 3x2 hall, bench and 2x2 house to the map tests. Tests that need
// walkers add them and call activate again with their own list.
class Map_Rotation : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    road_ = kind<A_Build_Path>("base::road", {1, 1}, 10);
    hall_ = kind<A_Build_Passive>("base::hall", {3, 2}, 1000);
    bench_ = kind<A_Build_Decor>("base::bench", {1, 1}, 25);
    hut_ = kind<A_Build_House>("base::hut", {2, 2}, 10);
    // A house needs a level to stand in play.
    hut_level_ = add<A_House_Level>("base::hut.level");
    hut_->levels_ = {hut_level_};
    activate({grid_, surface_, road_, hall_, bench_, hut_level_, hut_});
  }

  A_Build_Path* road_ = nullptr;
  A_Build_Passive* hall_ = nullptr;
  A_Build_Decor* bench_ = nullptr;
  A_House_Level* hut_level_ = nullptr;
  A_Build_House* hut_ = nullptr;
};
}  // namespace

TEST_F(Map_Rotation, a_4_by_6_map_turns_into_3_by_8_and_back_with_every_tile_at_its_old_index) {
  // The tile array comes out two rows higher than the size asked for, so {4, 4} gives 4 by 6.
  Tile_Scene& map = new_map({4, 4});
  ASSERT_EQ(map.tile_x_, 4);
  ASSERT_EQ(map.tile_y_, 6);
  // These are pointers, so the comparison after the way back asks for the same tile objects at the
  // same indexes, not just equal ones.
  const std::vector<Tile*> tiles = map.tiles_;
  // Marks a single cell, so that a grid array put back in the wrong order shows up in the water
  // values too.
  map.grid_[7].current_water_ = 3;
  const std::vector<Grid> grid = map.grid_;

  map.rotate_map(1);
  EXPECT_EQ(map.tile_x_, 3);
  EXPECT_EQ(map.tile_y_, 8);
  EXPECT_EQ(map.grid_x_, 4);
  EXPECT_EQ(map.grid_y_, 10);
  EXPECT_EQ(map.rotation_, 1);
  // The array is stored row by row at the new width of 3, and every tile must know its new place:
  // index 7 is x = 1, y = 2.
  for (size_t i = 0; i < map.tiles_.size(); ++i)
    EXPECT_EQ(map.tiles_[i]->pos_, Z_Point(static_cast<int32_t>(i) % 3, static_cast<int32_t>(i) / 3));

  map.rotate_map(-1);
  EXPECT_EQ(map.tile_x_, 4);
  EXPECT_EQ(map.tile_y_, 6);
  EXPECT_EQ(map.grid_x_, 5);
  EXPECT_EQ(map.grid_y_, 8);
  EXPECT_EQ(map.rotation_, 0);
  EXPECT_EQ(map.tiles_, tiles);
  for (size_t i = 0; i < grid.size(); ++i) {
    EXPECT_EQ(map.grid_[i].atom_, grid[i].atom_) << i;
    EXPECT_EQ(map.grid_[i].current_water_, grid[i].current_water_) << i;
  }
}

TEST_F(Map_Rotation, the_rotation_wraps_and_map_ends_keep_their_slot) {
  Tile_Scene& map = new_map({10, 10});
  // Set directly, without turning the arrays, so that the next turn of 1 has to wrap from 3 to 0
  // and the turn back from 0 to 3.
  map.rotation_ = 3;
  map.ground_ends_[2] = {3, 5};
  map.navy_ends_[1] = {0, 0};
  // The tiles are looked up before the turn because they keep their identity while pos_ is
  // rewritten; afterwards each end must equal the pos_ of its own tile.
  Tile* ground_end = map.tile_at({3, 5});
  Tile* navy_end = map.tile_at({0, 0});
  map.rotate_map(1);
  EXPECT_EQ(map.rotation_, 0);
  EXPECT_EQ(map.ground_ends_[2], ground_end->pos_);
  EXPECT_EQ(map.navy_ends_[1], navy_end->pos_);
  // Slots that were never set hold x = -1, and the turn must leave that mark alone instead of
  // mapping it like a position.
  for (int i : {0, 1, 3}) EXPECT_EQ(map.ground_ends_[i].x, -1) << i;
  for (int i : {0, 2, 3}) EXPECT_EQ(map.navy_ends_[i].x, -1) << i;
  map.rotate_map(-1);
  EXPECT_EQ(map.rotation_, 3);
  EXPECT_EQ(map.ground_ends_[2], ground_end->pos_);
  // The path cache keeps a rotation of its own, which has to stay in step with the map.
  EXPECT_EQ(map.path_cache_.rotation(), 3);
}

TEST_F(Map_Rotation, the_tile_under_the_view_centre_is_there_again_after_the_turn) {
  Tile_Scene& map = new_map({60, 60}, {640, 480});
  map.set_offset({2000, 600}, true);
  // Finds the tile in the middle of the 640x480 view. The view size is scaled by zoom_ before
  // halving, so at a zoom of 1 the point is offset_ plus (320, 240).
  auto centre_tile = [&map] {
    const Z_Point c = map.offset_ + Z_Point(static_cast<int32_t>(640 * map.zoom_) / 2,
                                            static_cast<int32_t>(480 * map.zoom_) / 2);
    return map.tile_at(pick_tile(c));
  };
  // Starting at 0, the map passes through rotations 1, 2, 1, 2, 3 and 0, so each rotation is
  // reached and the wrap is included.
  for (int32_t turn : {1, 1, -1, 1, 1, 1}) {
    Tile* before = centre_tile();
    // Without this check, a centre that lies off the map both before and after would compare as
    // two equal null pointers and pass.
    ASSERT_NE(before, nullptr);
    map.rotate_map(turn);
    EXPECT_EQ(centre_tile(), before) << "rotation " << map.rotation_;
  }
}

TEST_F(Map_Rotation, four_turns_either_way_or_one_each_way_give_the_same_record) {
  Tile_Scene& map = new_play_map({14, 12});
  for (int x = 1; x < 9; ++x) map.build(road_, {x, 5}, 0, -1);
  map.build(hall_, {3, 9}, 1, -1);
  map.build(hall_, {9, 12}, 0, -1);
  map.build(bench_, {8, 2}, 0, -1);
  map.ground_ends_[0] = {1, 5};
  map.navy_ends_[3] = {12, 10};
  // The record is taken after the buildings and map ends are in place, so later saves are compared
  // with a map that has something to turn.
  const std::string before = save_map();
  const Z_Randomizer randomizer = map.game_.randomizer_;
  const Z_Point offset = map.offset_;
  // The turns draw picture variants and move the camera; neither is what is being compared.
  auto compare = [&](const char* what) {
    // Both values are put back before saving, which also means the next series of turns starts
    // from them. The turns themselves are not undone, so each series carries on from the map the
    // last one left.
    map.game_.randomizer_ = randomizer;
    map.offset_ = offset;
    EXPECT_EQ(save_map(), before) << what;
  };
  for (int i = 0; i < 4; ++i) map.rotate_map(1);
  compare("four clockwise");
  for (int i = 0; i < 4; ++i) map.rotate_map(-1);
  compare("four counter-clockwise");
  map.rotate_map(1);
  map.rotate_map(-1);
  compare("one each way");
  map.rotate_map(-1);
  map.rotate_map(1);
  compare("one each way, the other first");
}

TEST_F(Map_Rotation, buildings_keep_their_tiles_through_a_turn) {
  Tile_Scene& map = new_map({14, 12});
  Building* hall = map.build(hall_, {6, 8}, 0, -1);
  ASSERT_NE(hall, nullptr);
  // Collects the tiles by pointer, since their positions change with each turn. The 3x2 hall must
  // cover 6 of them.
  std::set<Tile*> under;
  for (Tile* t : map.tiles_)
    if (t->building_ == hall) under.insert(t);
  ASSERT_EQ(under.size(), 6u);
  for (int32_t turn : {1, 1, -1, 1}) {
    map.rotate_map(turn);
    std::set<Tile*> now;
    for (Tile* t : map.tiles_)
      if (t->building_ == hall) now.insert(t);
    EXPECT_EQ(now, under) << "rotation " << map.rotation_;
    // The two are equal only because the hall was built with rotation 0 on a map at rotation 0;
    // both then move by the same turns.
    EXPECT_EQ(hall->rotation_, map.rotation_);
  }
}

// The byte and the house per tile that walkers and the way search read say what the tile's
// building is, as buildings come and go and as the map turns.
TEST_F(Map_Rotation, the_tile_way_bits_and_houses_follow_the_buildings_through_removals_and_turns) {
  Tile_Scene& map = new_map({14, 12});
  for (int32_t y = 2; y < 10; ++y) ASSERT_NE(map.build(road_, {3, y}, 0, -1), nullptr);
  ASSERT_NE(map.build(hall_, {6, 8}, 0, -1), nullptr);
  ASSERT_NE(map.build(hut_, {8, 3}, 0, -1), nullptr);
  Building* gone = map.build(hut_, {10, 6}, 0, -1);
  ASSERT_NE(gone, nullptr);
  // One road tile and one hut are removed first, so that the checks also cover tiles whose bits
  // and house must have been cleared again.
  map.remove_building(map.tile_at({3, 5})->building_, false);
  map.remove_building(gone, false);
  // Works out the expected values from building_ alone: a hut tile has the built and house bits, a
  // road tile built and road, a hall tile just built, an empty one 0. A failed ASSERT leaves only
  // this lambda, so the remaining turns are still tried.
  const auto expect_ways = [&map] {
    for (int32_t y = 0; y < map.tile_y_; ++y)
      for (int32_t x = 0; x < map.tile_x_; ++x) {
        Building* b = map.tile_at({x, y})->building_;
        const bool house = b && b->atom_->atom_type() == AT_build_house;
        const int32_t expected =
            b ? Tile_Scene::tile_way_built | (is_road_building(b) ? Tile_Scene::tile_way_road : 0) |
                    (house ? Tile_Scene::tile_way_house : 0)
              : 0;
        ASSERT_EQ(map.tile_way({x, y}), expected) << x << "," << y << " rotation " << map.rotation_;
        ASSERT_EQ(map.tile_house({x, y}), house ? b : nullptr) << x << "," << y << " rotation " << map.rotation_;
      }
    // Outside the map the answer is -1, which keeps it apart from 0 for an empty tile. The limits
    // are read from the map on each call because a turn changes them, here from 14x14 to 7x28.
    EXPECT_EQ(map.tile_way({-1, 0}), -1);
    EXPECT_EQ(map.tile_way({0, map.tile_y_}), -1);
    EXPECT_EQ(map.tile_house({map.tile_x_, 0}), nullptr);
  };
  expect_ways();
  for (int32_t turn : {1, 1, -1, 1}) {
    map.rotate_map(turn);
    expect_ways();
  }
}

namespace {
// A walker that may be freed as soon as its delete flag is set, so a test can decide by that flag
// when update_walkers lets go of it.
class Plain_Walker : public Walker {
 public:
  Plain_Walker(int32_t id, A_Walker* atom) : Walker(id, atom, WC_transport_man) {}
  bool can_be_freed() const override { return delete_flag_; }
};
}  // namespace

TEST_F(Map_Rotation, a_walker_flagged_before_it_set_out_is_left_alone_and_goes_at_the_next_tick) {
  A_Walker* man = add<A_Walker>("base::carrier");
  man->masque_ = surface_->masque_;
  man->offsets_ = {{10, 40}, {12, 42}, {14, 44}, {16, 46}};
  activate({grid_, surface_, road_, man});
  Tile_Scene& map = new_play_map({12, 12});
  map.game_.set_paused(true);
  // A transport walker that found no way on its first leg: registered, flagged, never placed.
  auto* lost = new Plain_Walker(map.game_.max_walker_id_, man);
  map.game_.walkers_[lost->id_] = lost;
  lost->delete_flag_ = true;
  // A position of (-1, -1) stands for a walker not yet placed on the map; the turn must pass it
  // over, for start_ as well as pos_.
  ASSERT_EQ(lost->pos_, Z_Point(-1, -1));
  map.rotate_map(1);
  EXPECT_EQ(lost->pos_, Z_Point(-1, -1));
  EXPECT_EQ(lost->start_, Z_Point(-1, -1));
  // The update is called directly and drops the flagged walker, so lost must not be read after
  // this.
  map.game_.update_walkers();
  EXPECT_TRUE(map.game_.walkers_.empty());

  // Any other position outside the table is a programming error, reported as such.
  auto* stray = new Plain_Walker(map.game_.max_walker_id_, man);
  map.game_.walkers_[stray->id_] = stray;
  // Neither a tile nor the (-1, -1) of an unplaced walker, so the turn has to throw.
  stray->pos_ = {-5, -5};
  EXPECT_THROW(map.rotate_map(1), std::runtime_error);
  stray->delete_flag_ = true;
}

TEST_F(Map_Rotation, a_walker_with_followers_walks_on_between_the_same_tiles_after_turns) {
  auto walker_kind = [this](const std::string& name) {
    A_Walker* w = add<A_Walker>(name);
    w->masque_ = surface_->masque_;
    w->offsets_ = {{10, 40}, {12, 42}, {14, 44}, {16, 46}};
    w->speed_ = 0.25f;
    return w;
  };
  A_Walker* man = walker_kind("base::man");
  A_Walker* leader = walker_kind("base::leader");
  leader->slave_walkers_ = {man, man};
  leader->slave_offsets_ = {2, 9};
  activate({grid_, surface_, road_, man, leader});
  Tile_Scene& map = new_play_map({16, 24});
  const Z_Point from{4, 6};
  // Nine road tiles in direction 2, with k from 0 to 8, so the far end is eight steps from the
  // start.
  for (int32_t k = 0; k < 9; ++k) ASSERT_NE(map.build(road_, tile_walk(from, 2, k), 0, -1), nullptr);
  Tile* first = map.tile_at(from);
  Tile* last = map.tile_at(tile_walk(from, 2, 8));

  auto* w = new Plain_Walker(map.game_.max_walker_id_, leader);
  w->start_ = from;
  w->end_ = last->pos_;
  // The path is written straight into the walker and must not be empty before start_path is
  // called.
  map.path_cache_.find_path(w->start_, w->end_, -1, -1, &w->path_, nullptr, 0);
  ASSERT_FALSE(w->path_.empty());
  map.game_.walkers_[w->id_] = w;
  w->start_path();
  // Ten updates bring the walker under way but not to its end, so the turns meet it in the middle
  // of its path.
  for (int i = 0; i < 10; ++i) map.game_.update_walkers();
  ASSERT_FALSE(w->delete_flag_);
  Tile* under = map.tile_at(w->pos_);
  std::vector<Tile*> follower_tiles;
  // A follower whose delay_ is still above 0 is entered as null, and its position is then left out
  // of the comparison.
  for (Walker_Slave* s : w->slaves_) follower_tiles.push_back(s->delay_ > 0 ? nullptr : map.tile_at(s->pos_));

  // No update runs between these turns, so everyone must stay on the same tile. The map goes
  // through 1, 0, 3 and ends at 2, so the rest of the walk happens on a turned map.
  for (int32_t turn : {1, -1, -1, -1}) {
    map.rotate_map(turn);
    EXPECT_EQ(map.tile_at(w->pos_), under) << map.rotation_;
    EXPECT_EQ(map.tile_at(w->start_), first);
    EXPECT_EQ(map.tile_at(w->end_), last);
    for (size_t i = 0; i < w->slaves_.size(); ++i)
      if (follower_tiles[i]) {
        EXPECT_EQ(map.tile_at(w->slaves_[i]->pos_), follower_tiles[i]) << i;
      }
  }
  // It reaches the same road end it set out for.
  for (int i = 0; i < 200 && !w->delete_flag_; ++i) map.game_.update_walkers();
  // The loop ends on the flag or after 200 updates, so a walker that never arrives fails here
  // instead of hanging the test. Stopping at the flag also matters for reading pos_ next, as a
  // further update could free the walker.
  EXPECT_TRUE(w->delete_flag_);
  EXPECT_EQ(map.tile_at(w->pos_), last);
}

TEST_F(Map_Rotation, a_clone_of_a_turned_map_ticks_in_lockstep) {
  Tile_Scene& map = new_play_map({14, 12});
  for (int x = 1; x < 9; ++x) map.build(road_, {x, 5}, 0, -1);
  map.build(hall_, {3, 9}, 1, -1);
  map.build(bench_, {8, 2}, 0, -1);
  map.ground_ends_[1] = {2, 5};
  // The turns add up to one, so the map is cloned at rotation 1, with its width and height already
  // changed.
  map.rotate_map(1);
  map.rotate_map(1);
  map.rotate_map(-1);
  lines();
  map.clone();
  EXPECT_TRUE(any_line_has(lines(), "Cloning successful."));
  for (int i = 0; i < 3600; ++i) map.tick();
  // The count has to match the 3600 ticks; otherwise a clone that stopped being followed early
  // could pass just because no further message was written.
  EXPECT_EQ(map.clone_frames_, 3600);
  EXPECT_FALSE(any_line_has(lines(), "TE:"));
}

TEST_F(Map_Rotation, the_rotate_signals_turn_the_map_either_way) {
  Tile_Scene& map = new_map({10, 10});
  int left = static_cast<int>(Signal::rotate_left);
  int right = static_cast<int>(Signal::rotate_right);
  map.on_signal_up(left);
  // Left counts down and wraps from 0 to 3, while right counts up.
  EXPECT_EQ(map.rotation_, 3);
  map.on_signal_up(left);
  EXPECT_EQ(map.rotation_, 2);
  map.on_signal_up(right);
  EXPECT_EQ(map.rotation_, 3);
  // Rotation 3 is odd, so the 10x12 tile array now stands as 12 / 2 = 6 by 2 * 10 = 20.
  EXPECT_EQ(map.tile_x_, 6);
  EXPECT_EQ(map.tile_y_, 20);
}

TEST_F(Map_Rotation, a_drag_in_progress_keeps_its_tiles_through_a_turn) {
  Tile_Scene& map = new_map({12, 12});
  map.set_tool(1, road_);
  Tile* a = map.tile_at({3, 4});
  Tile* b = map.tile_at({4, 4});
  // Two planned pieces with different rotations: a turn of 1 takes the first from 0 to 1 and the
  // second from 3 round to 0, while their positions follow the tiles a and b.
  map.planned_ = {{a->pos_, 0, road_}, {b->pos_, 3, road_}};
  map.rotate_map(1);
  ASSERT_EQ(map.planned_.size(), 2u);
  EXPECT_EQ(map.tile_at(map.planned_[0].pos), a);
  EXPECT_EQ(map.tile_at(map.planned_[1].pos), b);
  EXPECT_EQ(map.planned_[0].rotation, 1);
  EXPECT_EQ(map.planned_[1].rotation, 0);
}
