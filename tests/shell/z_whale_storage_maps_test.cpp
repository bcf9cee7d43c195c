// The baked storage scenarios: grain carried from a storehouse through a warehouse to a grain
// house, and a caravan between two warehouses. Each map starts without an error line and its
// goods move.
#include <gtest/gtest.h>

#include <string>

#include "base_set_fixture.h"
#include "buildings/hero_caravan.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_resident.h"

namespace {
// Plays two baked maps one tick at a time until the goods arrive or 6000 ticks have passed, then
// checks the stock at both ends. The goods id doubles as the index into the stock lists of
// shrines, warehouses and the game.
class Storage_Maps : public Base_Set_Test {};
}  // namespace

TEST_F(Storage_Maps, grain_goes_from_the_storehouse_through_the_warehouse_to_the_grain_house) {
  Tile_Scene* map = populated("base::mission.scenario.depot");
  ASSERT_NE(map, nullptr);
  const int32_t wheat = goods_id("base::goods.wheat");
  // Checked before the cast below, which would turn -1 into a huge index.
  ASSERT_GE(wheat, 0);
  Shrine* from = shrine_of("base::shrine.storehouse");
  Shrine* to = shrine_of("base::shrine.grainhouse");
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  ASSERT_EQ(map->game_.warehouses_.size(), 1u);
  const auto w = static_cast<size_t>(wheat);
  EXPECT_EQ(from->storage_[w], 16);
  EXPECT_EQ(to->storage_[w], 0);
  int32_t received = 0;
  int32_t stored = 0;
  for (int32_t i = 0; i < 6000 && received == 0; ++i) {
    play(*map, 1);
    // The peak is kept because the warehouse may be empty again by the time the grain house
    // receives its first unit.
    stored = std::max(stored, map->game_.warehouses_goods_[w]);
    received = std::max(received, to->storage_[w]);
  }
  EXPECT_LT(from->storage_[w], 16);
  EXPECT_GT(stored, 0) << "the warehouse held grain on the way";
  EXPECT_GT(received, 0) << "the grain house fetched grain";
}

TEST_F(Storage_Maps, the_caravan_carries_grain_from_one_warehouse_to_the_other) {
  Tile_Scene* map = populated("base::mission.scenario.caravan");
  ASSERT_NE(map, nullptr);
  const int32_t wheat = goods_id("base::goods.wheat");
  ASSERT_GE(wheat, 0);
  const auto w = static_cast<size_t>(wheat);
  Shrine* serai = shrine_of("base::shrine.caravanserai");
  ASSERT_NE(serai, nullptr);
  ASSERT_FALSE(serai->heroes_.empty());
  auto* job = dynamic_cast<Hero_Caravan*>(serai->heroes_[0]);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->checkpoints_.size(), 2u);
  ASSERT_EQ(map->game_.warehouses_.size(), 2u);
  Warehouse* first = map->game_.warehouses_.begin()->second;
  Warehouse* second = std::next(map->game_.warehouses_.begin())->second;
  // Map order does not tell which end sends. The warehouse with 2 in its wheat entry of caravan_
  // is taken as the sender, and the next checks hold it to 12 units against 0.
  if (first->caravan_[w] != 2) std::swap(first, second);
  EXPECT_EQ(first->goods_count_[w], 12);
  EXPECT_EQ(second->goods_count_[w], 0);
  for (int32_t i = 0; i < 6000 && second->goods_count_[w] < 12; ++i) play(*map, 1);
  // With all 12 units at the far end, an empty sender shows that none were duplicated on the way.
  EXPECT_EQ(first->goods_count_[w], 0);
  EXPECT_EQ(second->goods_count_[w], 12);
}
