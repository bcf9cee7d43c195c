// The pollution recompute: rings around the polluting shrines, the block of decorations, maximum
// instead of sum, the houses' pollution and their pollution and amenity alert; the rebuild of
// amenity and block from nothing; and the pollution layer.
#include <gtest/gtest.h>

#include <map>

#include "buildings/building_fixture.h"
#include "buildings/building_kinds.h"
#include "buildings/house.h"
#include "buildings/shrine.h"
#include "defs/a_house_level.h"
#include "defs/a_spread.h"
#include "core/tiles_geometry_impl.h"
#include "pollution_fixture.h"

// Places shrines, decorations, houses and roads around a centre tile and checks the pollution that
// tiles and houses end up with. Placing or removing a polluting shrine sets a pending flag, and
// the next game update recomputes and clears it; some tests call the recompute directly instead.
// Tiles hold the results, and houses take their value and their alert from the tiles under them.
TEST_F(Pollution, a_shrine_pollutes_its_rings_but_not_its_own_tiles) {
  Building* smithy = put(smithy_, centre_);
  EXPECT_TRUE(map_->game_.pollution_pending_);
  map_->game_.update();
  EXPECT_FALSE(map_->game_.pollution_pending_);
  // Ring 1 has 12 tiles at 4 and ring 2 has 20 at 2, 32 in all. The shrine's own tiles are among
  // the zeros.
  EXPECT_EQ(pollution_counts(), (std::map<float, int>{{0.0f, all() - 32}, {4.0f, 12}, {2.0f, 20}}));
  for (Z_Point p : footprint_tiles(smithy->size_, smithy->pos_)) EXPECT_EQ(pollution(p), 0.0f);
  EXPECT_EQ(pollution(tile_step(centre_, 3)), 4.0f);
  EXPECT_EQ(pollution(tile_walk(centre_, 3, 2)), 2.0f);

  map_->remove_building(smithy, false);
  EXPECT_TRUE(map_->game_.pollution_pending_);
  map_->game_.update();
  // Comparing the whole map of counts also rules out leftovers: any other value would add an
  // entry.
  EXPECT_EQ(pollution_counts(), (std::map<float, int>{{0.0f, all()}}));
}

TEST_F(Pollution, overlapping_rings_give_the_larger_value) {
  put(kiln_, centre_);
  put(kiln_, tile_walk(centre_, 1, 2));
  map_->recompute_pollution_amenity();
  const std::map<float, int> counts = pollution_counts();
  // Adding the rings up would give values such as 4 + 2 = 6 or 4 + 4 = 8, which this refuses.
  for (const auto& [value, count] : counts) EXPECT_TRUE(value == 0.0f || value == 2.0f || value == 4.0f) << value;
  // A tile in ring 1 of one kiln and ring 2 of the other.
  EXPECT_EQ(pollution(tile_walk(centre_, 1, 1)), 4.0f);
}

TEST_F(Pollution, a_block_takes_its_value_off_the_tile) {
  put(kiln_, centre_);
  const Z_Point full = tile_step(centre_, 1);
  const Z_Point half = tile_step(centre_, 5);
  put(hedge_kind_, full);
  put(low_kind_, half);
  // Both decorated tiles would otherwise hold 4: the hedge brings its tile down to 0 and the low
  // kind to 2. The undecorated neighbour keeps its 4.
  map_->recompute_pollution_amenity();
  EXPECT_EQ(pollution(full), 0.0f);
  EXPECT_EQ(pollution(half), 2.0f);
  EXPECT_EQ(pollution(tile_step(centre_, 3)), 4.0f);
}

TEST_F(Pollution, a_house_takes_the_most_polluted_of_its_tiles) {
  put(kiln_, centre_);
  // Two tiles wide: one tile in ring 1, the next in ring 2.
  auto* house = static_cast<House*>(put(hut_, tile_step(centre_, 6)));
  map_->recompute_pollution_amenity();
  // The two extremes prove that the house really spans both rings. Without that, the final check
  // could not tell the maximum from an average of 3.
  float most = 0.0f, least = 100.0f;
  for (Z_Point p : footprint_tiles(house->size_, house->pos_)) {
    most = std::max(most, pollution(p));
    least = std::min(least, pollution(p));
  }
  EXPECT_EQ(most, 4.0f);
  EXPECT_EQ(least, 2.0f);
  EXPECT_EQ(house->pollution_, 4.0f);
}

