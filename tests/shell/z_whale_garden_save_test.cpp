// The third mission's goal, a finished garden: saved with the city, read back with its amenity
// counted once, and played on with the clone in step.
#include <gtest/gtest.h>

#include <string>

#include "base_set_fixture.h"
#include "defs/a_mn.h"
#include "monuments/monument.h"

namespace {
class Garden_Save : public Base_Set_Test {};
}  // namespace

TEST_F(Garden_Save, a_finished_garden_is_saved_read_back_and_played_on) {
  Tile_Scene* map = populated("base::mission.vl.3");
  ASSERT_NE(map, nullptr);
  A_Mn* garden = atom<A_Mn>("base::mn.garden");
  ASSERT_NE(garden, nullptr);
  Z_Point anchor{-1, -1};
  // The first tile in row order that takes the garden wins: an anchor.x of 0 or more ends both
  // loops, and -1 means none was found.
  for (int32_t y = 0; y < map->tile_y_ && anchor.x < 0; ++y)
    for (int32_t x = 0; x < map->tile_x_ && anchor.x < 0; ++x)
      if (map->can_place_template({x, y}, 0, garden)) anchor = {x, y};
  ASSERT_NE(anchor.x, -1);
  map->create_monument(garden, anchor, 0, -1)->finish();
  play(*map, 20);
  // Read before the save, so a load that added the garden's amenity a second time would show as a
  // difference at this tile.
  const float amenity = map->tile_at(anchor)->amenity_;
  const std::string first = saved("garden");

  lines();
  ASSERT_TRUE(whale_->open_save_file("garden", device_local));
  whale_->switch_scene();
  // The local map hides the fixture's map(), hence this->; the pointer from before the load is
  // stale once the scene is switched.
  map = this->map();
  ASSERT_NE(map, nullptr) << ::testing::PrintToString(lines());
  ASSERT_EQ(map->game_.monuments_.size(), 1u);
  const Monument& read = *map->game_.monuments_.begin()->second;
  EXPECT_TRUE(read.finished_);
  EXPECT_EQ(map->tile_at(anchor)->amenity_, amenity);
  expect_same_but_the_time(first, saved("garden_again"));

  // Unpaused before cloning, so that scene and clone start from the same running state.
  map->game_.set_paused(false);
  make_clone(*map);
  expect_clone_in_step(*map, 300);
  EXPECT_TRUE(read.finished_);
}
