// The third valley mission's city with its farm and its sheepfold: the baked fields and pastures
// belong to their shrines, a spring waters them, the city saves and reads back with them bound,
// the fields go through a year's seasons and the shepherd's wool reaches its store.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "base_set_fixture.h"
#include "buildings/agro.h"
#include "buildings/hero_farmer.h"
#include "buildings/hero_shepherd.h"
#include "buildings/shrine.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_pasture_herd.h"
#include "game/tile.h"

namespace {
class Farm_City : public Base_Set_Test {
 protected:
  Shrine* farm() { return shrine_of("base::shrine.farm"); }
  Shrine* fold() { return shrine_of("base::shrine.sheepfold"); }
  Tile_Scene* city() { return populated("base::mission.vl.3"); }
  static bool watered(Tile_Scene& scene, const Building* agro) {
    const Tile* tile = scene.tile_at(agro->pos_);
    return tile && tile->water_ > 0;
  }
};
}  // namespace

TEST_F(Farm_City, the_baked_fields_belong_to_their_farm) {
  step({"preview_map base::mission.vl.3 city"});
  Shrine* shrine = farm();
  ASSERT_NE(shrine, nullptr);
  ASSERT_EQ(shrine->fields_.size(), 3u);
  for (const Agro_Entry& entry : shrine->fields_) EXPECT_EQ(static_cast<Agro*>(entry.agro_)->shrine_, shrine);
  EXPECT_EQ(map()->game_.fields_.size(), 3u);
  step({"save farm_city"});
  step({"load farm_city"});
  shrine = farm();
  ASSERT_NE(shrine, nullptr);
  EXPECT_EQ(shrine->fields_.size(), 3u);
  ASSERT_NE(fold(), nullptr);
  EXPECT_EQ(fold()->pastures_.size(), 4u);
}

TEST_F(Farm_City, the_watered_fields_are_sown_ripen_and_are_harvested_within_a_year) {
  Tile_Scene* scene = city();
  ASSERT_NE(scene, nullptr);
  Shrine* shrine = farm();
  ASSERT_NE(shrine, nullptr);
  ASSERT_EQ(shrine->fields_.size(), 3u);
  auto* farmer = dynamic_cast<Hero_Farmer*>(shrine->get_hero(0));
  ASSERT_NE(farmer, nullptr);
  for (const Agro_Entry& entry : shrine->fields_) {
    EXPECT_TRUE(watered(*scene, entry.agro_));
    EXPECT_NE(static_cast<Field*>(entry.agro_)->state_, Field::droughty);
  }
  const int32_t wheat = goods_id("base::goods.wheat");
  ASSERT_GE(wheat, 0);
  std::set<int32_t> seen;
  for (int32_t t = 0; t < 3600; ++t) {
    play(*scene, 1);
    for (const Agro_Entry& entry : shrine->fields_) seen.insert(static_cast<Field*>(entry.agro_)->state_);
  }
  EXPECT_TRUE(farmer->working_);
  for (int32_t state : {Field::watered, Field::sown, Field::growing, Field::ripe, Field::harvested})
    EXPECT_TRUE(seen.count(state)) << "state " << state;
  EXPECT_FALSE(seen.count(Field::droughty));
  // Three harvests: one unit stored, the third waiting for its pair.
  EXPECT_EQ(shrine->storage_[static_cast<size_t>(wheat)], 1);
}

TEST_F(Farm_City, the_shepherd_tends_the_watered_pastures_and_its_wool_reaches_the_store) {
  Tile_Scene* scene = city();
  ASSERT_NE(scene, nullptr);
  Shrine* shrine = fold();
  ASSERT_NE(shrine, nullptr);
  ASSERT_EQ(shrine->pastures_.size(), 4u);
  auto* shepherd = dynamic_cast<Hero_Shepherd*>(shrine->get_hero(0));
  ASSERT_NE(shepherd, nullptr);
  play(*scene, 2);
  ASSERT_TRUE(shepherd->working_);
  EXPECT_EQ(shepherd->pastures_.size(), 4u);
  const int32_t wool = goods_id("base::goods.wool");
  ASSERT_GE(wool, 0);
  EXPECT_EQ(shepherd->production_[0].goods_, wool);
  // Two animals a pasture, a sheep and its lamb; only the sheep has walking frames.
  for (const Agro_Entry& entry : shrine->pastures_) {
    auto* pasture = static_cast<Pasture*>(entry.agro_);
    EXPECT_TRUE(watered(*scene, pasture));
    ASSERT_EQ(pasture->animals_.size(), 2u);
    const auto* herd = atom_cast<A_Build_Pasture>(pasture->atom_)->herd_;
    ASSERT_NE(herd, nullptr);
    ASSERT_EQ(herd->animals_.size(), 2u);
    EXPECT_GE(herd->animals_[0]->masque_walk_, 0);
    EXPECT_LT(herd->animals_[1]->masque_walk_, 0);
  }
  // Four pastures make a unit in about 1,800 ticks.
  int32_t stored = 0;
  for (int32_t t = 0; t < 2400 && stored == 0; ++t) {
    play(*scene, 1);
    stored = shrine->storage_[static_cast<size_t>(wool)];
  }
  EXPECT_EQ(stored, 1);
  EXPECT_GE(scene->game_.stats_production_[static_cast<size_t>(wool)], 1);
}

TEST_F(Farm_City, a_clone_of_the_city_with_its_herds_keeps_in_step_across_a_year_end) {
  Tile_Scene* scene = city();
  ASSERT_NE(scene, nullptr);
  play(*scene, 2);
  make_clone(*scene);
  ASSERT_NE(scene->clone_, nullptr);
  expect_clone_in_step(*scene, 3600);
}
