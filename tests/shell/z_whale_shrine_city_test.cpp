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
    for (const auto& [id, shrine] : scene->game_.shrines_)
      if (shrine->atom_->name() == "base::shrine.mill") mill_ = shrine;
    EXPECT_NE(mill_, nullptr);
    scene->game_.set_paused(false);
    scene->game_.population_[0] = 10;
    scene->game_.employees_pending_ = true;
    return *scene;
  }
  // Ticks with the notices left open, as a player who plays on with them would.
  void play(Tile_Scene& map, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      map.tick();
      if (map.game_.paused_) map.game_.set_paused(false);
    }
  }
  std::string saved(const std::string& name) {
    step({"save " + name});
    return vm_test::read_file(whale_->local_device_->save_directory_path() + name + ".zsf");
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
  const std::string second = saved("two");
  // The save time in the header differs; the rest does not.
  const size_t header = 4 + 4 + static_cast<size_t>(first[4]) + 4;
  ASSERT_EQ(first.size(), second.size());
  EXPECT_TRUE(first.compare(header, std::string::npos, second, header, std::string::npos) == 0);
}

TEST_F(Shrine_City, a_clone_follows_the_working_mill_for_a_year_of_ticks) {
  Tile_Scene& map = city();
  // The peasants set by hand are shared out before the clone is made.
  play(map, 1);
  map.clone();
  Lines logged = lines();
  EXPECT_NE(std::find(logged.begin(), logged.end(), "Cloning successful."), logged.end());
  play(map, 3600);
  EXPECT_EQ(map.clone_frames_, 3600);
  for (const auto& line : lines()) EXPECT_EQ(line.find("TE:"), std::string::npos) << line;
}
