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
class Storage_Maps : public Base_Set_Test {
 protected:
  Tile_Scene* open(const std::string& mission) {
    const Lines logged = step({"preview_map " + mission + " city"});
    EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
    Tile_Scene* scene = map();
    if (!scene) return nullptr;
    scene->game_.set_paused(false);
    // As arriving residents would: people of every kind for the jobs.
    for (size_t r = 0; r < whale_->game_data_->all_residents_.size(); ++r)
      scene->game_.add_population(20, static_cast<int32_t>(r));
    return scene;
  }
  void play(Tile_Scene& map, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      map.tick();
      if (map.game_.paused_) map.game_.set_paused(false);
    }
  }
  static int32_t goods_id(const std::string& name) {
    const auto& all = Game_Data::instance_->all_goods_;
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] && all[i]->name() == name) return static_cast<int32_t>(i);
    return -1;
  }
  static Shrine* shrine_of(Tile_Scene& map, const std::string& kind) {
    for (const auto& [id, s] : map.game_.shrines_)
      if (s->atom_->name() == kind) return s;
    return nullptr;
  }
};
}  // namespace

TEST_F(Storage_Maps, grain_goes_from_the_storehouse_through_the_warehouse_to_the_grain_house) {
  Tile_Scene* map = open("base::mission.scenario.depot");
  ASSERT_NE(map, nullptr);
  const int32_t wheat = goods_id("base::goods.wheat");
  ASSERT_GE(wheat, 0);
  Shrine* from = shrine_of(*map, "base::shrine.storehouse");
  Shrine* to = shrine_of(*map, "base::shrine.grainhouse");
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
    stored = std::max(stored, map->game_.warehouses_goods_[w]);
    received = std::max(received, to->storage_[w]);
  }
  EXPECT_LT(from->storage_[w], 16);
  EXPECT_GT(stored, 0) << "the warehouse held grain on the way";
  EXPECT_GT(received, 0) << "the grain house fetched grain";
}

TEST_F(Storage_Maps, the_caravan_carries_grain_from_one_warehouse_to_the_other) {
  Tile_Scene* map = open("base::mission.scenario.caravan");
  ASSERT_NE(map, nullptr);
  const int32_t wheat = goods_id("base::goods.wheat");
  ASSERT_GE(wheat, 0);
  const auto w = static_cast<size_t>(wheat);
  Shrine* serai = shrine_of(*map, "base::shrine.caravanserai");
  ASSERT_NE(serai, nullptr);
  ASSERT_FALSE(serai->heroes_.empty());
  auto* job = dynamic_cast<Hero_Caravan*>(serai->heroes_[0]);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->checkpoints_.size(), 2u);
  ASSERT_EQ(map->game_.warehouses_.size(), 2u);
  Warehouse* first = map->game_.warehouses_.begin()->second;
  Warehouse* second = std::next(map->game_.warehouses_.begin())->second;
  if (first->caravan_[w] != 2) std::swap(first, second);
  EXPECT_EQ(first->goods_count_[w], 12);
  EXPECT_EQ(second->goods_count_[w], 0);
  for (int32_t i = 0; i < 6000 && second->goods_count_[w] < 12; ++i) play(*map, 1);
  EXPECT_EQ(first->goods_count_[w], 0);
  EXPECT_EQ(second->goods_count_[w], 12);
}
