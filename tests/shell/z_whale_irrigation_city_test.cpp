// The third valley mission's city with a pump watering its channels and a quarry polluting its
// surroundings: the water, pollution and amenity of every tile read back to the same bytes and
// carry over into a clone, which then keeps in step for a year of ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base_set_fixture.h"
#include "buildings/building_kinds.h"
#include "sets/game_data.h"
#include "data/z_atom_system.h"
#include "defs/a_build_all.h"
#include "game/placing_hint.h"
#include "game/tile.h"
#include "core/tiles_geometry_impl.h"
#include "support/test_home.h"

namespace {
class Irrigation_City : public Base_Set_Test {
 protected:
  // The city with a pump whose outflow feeds a line of channels, a channel away from it, and a
  // quarry, after a few ticks that spread the water and the pollution.
  Tile_Scene& city() {
    step({"preview_map base::mission.vl.3 city"});
    Tile_Scene* scene = map();
    EXPECT_NE(scene, nullptr);
    if (!scene) return *scene;
    scene->game_.set_paused(false);
    scene->game_.money_ = 100000;
    A_Build_All* channel = atom("base::irrig.channel");
    EXPECT_NE(scene->build(atom("base::irrig.pump"), pump_, 0, -1), nullptr);
    for (int32_t k = 1; k <= 4; ++k) EXPECT_NE(scene->build(channel, tile_walk(pump_, 4, k), 0, -1), nullptr) << k;
    EXPECT_NE(scene->build(channel, dry_, 0, -1), nullptr);
    EXPECT_NE(scene->build(atom("base::shrine.quarry"), quarry_, 0, -1), nullptr);
    play(*scene, 3);
    return *scene;
  }
  static bool flowing(Tile_Scene& map, Z_Point p) {
    auto* piece = dynamic_cast<Irrig*>(map.tile_at(p)->building_);
    EXPECT_NE(piece, nullptr);
    return piece && piece->flowing_;
  }
  static float most_pollution(const Tile_Scene& map) {
    float most = 0.0f;
    for (const Tile* tile : map.tiles_) most = std::max(most, tile->pollution_);
    return most;
  }

  const Z_Point pump_{6, 8};
  const Z_Point dry_{3, 14};
  const Z_Point quarry_{14, 6};
};
}  // namespace

TEST_F(Irrigation_City, water_and_pollution_read_back_to_the_same_bytes) {
  Tile_Scene& map = city();
  ASSERT_TRUE(flowing(map, tile_walk(pump_, 4, 1)));
  EXPECT_FALSE(flowing(map, dry_));
  EXPECT_GT(most_pollution(map), 0.0f);
  const std::string first = saved("one");
  lines();
  step({"load one"});
  ASSERT_NE(this->map(), nullptr);
  for (const auto& line : lines()) EXPECT_EQ(line.find("Cannot"), std::string::npos) << line;
  EXPECT_TRUE(flowing(*this->map(), tile_walk(pump_, 4, 1)));
  EXPECT_FALSE(flowing(*this->map(), dry_));
  expect_same_but_the_time(first, saved("two"));
}

TEST_F(Irrigation_City, a_clone_takes_the_water_pollution_and_amenity_and_keeps_in_step) {
  Tile_Scene& map = city();
  make_clone(map);
  ASSERT_NE(map.clone_, nullptr);
  const Tile_Scene& clone = *map.clone_;
  ASSERT_EQ(clone.tiles_.size(), map.tiles_.size());
  for (size_t i = 0; i < map.tiles_.size(); ++i) {
    const Tile& a = *map.tiles_[i];
    const Tile& b = *clone.tiles_[i];
    ASSERT_TRUE(a.water_ == b.water_ && a.pollution_ == b.pollution_ && a.amenity_ == b.amenity_ &&
                a.pollution_block_ == b.pollution_block_)
        << "tile " << i;
  }
  ASSERT_EQ(clone.grid_.size(), map.grid_.size());
  for (size_t i = 0; i < map.grid_.size(); ++i) EXPECT_EQ(clone.grid_[i].current_water_, map.grid_[i].current_water_);
  expect_clone_in_step(map, 3600);
}

// The base set's pump fills as many channel tiles as its texts say: a channel longer than that
// flows up to the figure and no further, and the guide's water page names the same figure.
TEST_F(Irrigation_City, a_pump_fills_as_many_channel_tiles_as_its_texts_say) {
  step({"preview_map base::mission.vl.3 city"});
  Tile_Scene* scene = map();
  ASSERT_NE(scene, nullptr);
  scene->game_.set_paused(false);
  scene->game_.money_ = 100000;
  auto* pump = atom<A_Build_Irrig_Pump>("base::irrig.pump");
  ASSERT_NE(pump, nullptr);
  const int32_t reach = pump_reach(*pump);
  ASSERT_GT(reach, 0);
  ASSERT_NE(scene->build(pump, pump_, 0, -1), nullptr);
  A_Build_All* channel = atom("base::irrig.channel");
  for (int32_t k = 1; k <= reach + 2; ++k)
    ASSERT_NE(scene->build(channel, tile_walk(pump_, 4, k), 0, -1), nullptr) << k;
  play(*scene, 3);
  for (int32_t k = 1; k <= reach + 2; ++k) EXPECT_EQ(flowing(*scene, tile_walk(pump_, 4, k)), k <= reach) << k;

  const std::string guide = whale_->game_data_->locale_dynamic_text("guide.vl2.water");
  EXPECT_NE(guide.find("fills " + std::to_string(reach) + " channel tiles"), std::string::npos) << guide;
  EXPECT_NE(placing_text("placing.pump_reach", reach).find("fills " + std::to_string(reach) + " channel tiles"),
            std::string::npos);
}
