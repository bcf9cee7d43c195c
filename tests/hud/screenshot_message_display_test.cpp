// The screenshot key tells the player how the whole-map picture went, on a real display (Xvfb in
// the test run). Skipped without a display.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "buildings/walker.h"
#include "defs/a_build_all.h"
#include "defs/a_walker.h"
#include "core/tiles_geometry_impl.h"
#include "hud/ui_message.h"
#include "game/map_fixture.h"
#include "media/z_item_scene.h"
#include "media/z_png.h"
#include "core/z_signals.h"
#include "support/test_home.h"
#include "game/screenshot_fixture.h"

TEST_F(Screenshot_Display, the_screenshot_key_tells_the_player_how_it_went) {
  Tile_Scene& map = new_map({20, 20}, screen_);
  int signal = static_cast<int>(Signal::all_screenshot);
  map.on_signal_up(signal);
  ASSERT_EQ(map.messages_.size(), 1u);
  EXPECT_EQ(static_cast<Ui_Message*>(map.messages_[0].first)->text_, "@hudm_screenshot");
  EXPECT_TRUE(std::filesystem::exists(map.screenshot_path_));
  Tile_Scene::screenshot_setup_.chunk_sizes = {0};
  map.on_signal_up(signal);
  ASSERT_EQ(map.messages_.size(), 2u);
  EXPECT_EQ(static_cast<Ui_Message*>(map.messages_[1].first)->text_, "@hudm_screenshot_failed");
}
