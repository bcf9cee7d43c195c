// The baked water meadow: a pump, a channel under a road bridge, bare rock, a quarry smoking over a
// lodge and two flower beds, and a market. Its water, pollution and stalls come from the baker;
// the map reads back to the same bytes, a clone keeps in step for a year, and a saved and read
// copy draws the same numbers as the map that was never saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base_set_fixture.h"
#include "buildings/building_kinds.h"
#include "buildings/house.h"
#include "buildings/market.h"
#include "buildings/shrine.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "game/tile.h"
#include "core/tiles_geometry_impl.h"
#include "support/test_home.h"

namespace {
class Irrigation_Map : public Base_Set_Test {
 protected:
  Tile_Scene& meadow() {
    const Lines logged = step({"preview_map base::mission.scenario.irrigation city"});
    EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
    Tile_Scene* scene = map();
    EXPECT_NE(scene, nullptr);
    scene->game_.set_paused(false);
    return *scene;
  }
  static Irrig* piece(Tile_Scene& map, Z_Point p) {
    const Tile* tile = map.tile_at(p);
    return tile ? dynamic_cast<Irrig*>(tile->building_) : nullptr;
  }
  template <class T>
  static T* building(Tile_Scene& map, Z_Point p) {
    const Tile* tile = map.tile_at(p);
    return tile ? dynamic_cast<T*>(tile->building_) : nullptr;
  }

  // The channel from the pump's outflow, in the order the water reaches it; the fourth piece is
  // the bridge under the road.
  const Z_Point channel_[10] = {{9, 11}, {9, 12}, {8, 13}, {8, 14}, {7, 15},
                                {7, 16}, {6, 17}, {6, 18}, {5, 19}, {5, 20}};
  const Z_Point quarry_{12, 20};
  const Z_Point lodge_{11, 18};
  const Z_Point flowers_{13, 19};
  const Z_Point market_{7, 11};
};
}  // namespace

TEST_F(Irrigation_Map, the_baked_map_carries_its_water_pollution_alerts_and_stalls) {
  Tile_Scene& map = meadow();
  // The pump's budget of 8 pays for eight pieces; the last two stay dry.
  for (int32_t k = 0; k < 10; ++k) {
    Irrig* p = piece(map, channel_[k]);
    ASSERT_NE(p, nullptr) << k;
    EXPECT_EQ(p->flowing_, k < 8) << k;
  }
  EXPECT_NE(dynamic_cast<Irrig_Bridge*>(piece(map, channel_[3])), nullptr);
  // Wet corners around the channel; the rock keeps its own level though water lies beside it.
  int32_t rock = 0;
  int32_t wettest = 0;
  for (const Grid& corner : map.grid_) {
    wettest = std::max(wettest, corner.current_water_);
    if (!corner.atom_->water_repellent_) continue;
    ++rock;
    EXPECT_EQ(corner.current_water_, corner.atom_->water_power_);
  }
  EXPECT_EQ(rock, 4);
  EXPECT_GT(wettest, 0);
  EXPECT_GT(map.tile_at(tile_walk(channel_[6], 1, 1))->water_, 0);

  // The quarry smokes over its rings; the flower bed holds part of it back.
  const Tile& under_flowers = *map.tile_at(flowers_);
  EXPECT_GT(under_flowers.pollution_block_, 0.0f);
  EXPECT_EQ(map.tile_at(quarry_)->pollution_, 0.0f);
  auto* lodge = building<House>(map, lodge_);
  ASSERT_NE(lodge, nullptr);
  EXPECT_GT(lodge->pollution_, 0.5f);
  EXPECT_NE(lodge->pollamen_alert_, nullptr) << "the lodge cannot stand the smoke";
  EXPECT_FALSE(map.game_.pollution_pending_);
  EXPECT_FALSE(map.game_.water_pending_);

  // The market shows its bread seller's stall and two of its three shoppers.
  auto* market = building<Market>(map, market_);
  ASSERT_NE(market, nullptr);
  const auto* kind = atom_cast<A_Build_Market>(market->atom_);
  EXPECT_EQ(market_stall_kinds(*kind, market->heroes_), std::vector<int32_t>{1});
  EXPECT_EQ(market->combs_.size(), 1u);
  EXPECT_EQ(market->chars_.size(), 2u);
}

TEST_F(Irrigation_Map, saved_read_and_saved_again_it_gives_the_same_bytes) {
  Tile_Scene& map = meadow();
  play(map, 30);
  const std::string first = saved("one");
  lines();
  step({"load one"});
  ASSERT_NE(this->map(), nullptr);
  for (const auto& line : lines()) EXPECT_EQ(line.find("Cannot"), std::string::npos) << line;
  for (int32_t k = 0; k < 10; ++k) EXPECT_EQ(piece(*this->map(), channel_[k])->flowing_, k < 8) << k;
  expect_same_but_the_time(first, saved("two"));
}

TEST_F(Irrigation_Map, a_clone_keeps_in_step_for_a_year) {
  Tile_Scene& map = meadow();
  make_clone(map);
  ASSERT_NE(map.clone_, nullptr);
  expect_clone_in_step(map, 3600);
}

// The idle quarry shows its idle sprite; a read copy shows it too, so that it does not change the
// sprite, and draw for it, at its first tick.
TEST_F(Irrigation_Map, a_read_copy_draws_the_same_numbers_as_the_map_never_saved) {
  Tile_Scene& map = meadow();
  play(map, 5);
  auto* quarry = building<Shrine>(map, quarry_);
  ASSERT_NE(quarry, nullptr);
  const int32_t idle = quarry->shrine_atom()->no_work_masque(quarry->rotation_);
  ASSERT_GE(idle, 0);
  EXPECT_EQ(quarry->shown_masque_, idle);
  saved("idle");
  play(map, 120);
  const Z_Randomizer unsaved = map.game_.randomizer_;

  step({"load idle"});
  Tile_Scene* read = this->map();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(building<Shrine>(*read, quarry_)->shown_masque_, idle);
  read->game_.set_paused(false);
  play(*read, 120);
  EXPECT_TRUE(read->game_.randomizer_ == unsaved)
      << read->game_.randomizer_.text().substr(0, 40) << " vs " << unsaved.text().substr(0, 40);
}
