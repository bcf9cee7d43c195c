// The adviser window with the real binary on its own 1920 x 1080 screen, driven as a player would:
// the first mission's tutorial row opens the tutorial page, F2 and F1 switch tabs or park the
// window, and a right click anywhere over it parks it. The probes keep clear of the guide's
// balloon in the middle of the screen.
#include <gtest/gtest.h>

#include "map_run.h"
#include "screen_driver.h"

namespace {
using vm_e2e::Map_Run;
using vm_e2e::Picture;
using vm_e2e::picture_fill;
using vm_e2e::Rgb;
using vm_e2e::shows;

// The window stands at (485, 172); its tutorial list's empty background (clear of the band where
// the stretched placeholder blends into its frame, below y 815), the tutorial picture centred on its
// page, and the city tab's selected picture over its button.
constexpr int list_x = 600;
constexpr int list_y = 800;
constexpr int picture_x = 1220;
constexpr int picture_y = 550;
constexpr int city_tab_x = 600;
constexpr int city_tab_y = 240;
constexpr int map_x = 1300;
constexpr int map_y = 700;
// Right of the city page's title, 12 below its middle: the title bar reaches there. And below the
// row of tab buttons, left of the selected city tab: the page shows, not a plate hung from the tabs.
constexpr int title_bar_x = 700;
constexpr int title_bar_y = 228;
constexpr int below_tabs_x = 540;
constexpr int below_tabs_y = 300;
}  // namespace

TEST(Adviser_Window_Run, the_tutorial_row_opens_the_window_and_the_keys_switch_and_park_it) {
  Map_Run game("base::mission.vl.1");
  if (game.server_.display().empty()) GTEST_SKIP() << "no X server";
  ASSERT_TRUE(game.started()) << game.run_.errors();

  // The welcome row: its stripe right of the marker, from y 380.
  const Rgb stripe = picture_fill("tut_stripe");
  ASSERT_TRUE(game.wait(20.0, [&](const Picture& s) { return shows(s, 47, 395, stripe); })) << "the welcome row";

  const Rgb list = picture_fill("popup_background_c");
  const Rgb welcome{0x5f, 0x9a, 0x3c};
  ASSERT_TRUE(game.screen_.click(60, 400) && game.rest());
  EXPECT_TRUE(game.wait(10.0, [&](const Picture& s) {
    return shows(s, list_x, list_y, list) && vm_e2e::shows_fill(s, picture_x, picture_y, welcome);
  })) << "the window slid in at the welcome page: " << game.screen_.keep();

  const Rgb city_tab = picture_fill("adv_tab_2_s");
  ASSERT_TRUE(game.key("F2"));
  EXPECT_TRUE(game.wait(10.0, [&](const Picture& s) { return vm_e2e::shows_fill(s, city_tab_x, city_tab_y, city_tab); }))
      << "the city tab";
  const Rgb title_bar = picture_fill("adv_top_bar");
  const Rgb page = picture_fill("popup_background_a");
  EXPECT_TRUE(game.wait(10.0, [&](const Picture& s) {
    return shows(s, title_bar_x, title_bar_y, title_bar) && shows(s, below_tabs_x, below_tabs_y, page);
  })) << "the title bar holds the title and the page shows below the tabs: " << game.screen_.keep();
  ASSERT_TRUE(game.key("F2"));
  EXPECT_TRUE(game.wait(10.0, [&](const Picture& s) {
    return !vm_e2e::shows_fill(s, city_tab_x, city_tab_y, city_tab) && !shows(s, list_x, list_y, list);
  })) << "the shown tab's key parks the window";

  ASSERT_TRUE(game.key("F1"));
  EXPECT_TRUE(game.wait(10.0, [&](const Picture& s) { return shows(s, list_x, list_y, list); }))
      << "F1 opens it: " << game.screen_.keep();
  ASSERT_TRUE(game.screen_.right_click(list_x, list_y) && game.rest());
  EXPECT_TRUE(game.wait(10.0, [&](const Picture& s) {
    return !shows(s, list_x, list_y, list) && !shows(s, map_x, map_y, list);
  })) << "a right click parks it and the map shows again";
  game.stop();
}
