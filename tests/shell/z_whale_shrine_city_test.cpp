// The first valley mission's city with its mill: the miller's carrier walks its route from the
// baked map, the city saves and reads back to the same bytes with a carrier out, and a clone
// follows it for a year of ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base_set_fixture.h"
#include "buildings/hero_service.h"
#include "buildings/house.h"
#include "buildings/shrine.h"
#include "defs/a_build_all.h"
#include "defs/a_resident.h"
#include "support/test_home.h"

namespace {
class Shrine_City : public Base_Set_Test {
 protected:
  // The mission's city in play, with peasants enough for the mill's job.
  Tile_Scene& city(const std::string& mission = "base::mission.vl.1") {
    step({"preview_map " + mission + " city"});
    Tile_Scene* scene = map();
    EXPECT_NE(scene, nullptr);
    mill_ = shrine_of("base::shrine.mill");
    EXPECT_NE(mill_, nullptr);
    scene->game_.set_paused(false);
    // As arriving residents would: the workforce and the prestige follow.
    scene->game_.add_population(10, 0);
    return *scene;
  }

  Shrine* mill_ = nullptr;
};
}  // namespace

TEST_F(Shrine_City, the_mills_carrier_walks_its_baked_route_and_comes_home) {
  Tile_Scene& map = city();
  auto* job = static_cast<Hero_Service*>(mill_->hero(0));
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->checkpoints_.size(), 1u);
  EXPECT_TRUE(job->route_up_to_date());
  EXPECT_FALSE(job->route_.empty());
  EXPECT_EQ(mill_->storage_[static_cast<size_t>(mill_->shrine_atom()->storage_goods_ids_[0])], 16);
  // Short of workers until the first tick shares the peasants out.
  EXPECT_NE(mill_->alert_employees_, nullptr);
  play(map, 1);
  ASSERT_TRUE(job->working_);
  EXPECT_EQ(mill_->shown_alerts(), 0u);
  ASSERT_NE(job->service_man_, nullptr);
  int32_t ticks = 0;
  while (job->service_man_ && ticks < 2000) {
    play(map, 1);
    ++ticks;
  }
  EXPECT_EQ(job->service_man_, nullptr);
  EXPECT_LT(ticks, 2000);
  play(map, 20);
  EXPECT_NE(job->service_man_, nullptr);
}

TEST_F(Shrine_City, huts_among_flowers_rise_a_level_once_the_carrier_has_served_them) {
  // The second mission's city has the mill with flowers behind its huts.
  Tile_Scene& map = city("base::mission.vl.2");
  std::vector<House*> huts;
  for (const auto& [id, house] : map.game_.houses_) huts.push_back(house);
  ASSERT_EQ(huts.size(), 4u);
  for (const House* hut : huts) EXPECT_EQ(hut->current_level_id_, 0);
  play(map, 600);
  for (const House* hut : huts) EXPECT_EQ(hut->current_level_id_, 1) << hut->amenity_;
}

TEST_F(Shrine_City, saved_loaded_and_saved_again_with_a_carrier_out_gives_the_same_bytes) {
  Tile_Scene& map = city();
  play(map, 40);
  ASSERT_NE(static_cast<Hero_Service*>(mill_->hero(0))->service_man_, nullptr);
  const std::string first = saved("one");
  step({"load one"});
  ASSERT_NE(this->map(), nullptr);
  expect_same_but_the_time(first, saved("two"));
}

TEST_F(Shrine_City, a_clone_follows_the_working_mill_for_a_year_of_ticks) {
  Tile_Scene& map = city();
  // The peasants set by hand are shared out before the clone is made.
  play(map, 1);
  make_clone(map);
  expect_clone_in_step(map, 3600);
}
