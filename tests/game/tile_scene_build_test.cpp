// Placement rules, and building and removing with price, refund, money events and neighbours.
#include <gtest/gtest.h>

#include "buildings/building_fixture.h"
#include "buildings/building_kinds.h"
#include "defs/a_event.h"
#include "defs/a_mission.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "core/tiles_geometry_impl.h"
#include "game/popup.h"
#include "monuments/monument.h"
#include "placing_fixture.h"

// Exercises the map's building rules through the Placing fixture: a typical test makes a map, puts
// buildings on it and asks free2build whether a kind may go at an anchor. The answer is 0 for
// refused, 1 for ground the kind may take and 2 for replacing what stands there. Placing and
// removing change the money, the tiles' building pointers and the refresh flags, which the tests
// read straight from the map. Checks within one test share its map, so a building left by an
// earlier check can decide a later one.
TEST_F(Placing, what_stands_at_the_anchor_decides_replacements) {
  new_map({12, 20});
  Tile_Scene& map = *map_;
  map.game_.money_ = 100000;
  put(road_, {2, 4});
  EXPECT_EQ(map.free2build(road_, {2, 4}, 0), 0) << "the same road again";
  EXPECT_EQ(map.free2build(lane_, {2, 4}, 0), 2) << "another road kind";

  put(ditch_, {6, 4});
  EXPECT_EQ(map.free2build(road_, {6, 4}, 0), 2) << "a road over a channel that a bridge pairs";
  put(ford_, {4, 10});
  // This channel touches the bridge just placed, and that alone turns the 2 of the check above
  // into a 0.
  put(ditch_, tile_step({4, 10}, 2));
  EXPECT_EQ(map.free2build(road_, tile_step({4, 10}, 2), 0), 0) << "beside an existing channel bridge";

  EXPECT_EQ(map.free2build(lane_, {4, 10}, 0), 2) << "another bridge with this road and the same channel";
  EXPECT_EQ(map.free2build(road_, {4, 10}, 0), 0) << "the bridge's own road";

  put(bench_, {7, 12});
  EXPECT_EQ(map.free2build(hedge_, {7, 12}, 0), 2);
  EXPECT_EQ(map.free2build(bench_, {7, 12}, 0), 0);
}

TEST_F(Placing, a_road_over_an_irrigation_bridge_needs_another_matching_bridge) {
  new_map({12, 20});
  // Without its path the second bridge kind no longer pairs with the lane, so the lane has no
  // bridge to turn into. The same placement gives 2 in the test above, where the pairing is
  // intact.
  lane_ford_->path_ = nullptr;
  map_->game_.money_ = 1000;
  put(ford_, {4, 10});
  EXPECT_EQ(map_->free2build(lane_, {4, 10}, 0), 0);
}

TEST_F(Placing, the_footprint_must_lie_on_free_accepting_ground) {
  new_map({12, 20});
  Tile_Scene& map = *map_;
  EXPECT_EQ(map.free2build(hall_, {5, 8}, 0), 1);
  EXPECT_EQ(map.free2build(hall_, {0, 8}, 0), 0) << "a tile off the map";

  // Tiles are stored row by row, so tile_x_ * 7 + 5 is tile {5, 7}, which the hall's footprint
  // covers. The pointer is kept and put back, as the later checks need the whole footprint.
  Tile* missing = map.tiles_[static_cast<size_t>(map.tile_x_ * 7 + 5)];
  map.tiles_[static_cast<size_t>(map.tile_x_ * 7 + 5)] = nullptr;
  EXPECT_EQ(map.free2build(hall_, {5, 8}, 0), 0) << "a missing tile";
  map.tiles_[static_cast<size_t>(map.tile_x_ * 7 + 5)] = missing;

  Building* tuft = put(grass_tuft_, tile_step({5, 8}, 6));
  EXPECT_EQ(map.free2build(hall_, {5, 8}, 0), 1) << "nature that may be built over";
  // The tuft has to go before the rock is put on the same tile, so that the next answer depends on
  // the rock alone.
  map.remove_building(tuft, false);
  put(rock_, tile_step({5, 8}, 6));
  EXPECT_EQ(map.free2build(hall_, {5, 8}, 0), 0) << "a building that is not build-free";
  map.remove_building(at(tile_step({5, 8}, 6)), false);

  // The rule looks at whether the pointer is set. The address is that of an int, so nothing may
  // read a monument through it, and it is cleared before the next check.
  int monument_stand_in = 0;
  tile({5, 8}).monument_ = reinterpret_cast<Monument*>(&monument_stand_in);
  EXPECT_EQ(map.free2build(hall_, {5, 8}, 0), 0) << "a monument tile";
  tile({5, 8}).monument_ = nullptr;

  hall_->subsoil_[5] = 'x';
  EXPECT_EQ(map.free2build(hall_, {5, 8}, 0), 0) << "one corner refused";
  // Restoring the one letter brings the answer back to 1, which shows that the refusal came from
  // it and not from something left on the map.
  hall_->subsoil_[5] = 'g';
  EXPECT_EQ(map.free2build(hall_, {5, 8}, 0), 1);
}

