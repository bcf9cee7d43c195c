// The trade map's requests and demands views in the real binary on a 1920 x 1080 screen, over the
// trade scenario: Harbourtown's request for the 30 bread the warehouses hold, and Hilltop's demand.
#include <gtest/gtest.h>

#include "map_run.h"
#include "screen_driver.h"

namespace {
using vm_e2e::Box;
using vm_e2e::Map_Run;
using vm_e2e::Map_Run_Setup;
using vm_e2e::Picture;
using vm_e2e::picture_fill;
using vm_e2e::Rgb;

// The window stands at (485, 172) on this screen and its page 16 and 96 pixels further in; the
// views' list begins at (576, 105) of the page, and the view buttons stand at y 15.
constexpr int page_x = 485 + 16;
constexpr int page_y = 172 + 96;
constexpr int list_x = page_x + 576;
constexpr int list_y = page_y + 105;
constexpr int switch_y = page_y + 15 + 18;
constexpr int requests_button_x = page_x + 674 + 14;
constexpr int demands_button_x = page_x + 772 + 30;
// A one-pixel column through every row's goods button, inside its frame and left of its label
// and goods icon.
constexpr Box button_column{list_x + 116 + 2, list_y, list_x + 116 + 2, list_y + 500};

// Pixels of the column in the button's colour: one row gives at most one button's height, 36.
int button_pixels(const Picture& shot, Rgb colour) { return vm_e2e::pixels_near(shot, button_column, colour, 6); }
}  // namespace

TEST(Trade_Map_Views_Run, the_requests_and_demands_views_show_one_row_each) {
  Map_Run game("base::mission.scenario.trade", Map_Run_Setup{.warp = "", .vars = {"v_start_paused 1"}});
  if (game.server_.display().empty()) GTEST_SKIP() << "no X server";
  ASSERT_TRUE(game.at_play()) << game.run_.errors();

  ASSERT_TRUE(game.key("F4"));
  const Rgb enabled = picture_fill("adva_goods_button");
  const Rgb disabled = picture_fill("adva_goods_button_i");
  const Rgb tab_button = picture_fill("adva_tb_requests_inactive");
  ASSERT_TRUE(
      game.wait(15.0, [&](const Picture& s) { return vm_e2e::shows_fill(s, requests_button_x, switch_y, tab_button); }))
      << "the trade map's view buttons: " << game.screen_.keep();

  // One request row: its button stands 58 pixels below the row base, in its enabled look, since
  // the warehouses hold exactly the 30 bread asked.
  ASSERT_TRUE(game.screen_.click(requests_button_x, switch_y) && game.rest());
  bool held = false;
  Picture shot = game.wait_shot(
      15.0, [&](const Picture& s) { return button_pixels(s, enabled) >= 20; }, &held);
  EXPECT_TRUE(held) << "the request's enabled button: " << game.screen_.keep();
  EXPECT_LE(button_pixels(shot, enabled), 36) << "one request row";
  EXPECT_EQ(button_pixels(shot, disabled), 0);

  // One demand row, below the intro text, in either look.
  ASSERT_TRUE(game.screen_.click(demands_button_x, switch_y) && game.rest());
  shot = game.wait_shot(
      15.0, [&](const Picture& s) { return button_pixels(s, enabled) + button_pixels(s, disabled) >= 20; }, &held);
  EXPECT_TRUE(held) << "the demand's button: " << game.screen_.keep();
  EXPECT_LE(button_pixels(shot, enabled) + button_pixels(shot, disabled), 36) << "one demand row";
  game.stop();
}
