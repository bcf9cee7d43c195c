// The trade map page in the real binary on a 1920 x 1080 screen, over the trade scenario: the
// adviser's fourth key opens it on the map picture with the cities' markers.
#include <gtest/gtest.h>

#include <string>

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

TEST(Trade_Map_Run, paying_hilltops_offer_opens_it_and_its_route_grows) {
  Map_Run game("base::mission.scenario.trade", Map_Run_Setup{.warp = "", .vars = {}});
  if (game.server_.display().empty()) GTEST_SKIP() << "no X server";
  ASSERT_TRUE(game.at_play()) << game.run_.errors();
  ASSERT_TRUE(game.key("F4"));
  const Rgb no_trade = picture_fill("adva_marker_no_trade_inactive");
  ASSERT_TRUE(game.wait(15.0, [&](const Picture& s) { return shows(s, hilltop_x, hilltop_y, no_trade); }))
      << game.screen_.keep();

  // Hilltop's view: its goods rows, then its two offers, 10 stone (the warehouses hold 12) and
  // 40 wheat (none): one offer button in the enabled look, found in the view's list, which starts
  // at (576, 105) on the page.
  const Rgb enabled = picture_fill("adva_goods_button");
  const vm_e2e::Box list{map_x - 10 + 576, map_y - 10 + 105, map_x - 10 + 576 + 296, map_y - 10 + 105 + 530};
  vm_e2e::Box offer;
  ASSERT_TRUE(game.screen_.click(hilltop_x, hilltop_y) && game.rest());
  ASSERT_TRUE(game.wait(15.0,
                        [&](const Picture& s) {
                          offer = s.ink_box(list, enabled, 2);
                          return !offer.empty() && offer.right - offer.left > 30;
                        }))
      << "Hilltop's view with its stone offer enabled: " << game.screen_.keep();

  // Paid: the marker takes the trade pictures, shown selected, and the route grows piece by piece
  // from the home city (pieces at about (195, 370), (155, 322) and (117, 247) of the picture).
  const Rgb trade_shown = picture_fill("adva_marker_trade_active");
  // The piece is small enough that its frame outnumbers its fill: the fill is its middle pixel.
  const Rgb piece = vm_e2e::read_png(std::string(VM_SOURCE_DIR) + "/data/ui/sources/adva_bezier_piece.png").at(3, 3);
  ASSERT_TRUE(game.screen_.click((offer.left + offer.right) / 2, (offer.top + offer.bottom) / 2) && game.rest());
  EXPECT_TRUE(game.wait(
      20.0,
      [&](const Picture& s) {
        const auto near_piece = [&](int x, int y) {
          return vm_e2e::pixels_near(s, {map_x + x - 4, map_y + y - 4, map_x + x + 4, map_y + y + 4}, piece, 8) >= 4;
        };
        return shows(s, hilltop_x, hilltop_y, trade_shown) && near_piece(195, 370) && near_piece(155, 322) &&
               near_piece(117, 247);
      }))
      << "Hilltop open, its route on the map: " << game.screen_.keep();
  game.stop();
}
