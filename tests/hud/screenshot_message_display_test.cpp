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

namespace {

class Screenshot_Display : public Map_Display_Test {
 protected:
  void SetUp() override {
    Map_Display_Test::SetUp();
    if (set_up_stopped()) return;
    activate({grid_, surface_});
    folder_ = vm_test::make_temp_dir("screens") + "/";
    Tile_Scene::screenshot_setup_ = {};
    Tile_Scene::screenshot_setup_.folder = folder_;
    Tile_Scene::screenshot_setup_.clock = [] { return std::time_t{1700000000}; };
  }
  void TearDown() override {
    Tile_Scene::screenshot_setup_ = {};
    Map_Display_Test::TearDown();
  }
  // A 100 x 100 map, played or edited.
  Tile_Scene& map_100(bool editor) {
    Tile_Scene& map = new_map({100, 98}, screen_);
    map.editor_ = editor;
    map.clamp_offset_x();
    map.clamp_offset_y();
    return map;
  }

  std::string folder_;
};
}  // namespace

namespace {
class Shot_Walker : public Walker {
 public:
  Shot_Walker(int32_t id, A_Walker* atom) : Walker(id, atom, WC_service_man) {}
  bool can_be_freed() const override { return true; }
};
}  // namespace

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
