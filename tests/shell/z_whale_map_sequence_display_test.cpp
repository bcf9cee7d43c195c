// The base set's mission map through the application's own commands on a real display (Xvfb in
// the test run): a watered channel draws a flowing frame after a spread, a lone one a dry frame.
// Skipped without a display.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base_set_display_fixture.h"
#include "buildings/building_kinds.h"
#include "sets/game_data.h"
#include "data/z_atom_system.h"
#include "defs/a_build_all.h"
#include "game/tile.h"
#include "core/tiles_geometry_impl.h"
#include "support/test_home.h"

// The channel pictures drawn by the content tool: a dry piece's centre in the channel colour, a
// flowing one's in a bluer or darker shade of it.
TEST_F(Map_Sequence_Display, after_a_spread_a_watered_channel_draws_a_flowing_frame_and_a_lone_one_a_dry_frame) {
  ASSERT_NE(display_, nullptr);
  step({"preview_map base::mission.vl.2 city"});
  ASSERT_NE(map(), nullptr);
  Tile_Scene& m = *map();
  m.game_.set_paused(false);
  m.game_.money_ = 100000;
  const Z_Point pump{6, 8}, wet = tile_walk(pump, 4, 2), dry{3, 14};
  A_Build_All* channel = atom("base::irrig.channel");
  ASSERT_NE(m.build(atom("base::irrig.pump"), pump, 0, -1), nullptr);
  for (int32_t k = 1; k <= 4; ++k) ASSERT_NE(m.build(channel, tile_walk(pump, 4, k), 0, -1), nullptr);
  ASSERT_NE(m.build(channel, dry, 0, -1), nullptr);
  m.tick();
  auto* wet_piece = dynamic_cast<Irrig*>(m.tile_at(wet)->building_);
  auto* dry_piece = dynamic_cast<Irrig*>(m.tile_at(dry)->building_);
  ASSERT_TRUE(wet_piece && dry_piece);
  ASSERT_TRUE(wet_piece->flowing_);
  EXPECT_GE(wet_piece->frame_, 16);
  EXPECT_LE(wet_piece->frame_, 47);
  EXPECT_FALSE(dry_piece->flowing_);
  EXPECT_LE(dry_piece->frame_, 15);

  m.set_offset(grid_to_scene(wet) - Z_Point{screen_.x / 2, screen_.y / 2}, true);
  // The opening notice and the guide stand over the middle of the screen: the interface is hidden.
  m.ui_hidden_ = true;
  frame();
  const Rgb dry_colour = pixel(m.scene_to_screen(grid_to_scene(dry) + Z_Point{52, 26}));
  const Rgb wet_colour = pixel(m.scene_to_screen(grid_to_scene(wet) + Z_Point{52, 26}));
  // A dry channel's bed is earth, (160, 128, 88); a flowing one is water blue.
  EXPECT_NEAR(dry_colour.r, 160, 2);
  EXPECT_NEAR(dry_colour.g, 128, 2);
  EXPECT_NEAR(dry_colour.b, 88, 2);
  EXPECT_FALSE(std::abs(wet_colour.r - 160) <= 2 && std::abs(wet_colour.g - 128) <= 2 &&
               std::abs(wet_colour.b - 88) <= 2)
      << wet_colour.r << " " << wet_colour.g << " " << wet_colour.b;
  EXPECT_GT(wet_colour.b, wet_colour.r);
}
