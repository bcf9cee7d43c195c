// The trade map page in the real binary on a 1920 x 1080 screen, over the trade scenario: the
// adviser's fourth key opens it on the map picture with the cities' markers.
#include <gtest/gtest.h>

#include "map_run.h"
#include "screen_driver.h"

namespace {
using vm_e2e::Map_Run;
using vm_e2e::Map_Run_Setup;
using vm_e2e::Picture;
using vm_e2e::picture_fill;
using vm_e2e::Rgb;
using vm_e2e::shows;

// The adviser window stands at (485, 172) at this size and its page at (16, 96) inside it; the
// map picture lies at (10, 10) on the page, so a point p of the picture is at p + (511, 278).
constexpr int map_x = 511;
constexpr int map_y = 278;
// The cities' places on the picture (the base set's city records).
constexpr int harbourtown_x = map_x + 470;
constexpr int harbourtown_y = map_y + 150;
constexpr int hilltop_x = map_x + 100;
constexpr int hilltop_y = map_y + 190;
}  // namespace

TEST(Trade_Map_Run, the_fourth_key_opens_the_map_with_the_cities_markers) {
  Map_Run game("base::mission.scenario.trade", Map_Run_Setup{.warp = "", .vars = {}});
  if (game.server_.display().empty()) GTEST_SKIP() << "no X server";
  ASSERT_TRUE(game.at_play()) << game.run_.errors();

  const Rgb map_colour = vm_e2e::content_picture_fill("base", "gfx/world/trade_map.png");
  const Rgb trade = picture_fill("adva_marker_trade_inactive");
  const Rgb no_trade = picture_fill("adva_marker_no_trade_inactive");
  ASSERT_TRUE(game.key("F4"));
  // Harbourtown trades from the start; Hilltop waits for its offer. The picture shows in the
  // corner away from the cities, their labels and the filter panel.
  EXPECT_TRUE(game.wait(15.0,
                        [&](const Picture& s) {
                          return shows(s, map_x + 40, map_y + 40, map_colour) &&
                                 shows(s, harbourtown_x, harbourtown_y, trade) &&
                                 shows(s, hilltop_x, hilltop_y, no_trade);
                        }))
      << "the trade map with its markers: " << game.screen_.keep();
  game.stop();
}
