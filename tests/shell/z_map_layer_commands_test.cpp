// The console commands that recompute the map's water and its pollution and amenity.
#include <gtest/gtest.h>

#include <vector>

#include "buildings/building_kinds.h"
#include "content_fixture.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "defs/a_spread.h"
#include "core/tiles_geometry_impl.h"

namespace {
// Checks that the map's layers can be computed again from its buildings. A pump and a ditch serve
// the water test; a kiln, a row and a road carry the spreads of pollution, pollution block and
// amenity. Each test lets game_.update settle the map first, then runs a command and compares the
// tiles or pieces with that settled state.
class Layer_Commands : public Content_Test {
 protected:
  void SetUp() override {
    Content_Test::SetUp();
    Tile_Scene::factory_ = nullptr;
    grid_->supported_subsoils_ = "g";
    ditch_ = building_kind<A_Build_Irrig>("base::ditch");
    ditch_->water_power_ = 2;
    ditch_->water_consumption_ = 1;
    pump_ = building_kind<A_Build_Irrig_Pump>("base::pump");
    pump_->water_production_ = 5;
    park_ = add<A_Spread>("base::park");
    // The values in these profiles are all exact in binary, so their sums do not depend on the
    // order of adding and can be compared with ==.
    park_->profile_ = {2.5f, 1.25f, 0.5f};
    hedge_ = add<A_Spread>("base::hedge");
    hedge_->profile_ = {1.0f, 0.5f};
    smoke_ = add<A_Spread>("base::smoke");
    smoke_->profile_ = {8.0f, 4.0f, 2.0f, 1.0f};
    road_ = building_kind<A_Build_Path>("base::road");
    road_->amenity_ = park_;
    row_ = building_kind<A_Build_Decor>("base::row");
    // The row gives amenity and blocks pollution at once, so one building writes to two layers.
    row_->amenity_ = park_;
    row_->pollution_block_ = hedge_;
    kiln_ = building_kind<A_Build_Shrine>("base::kiln");
    kiln_->pollution_ = smoke_;
    for (Z_Atom* linked : std::initializer_list<Z_Atom*>{ditch_, pump_, road_, row_, kiln_})
      mission_->links_.insert(linked);
  }
  A_Build_Irrig* ditch_ = nullptr;
  A_Build_Irrig_Pump* pump_ = nullptr;
  A_Spread* park_ = nullptr;
  A_Spread* hedge_ = nullptr;
  A_Spread* smoke_ = nullptr;
  A_Build_Path* road_ = nullptr;
  A_Build_Decor* row_ = nullptr;
  A_Build_Shrine* kiln_ = nullptr;
};
}  // namespace

TEST_F(Layer_Commands, update_water_asks_for_one_spread_at_the_next_tick) {
  Tile_Scene& map = editor_map();
  const Z_Point at{8, 10};
  map.build(pump_, at, 0, -1);
  auto* piece = static_cast<Irrig*>(map.build(ditch_, tile_step(at, 4), 0, -1));
  // The first tick carries the pump's water to the ditch; without it there would be no flow to
  // restore later.
  map.game_.update();
  ASSERT_TRUE(piece->flowing_);
  // Something the spread rewrites, changed behind its back.
  piece->flowing_ = false;
  EXPECT_EQ(run({"c_update_water"}), (Lines{"> c_update_water"}));
  // The command only marks the water as pending. The piece stays dry until the next update does
  // the spread and clears the mark.
  EXPECT_TRUE(map.game_.water_pending_);
  EXPECT_FALSE(piece->flowing_);
  map.game_.update();
  EXPECT_TRUE(piece->flowing_);
  EXPECT_FALSE(map.game_.water_pending_);
}

TEST_F(Layer_Commands, recompute_pollamen_rebuilds_what_the_spreads_left_and_is_stable) {
  Tile_Scene& map = editor_map();
  const Z_Point at{8, 12};
  map.build(kiln_, at, 0, -1);
  map.build(row_, tile_step(at, 1), 0, -1);
  map.build(row_, tile_walk(at, 1, 2), 0, -1);
  // Four roads in a line: the start lies two steps from the kiln in direction 3, and i = 0 is that
  // start itself.
  for (int i = 0; i < 4; ++i) map.build(road_, tile_walk(tile_walk(at, 3, 2), 6, i), 0, -1);
  map.game_.update();
  std::vector<float> before;
  // Three values for each tile in the order of tiles_, so a difference in one layer of one tile is
  // enough to fail.
  for (const Tile* t : map.tiles_) before.insert(before.end(), {t->amenity_, t->pollution_block_, t->pollution_});
  // The second run would show a recompute that adds to the old values instead of starting from
  // empty layers.
  for (int run_no = 0; run_no < 2; ++run_no) {
    EXPECT_EQ(run({"c_recompute_pollamen"}), (Lines{"> c_recompute_pollamen"}));
    std::vector<float> after;
    for (const Tile* t : map.tiles_) after.insert(after.end(), {t->amenity_, t->pollution_block_, t->pollution_});
    EXPECT_EQ(after, before) << run_no;
  }
}