TEST_F(Placing, road_access_needs_a_road_along_a_side) {
  new_map({12, 20});
  map_->game_.money_ = 100000;
  Building* hall = put(hall_, {5, 8});
  // Odd directions lead to tiles that touch at a corner, even ones to tiles that share a side, and
  // a shared side is what counts as access.
  put(road_, tile_step({5, 8}, 3));
  EXPECT_FALSE(Tile_Scene::has_road_access(hall)) << "a road at a corner only";
  put(road_, tile_step({5, 8}, 4));
  EXPECT_TRUE(Tile_Scene::has_road_access(hall));

  Building* hut = put(bench_, {2, 14});
  for (int32_t d : {1, 3, 5, 7}) put(road_, tile_step({2, 14}, d));
  EXPECT_FALSE(Tile_Scene::has_road_access(hut));
  put(road_, tile_step({2, 14}, 6));
  EXPECT_TRUE(Tile_Scene::has_road_access(hut));
}

TEST_F(Placing, who_may_remove_what) {
  // The flag belongs to the kind, so it holds for both maps below: the first lets the rock go
  // regardless, the play map obeys it.
  rock_->removable_ = false;
  new_map({12, 20});
  Building* rock = put(rock_, {2, 4});
  Building* reed = put(reed_, {3, 4});
  Building* road = put(road_, {4, 4});
  EXPECT_TRUE(map_->can_remove(rock));
  EXPECT_FALSE(map_->can_remove(reed));
  EXPECT_TRUE(map_->can_remove(road));
  EXPECT_FALSE(map_->can_remove(nullptr));
  end_map();

  new_play_map({12, 20});
  // The earlier pointers belong to the map that has ended, so both buildings are placed and
  // fetched anew.
  rock = put(rock_, {2, 4});
  road = put(road_, {4, 4});
  EXPECT_FALSE(map_->can_remove(rock));
  EXPECT_TRUE(map_->can_remove(road));
}

TEST_F(Placing, removal_refunds_nine_tenths_cut_toward_zero) {
  new_map({12, 20});
  struct Row {
    int32_t price;
    int32_t refund;
  };
  // Only the price 25 shows the cut: 25 * 9 / 10 is 22.5 and gives 22. The other prices divide
  // evenly.
  for (const Row row : {Row{25, 22}, Row{10, 9}, Row{100, 90}, Row{1000, 900}, Row{30, 27}}) {
    hall_->price_ = row.price;
    map_->game_.money_ = 5000;
    Building* hall = put(hall_, {5, 8});
    EXPECT_EQ(map_->game_.money_, 5000 - row.price) << row.price;
    map_->remove_building(hall, true);
    EXPECT_EQ(map_->game_.money_, 5000 - row.price + row.refund) << row.price;
  }
}

TEST_F(Placing, a_road_over_another_road_kind_is_exchanged_quietly) {
  new_map({12, 20});
  Tile_Scene& map = *map_;
  map.game_.money_ = 100;
  put(road_, {4, 6});
  Building* beside = put(road_, tile_step({4, 6}, 0));
  // The value 99 is a marker: if the exchange worked out this neighbour's frame again, it would be
  // overwritten.
  beside->frame_ = 99;
  // Placing the roads above may have raised this flag, so it is lowered to see whether the
  // exchange raises it.
  map.game_.shrines_pending_ = false;
  Building* lane = put(lane_, {4, 6});
  EXPECT_EQ(lane->atom_, lane_);
  // Two roads at 10 and the lane at 30 are paid, and the replaced road refunds 9 of its 10,
  // leaving 59.
  EXPECT_EQ(map.game_.money_, 100 - 10 - 10 - 30 + 9);
  EXPECT_EQ(beside->frame_, 99);
  EXPECT_FALSE(map.game_.shrines_pending_);
  // The exchange has to leave refreshing switched on, or the road placed next would not update its
  // surroundings.
  EXPECT_TRUE(map.refresh_neighbours_);

  // A road placed normally refreshes its neighbours.
  put(road_, tile_step({4, 6}, 4));
  EXPECT_EQ(at(tile_step({4, 6}, 4))->frame_, 8);
  EXPECT_TRUE(map.game_.shrines_pending_);
}