TEST_F(Pollution, the_alert_follows_the_level_limits_and_leaves_the_road_alert_alone) {
  put(kiln_, centre_);
  auto* house = static_cast<House*>(put(hut_, tile_step(centre_, 6)));
  struct Row {
    const char* name;
    float max_pollution;
    float min_amenity;
    bool alert;
  };
  // The house has pollution 4. Going over the limit raises the alert and reaching it does not: 4
  // against 4 is quiet, 4 against 3.5 is not. A negative pollution limit means none, since 4 would
  // exceed -1.
  const Row rows[] = {
      {"no limits", -1.0f, -1.0f, false},        {"exactly at the limit", 4.0f, -1.0f, false},
      {"above the limit", 3.5f, -1.0f, true},    {"too little amenity", -1.0f, 0.5f, true},
      {"no amenity needed", -1.0f, 0.0f, false},
  };
  // The cases run with the road alert off and then on, to show that the recompute changes its own
  // alert and not the other one.
  for (const bool road_alert : {false, true}) {
    house->update_status_icons(road_alert ? 1 : 0, false);
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      level_->max_pollution_ = row.max_pollution;
      level_->min_amenity_ = row.min_amenity;
      // The same house is used throughout, so an alert raised by one row must also be taken back
      // by the next one that allows it.
      map_->recompute_pollution_amenity();
      EXPECT_EQ(house->pollamen_alert_ != nullptr, row.alert);
      EXPECT_EQ(house->path_alert_ != nullptr, road_alert);
    }
  }
}

TEST_F(Pollution, placing_a_house_requests_no_recompute) {
  put(kiln_, centre_);
  // Serves the request made by the kiln, so that a pending flag seen later can come just from the
  // buildings placed after it.
  map_->game_.update();
  // The new house takes what its tiles hold already.
  auto* house = static_cast<House*>(put(hut_, tile_step(centre_, 6)));
  EXPECT_FALSE(map_->game_.pollution_pending_);
  EXPECT_EQ(house->pollution_, 4.0f);
  put(chapel_, tile_walk(centre_, 1, 3));
  EXPECT_FALSE(map_->game_.pollution_pending_);
  put(road_, tile_walk(centre_, 5, 3));
  EXPECT_FALSE(map_->game_.pollution_pending_);
}

TEST_F(Pollution, without_polluting_shrines_everything_ends_at_zero) {
  auto* house = static_cast<House*>(put(hut_, centre_));
  put(chapel_, tile_walk(centre_, 1, 3));
  // Stale values are put on the tiles and the house so that the recompute has to write the zeros
  // itself, even with no polluting shrine to start from.
  for (Tile* tile : map_->tiles_) tile->pollution_ = 5.0f;
  house->pollution_ = 5.0f;
  map_->recompute_pollution_amenity();
  EXPECT_EQ(pollution_counts(), (std::map<float, int>{{0.0f, all()}}));
  EXPECT_EQ(house->pollution_, 0.0f);
}

TEST_F(Pollution, the_rebuild_gives_what_the_spreads_left_also_when_run_twice) {
  put(kiln_, centre_);
  put(hedge_kind_, tile_step(centre_, 1));
  put(hedge_kind_, tile_walk(centre_, 1, 2));
  put(low_kind_, tile_step(centre_, 5));
  for (int i = 0; i < 5; ++i) put(road_, tile_walk(tile_walk(centre_, 3, 3), 6, i));
  map_->game_.update();
  // Keeps what the single placements added up to, tile by tile, as the measure for the rebuild.
  std::vector<float> amenity, block, polluted;
  for (const Tile* t : map_->tiles_) {
    amenity.push_back(t->amenity_);
    block.push_back(t->pollution_block_);
    polluted.push_back(t->pollution_);
  }
  // A rebuild that added to the old amenity or block instead of starting from nothing would drift
  // from the kept values, and further with the second run.
  for (int run = 0; run < 2; ++run) {
    map_->rebuild_pollution_amenity();
    for (size_t i = 0; i < map_->tiles_.size(); ++i) {
      ASSERT_EQ(map_->tiles_[i]->amenity_, amenity[i]) << run << " " << i;
      ASSERT_EQ(map_->tiles_[i]->pollution_block_, block[i]) << run << " " << i;
      ASSERT_EQ(map_->tiles_[i]->pollution_, polluted[i]) << run << " " << i;
    }
  }
}

TEST_F(Pollution, a_shrine_shows_on_the_pollution_layer_only_when_it_pollutes) {
  Building* kiln = put(kiln_, centre_);
  Building* chapel = put(chapel_, tile_walk(centre_, 1, 3));
  EXPECT_TRUE(kiln->has_info_layer(static_cast<int32_t>(Info_Layer::pollution)));
  EXPECT_FALSE(kiln->has_info_layer(static_cast<int32_t>(Info_Layer::amenity)));
  EXPECT_FALSE(chapel->has_info_layer(static_cast<int32_t>(Info_Layer::pollution)));
  // Asking for the layer none breaks a precondition. The expected text is the condition of that
  // check, so rewording the check means changing it here too.
  EXPECT_EQ(failed_check_code([&] { kiln->has_info_layer(static_cast<int32_t>(Info_Layer::none)); }),
            "layer != Info_Layer::none");
}
