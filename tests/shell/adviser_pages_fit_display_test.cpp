// Every page of the adviser window over the first mission's running map, at 1280 x 720, at
// 1920 x 1080 and at 2560 x 1440, with and without the large interface: the window and all it
// shows lie inside the display, no text of it is cut without a tooltip that carries the whole of
// it, and nothing of the map screen is drawn over it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "advisers/adviser.h"
#include "core/z_var.h"
#include "defs/a_mission.h"
#include "game/guide_manager.h"
#include "game/tile_scene.h"
#include "hud/hud_screens.h"
#include "media/z_item_tooltip.h"
#include "sets/game_data.h"
#include "screen_fit_checks.h"
#include "whale_app_fixture.h"

namespace {

struct Page_Screen {
  const char* name;
  Z_Point size;
  bool large;
};

bool lies_over(const Z_Bounds& a, const Z_Bounds& b) {
  return !a.empty() && !b.empty() && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class Adviser_Pages_Fit : public Whale_App_Test, public ::testing::WithParamInterface<Page_Screen> {
 protected:
  // The map screens come with their bars, windows and adviser, as the program installs them.
  void SetUp() override {
    HUD_Screens::install();
    Whale_App_Test::SetUp();
  }
  std::string vars() const override {
    const Page_Screen& s = GetParam();
    return "v_windowed 1\nv_resolution " + std::to_string(s.size.x) + "x" + std::to_string(s.size.y) +
           "\nv_vsync 0\nv_loading_wait 0\nv_ui_4k " + (s.large ? "1" : "0") + "\n";
  }
  void TearDown() override {
    Whale_App_Test::TearDown();
    HUD_Screens::uninstall();
    v_ui_scale.set("1");
  }

  // Both checks of the adviser window, and what of the map screen lies over it.
  void expect_fits(const Tile_Scene& map, const Adviser& adviser, const std::string& name) {
    const Z_Point screen = whale().window_->display_size();
    std::vector<std::string> out;
    screen_fit::collect_outside(adviser, "adviser", screen, out);
    EXPECT_TRUE(out.empty()) << name << " at " << GetParam().name << " has items outside the display:\n"
                             << screen_fit::joined(out);
    const std::vector<std::string> cut = screen_fit::cut_texts(map, screen, &adviser);
    EXPECT_TRUE(cut.empty()) << name << " at " << GetParam().name << " has texts cut without their tooltip:\n"
                             << screen_fit::joined(cut);
    // What is drawn after the window (a higher layer) stays off it, but for tooltips and the guide's
    // window, which stands over every window so that the player reads it while doing what it asks.
    std::vector<std::string> over;
    bool after = false;
    for (const auto& item : map.ui_items()) {
      if (item.get() == &adviser) {
        after = true;
        continue;
      }
      if (after && !dynamic_cast<const Z_Tooltip_Item*>(item.get()) && !dynamic_cast<const Guide_Item*>(item.get()) &&
          lies_over(item->bounds_, adviser.bounds_))
        over.push_back("layer " + std::to_string(item->layer_));
    }
    EXPECT_TRUE(over.empty()) << name << " at " << GetParam().name << " lies under:\n" << screen_fit::joined(over);
  }
};

TEST_P(Adviser_Pages_Fit, every_adviser_page_lies_inside_the_display_and_reads) {
  ASSERT_EQ(whale().window_->display_size(), GetParam().size);
  auto* mission = static_cast<A_Mission*>(whale().game_data_->atom_system_.find_atom("base::mission.vl.1"));
  ASSERT_NE(mission, nullptr);
  ASSERT_TRUE(whale().start_mission(mission, false, false, normal_difficulty));
  whale().switch_scene();
  Tile_Scene* map = tscene();
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->adviser_, nullptr);
  Adviser& adviser = *map->adviser_;
  map->open_adviser();
  ASSERT_TRUE(adviser.on_screen());

  const char* const tab_names[Adviser::tab_count] = {"tutorial page", "city page",       "statistics page",
                                                     "trade map",     "objectives page", "supply tree"};
  for (int tab = 0; tab < Adviser::tab_count; ++tab) {
    adviser.show_tab(tab);
    expect_fits(*map, adviser, tab_names[tab]);
  }
  const char* const view_names[] = {"trade overview", "requests", "relations", "demands"};
  for (int view = Adviser::view_overview; view <= Adviser::view_demands; ++view) {
    adviser.select_tab(Adviser::tab_trade, {nullptr, view});
    expect_fits(*map, adviser, view_names[view]);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Adviser_Pages_Fit,
                         ::testing::Values(Page_Screen{"1280x720", {1280, 720}, false},
                                           Page_Screen{"1920x1080", {1920, 1080}, false},
                                           Page_Screen{"1920x1080_large", {1920, 1080}, true},
                                           Page_Screen{"2560x1440", {2560, 1440}, false},
                                           Page_Screen{"2560x1440_large", {2560, 1440}, true}),
                         [](const ::testing::TestParamInfo<Page_Screen>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == 'x') c = '_';
                           return name;
                         });

}  // namespace
