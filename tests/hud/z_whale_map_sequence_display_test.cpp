// The base set's mission map through the application's own commands on a real display (Xvfb in
// the test run), its pictures in video memory: the first frame after the preview shows the map's
// ground inside the map frame, and saving, loading, the quick save and load, the editor and the
// map export work as they do without a display. Skipped without a display.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "shell/base_set_display_fixture.h"
#include "buildings/building_kinds.h"
#include "sets/game_data.h"
#include "data/z_atom_system.h"
#include "defs/a_build_all.h"
#include "game/tile.h"
#include "core/tiles_geometry_impl.h"
#include "support/test_home.h"

TEST_F(Map_Sequence_Display, a_previewed_mission_shows_its_ground_and_goes_through_saves_and_the_editor) {
  ASSERT_NE(display_, nullptr);
  Lines logged = step({"preview_map base::mission.vl.1 city"});
  ASSERT_NE(map(), nullptr) << ::testing::PrintToString(logged);
  EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);

  // The first frame: the ground pictures drawn by the content tool (green-brown land) fill the
  // middle of the screen, which lies inside the map frame.
  frame();
  const Z_Point middle{screen_.x / 2, screen_.y / 2};
  const Z_Bounds bounds = map()->map_frame(true);
  const Z_Point scene_middle = map()->screen_to_scene(middle);
  EXPECT_TRUE(scene_middle.x > bounds.left && scene_middle.x < bounds.right && scene_middle.y > bounds.top &&
              scene_middle.y < bounds.bottom);
  const Rgb ground = pixel(middle);
  EXPECT_FALSE(ground.r == 0 && ground.g == 0 && ground.b == 0);
  EXPECT_GT(ground.g, ground.b) << ground.r << " " << ground.g << " " << ground.b;

  logged = step({"save t1"});
  EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
  logged = step({"load t1"});
  ASSERT_NE(map(), nullptr) << ::testing::PrintToString(logged);
  EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
  frame();

  whale_->quicksave();
  EXPECT_EQ(map()->messages_.size(), 1u);
  logged = step({"quickload"});
  ASSERT_NE(map(), nullptr) << ::testing::PrintToString(logged);
  EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
  frame();

  logged = step({"edit_map base::mission.vl.1 city"});
  ASSERT_NE(map(), nullptr) << ::testing::PrintToString(logged);
  EXPECT_TRUE(map()->is_editor());
  frame();
  logged = step({"save_map city"});
  EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
  EXPECT_FALSE(vm_test::read_file(copy_ + "maps/campaign.vl/mission.vl.1.city.zsf").empty());
}
