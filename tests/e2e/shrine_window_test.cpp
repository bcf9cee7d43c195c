// The shrine window with the real binary on its own X server, over the water meadow: the market's
// window with its seller's card and an empty slot, a milk seller hired through the kind and goods
// pickers, a mason hired into the idle quarry at once, and the quarry stopped and restarted with
// its shield.
#include <gtest/gtest.h>

#include "map_run.h"
#include "screen_driver.h"

namespace {
using vm_e2e::Map_Run;
using vm_e2e::Picture;
using vm_e2e::picture_fill;
using vm_e2e::Rgb;
using vm_e2e::shows;

// The map up, its opening notice closed with a click on its button, then paused with Space.
bool start_paused(Map_Run& game) {
  if (!game.started()) return false;
  if (!game.screen_.poll(
          60.0, [](const Picture& p) { return shows(p, vm_e2e::notice_x, vm_e2e::notice_y, vm_e2e::notice_colour); }))
    return false;
  return game.clear_shot().valid() && game.key("space");
}

// Polls with the pointer parked until the colour holds round the point, or until it no longer does.
bool appears(Map_Run& game, int x, int y, Rgb colour, bool yes = true) {
  return game.screen_.park() && game.wait(10.0, [&](const Picture& p) { return shows(p, x, y, colour) == yes; });
}

// The window opens at (150, 150); its pages start at x 27 and 159, y 45.
constexpr int window_x = 150, window_y = 150;
int page_x(int page, int x) { return window_x + 27 + 132 * page + x; }
int page_y(int y) { return window_y + 45 + y; }
// A spot of a card that no part of a card covers, and the centres of its buttons.
constexpr int card_x = 110, card_y = 180;
}  // namespace

TEST(Shrine_Window, the_market_hires_a_milk_seller_and_the_quarry_a_mason_and_stops) {
  Map_Run game("base::mission.scenario.irrigation");
  ASSERT_TRUE(start_paused(game)) << game.run_.errors();
  // The market at tile (7, 11) and the quarry at (12, 20) in the opening view.
  constexpr int market_x = 778, market_y = 250;
  constexpr int quarry_x = 1253, quarry_y = 475;

  // The market: the ornament of the bottom bar (from y 294 of the window, under the ribbon's
  // first 20 pixels), the seller's card and the empty slot.
  ASSERT_TRUE(game.screen_.click(market_x, market_y));
  EXPECT_TRUE(appears(game, window_x + 70, window_y + 294 + 62, picture_fill("shr_ornt_middle")))
      << game.screen_.keep();
  EXPECT_TRUE(appears(game, page_x(0, card_x), page_y(card_y), picture_fill("card_background"))) << game.screen_.keep();
  EXPECT_TRUE(appears(game, page_x(1, card_x), page_y(card_y), picture_fill("card_empty"))) << game.screen_.keep();

  // Hire: the kind picker shows the service kind first, then its goods picker, milk second.
  ASSERT_TRUE(game.screen_.click(page_x(1, 132), page_y(14)));
  EXPECT_TRUE(appears(game, page_x(1, 64), page_y(40), picture_fill("card_slot_service"))) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(page_x(1, 64), page_y(40)));
  EXPECT_TRUE(appears(game, page_x(1, 100), page_y(10), picture_fill("card_goods_selection_top")))
      << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(page_x(1, 41 + 20), page_y(24 + 20)));
  EXPECT_TRUE(appears(game, page_x(1, card_x), page_y(card_y), picture_fill("card_background"))) << game.screen_.keep();

  // The quarry: production is its one kind and the mason its one definition, hired at once.
  ASSERT_TRUE(game.screen_.click(quarry_x, quarry_y));
  EXPECT_TRUE(appears(game, page_x(0, card_x), page_y(card_y), picture_fill("card_empty"))) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(page_x(0, 132), page_y(14)));
  EXPECT_TRUE(appears(game, page_x(0, 64), page_y(40), picture_fill("card_slot_production"))) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(page_x(0, 64), page_y(40)));
  EXPECT_TRUE(appears(game, page_x(0, card_x), page_y(card_y), picture_fill("card_background"))) << game.screen_.keep();

  // The shield, centred on the bar of two slots (306 / 2), stops the quarry: the active look, and
  // the left hatch at the next frame; a second click restarts it and the hatch goes.
  const int shield_x = window_x + 153, shield_y = window_y + 290 + 15;
  const int hatch_x = window_x + 11 + 5, hatch_y = window_y + 160;
  const Rgb hatch = picture_fill("shr_hatch_left");
  EXPECT_TRUE(appears(game, hatch_x, hatch_y, hatch, false)) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(shield_x, shield_y));
  EXPECT_TRUE(appears(game, shield_x, window_y + 290 + 2 + 12, picture_fill("shr_shield_active")))
      << game.screen_.keep();
  EXPECT_TRUE(appears(game, hatch_x, hatch_y, hatch)) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(shield_x, shield_y));
  EXPECT_TRUE(appears(game, hatch_x, hatch_y, hatch, false)) << game.screen_.keep();
  game.stop();
}