TEST_F(Placing, a_road_over_a_channel_builds_the_bridge_that_pairs_them) {
  new_map({12, 20});
  map_->game_.money_ = 1000;
  put(ditch_, {4, 6});
  Building* bridge = put(road_, {4, 6});
  EXPECT_EQ(bridge->atom_, ford_);
  EXPECT_EQ(at({4, 6}), bridge);
  // The channel cost 25 and refunds 22 when replaced; the bridge's 100 is charged and the road's
  // own price of 10 is not, leaving 897.
  EXPECT_EQ(map_->game_.money_, 1000 - 25 - 100 + 22);
  EXPECT_EQ(map_->game_.irrig_bridges_.size(), 1u);
}

TEST_F(Placing, a_building_is_drawn_in_strips_along_its_front_sides) {
  const std::vector<Border_Strip> strips = building_border_positions({5, 8}, {3, 2});
  ASSERT_EQ(strips.size(), 4u);
  int32_t total = 0;
  std::vector<int32_t> widths;
  for (size_t i = 0; i < strips.size(); ++i) {
    widths.push_back(strips[i].x1 - strips[i].x0);
    total += widths.back();
    if (i > 0) {
      EXPECT_EQ(strips[i].x0, strips[i - 1].x1);
    }
  }
  // A 3 by 2 footprint shows 3 + 2 tile sides of 52 pixels, 260 in total. The anchor tile lies on
  // both front sides, so its strip is 104 wide and there are four strips rather than five.
  EXPECT_EQ(widths, (std::vector<int32_t>{52, 52, 104, 52}));
  EXPECT_EQ(total, 260);
  EXPECT_EQ(strips[2].tile, (Z_Point{5, 8}));
  EXPECT_EQ(failed_check_code([] { building_border_positions({5, 8}, {0, 2}); }), "size > 0");

  new_map({12, 20});
  Building* hall = put(hall_, {5, 8});
  int32_t drawing = 0;
  for (Z_Point p : footprint_tiles(hall->size_, hall->pos_)) {
    const Tile& t = tile(p);
    EXPECT_EQ(t.building_, hall);
    // A negative width marks a covered tile that draws nothing; four of the six tiles draw, one
    // for each strip.
    if (t.building_render_size_.x >= 0) ++drawing;
  }
  EXPECT_EQ(drawing, 4);
  map_->remove_building(hall, true);
  for (Z_Point p : footprint_tiles({3, 2}, {5, 8})) EXPECT_EQ(tile(p).building_, nullptr);
}

namespace {
// A window that shows a building or a monument, as the shrine and monument windows do.
class Showing : public Popup {
 public:
  // The pointers are borrowed, and the one that does not apply is null, so the window limits
  // building by its shrine or by its monument.
  Showing(Building* source, Monument* monument) : Popup({0, 0}), source_(source), monument_(monument) {}
  Building* source() const override { return source_; }
  Monument* monument() const override { return monument_; }
  Building* source_;
  Monument* monument_;
};
}  // namespace

TEST_F(Placing, an_open_window_limits_fields_to_its_shrine_and_site_stores_to_its_monument) {
  A_Build_Shrine* temple = kind<A_Build_Shrine>("base::temple", {2, 2});
  A_Build_Field* wheat = kind<A_Build_Field>("base::wheat_field", {2, 2});
  A_Build_Mn_Warehouse* site = kind<A_Build_Mn_Warehouse>("base::site", {1, 1});
  A_Mn_Category* small = add<A_Mn_Category>("base::small");
  small->max_size_ = {2, 2};
  A_Mn* obelisk = add<A_Mn>("base::obelisk");
  obelisk->category_ = small;
  new_map({12, 30});
  Building* shrine = put(temple, {5, 12});
  const Z_Point near_field = tile_walk({5, 12}, 3, 3);
  const Z_Point far_field = tile_walk({5, 12}, 3, 5);
  // Asked before a window is open, this shows that the ground itself accepts the field, so the
  // later 0 comes from the window.
  EXPECT_EQ(map_->free2build(wheat, far_field, 0), 1) << "no window, no limit";

  Showing shrine_window(shrine, nullptr);
  // The map holds a plain pointer to a local window, so it is cleared after the checks, before the
  // window goes out of scope.
  map_->popup_ = &shrine_window;
  EXPECT_EQ(map_->free2build(wheat, near_field, 0), 1);
  EXPECT_EQ(map_->free2build(wheat, far_field, 0), 0);
  map_->popup_ = nullptr;

  Monument monument(-1, obelisk, {5, 20}, 0);
  Showing monument_window(nullptr, &monument);
  map_->popup_ = &monument_window;
  // One step from the monument's anchor is accepted and two steps are refused, so a site store has
  // to stand right beside its monument.
  EXPECT_EQ(map_->free2build(site, tile_walk({5, 20}, 3, 1), 0), 1);
  EXPECT_EQ(map_->free2build(site, tile_walk({5, 20}, 3, 2), 0), 0);
  map_->popup_ = nullptr;
}
