// The shrine window with the real binary on its own X server, over the water meadow: the market's
// window with its seller's card and an empty slot, a milk seller hired through the kind and goods
// pickers, a mason hired into the idle quarry at once, and the quarry stopped and restarted with
// its shield; on the valley's first map, the mill's route shown and given a checkpoint.
#include <gtest/gtest.h>

#include <functional>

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

// A job's card: its workers' background, or the other one until the job has them.
bool card_shows(Map_Run& game, int x, int y) {
  const Rgb staffed = picture_fill("card_background"), short_of_workers = picture_fill("card_background_nw");
  return game.screen_.park() &&
         game.wait(10.0, [&](const Picture& p) { return shows(p, x, y, staffed) || shows(p, x, y, short_of_workers); });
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
  EXPECT_TRUE(card_shows(game, page_x(0, card_x), page_y(card_y))) << game.screen_.keep();
  EXPECT_TRUE(appears(game, page_x(1, card_x), page_y(card_y), picture_fill("card_empty"))) << game.screen_.keep();

  // Hire: the kind picker shows the service kind first, then its goods picker, milk second.
  ASSERT_TRUE(game.screen_.click(page_x(1, 132), page_y(14)));
  EXPECT_TRUE(appears(game, page_x(1, 64), page_y(40), picture_fill("card_slot_service"))) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(page_x(1, 64), page_y(40)));
  EXPECT_TRUE(appears(game, page_x(1, 100), page_y(10), picture_fill("card_goods_selection_top")))
      << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(page_x(1, 41 + 20), page_y(24 + 20)));
  EXPECT_TRUE(card_shows(game, page_x(1, card_x), page_y(card_y))) << game.screen_.keep();

  // The quarry: production is its one kind and the mason its one definition, hired at once.
  ASSERT_TRUE(game.screen_.click(quarry_x, quarry_y));
  EXPECT_TRUE(appears(game, page_x(0, card_x), page_y(card_y), picture_fill("card_empty"))) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(page_x(0, 132), page_y(14)));
  EXPECT_TRUE(appears(game, page_x(0, 64), page_y(40), picture_fill("card_slot_production"))) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(page_x(0, 64), page_y(40)));
  EXPECT_TRUE(card_shows(game, page_x(0, card_x), page_y(card_y))) << game.screen_.keep();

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

// The mill's service job: its flag shows the route, the plus and a pick on a road tile of the
// route put a checkpoint there, and Escape drops the tool and the highlight.
TEST(Shrine_Window, the_mills_route_shows_and_takes_a_checkpoint_from_the_plus_and_a_pick) {
  Map_Run game("base::mission.vl.1");
  ASSERT_TRUE(start_paused(game)) << game.run_.errors();
  // In the opening view a tile's scene box lies 28 pixels higher on the screen: the mill's
  // picture around (1404, 554), the road tile (14, 29) centred on (1560, 752), probed above the
  // placeholder's label, and a hut's roof beside the route at (1305, 646).
  constexpr int mill_x = 1404, mill_y = 554;
  constexpr int road_x = 1560, road_y = 752 - 17;
  constexpr int hut_x = 1305, hut_y = 646;
  ASSERT_TRUE(game.screen_.click(mill_x, mill_y));
  // The city has no people yet: the card of a job without workers.
  ASSERT_TRUE(appears(game, page_x(0, card_x), page_y(card_y), picture_fill("card_background_nw")))
      << game.screen_.keep();
  const Picture before = game.clear_shot();
  ASSERT_TRUE(before.valid());
  const Rgb hut_plain = before.majority_around(hut_x, hut_y);
  const Rgb road_plain = before.majority_around(road_x, road_y);
  // The overlays are see-through: each is told by the colour it leaves on the tile.
  const auto road_turns = [&](const std::function<bool(Rgb)>& test, Rgb* seen) {
    bool held = false;
    game.screen_.park();
    const Picture shot = game.wait_shot(
        10.0, [&](const Picture& p) { return test(p.majority_around(road_x, road_y)); }, &held);
    if (held && seen) *seen = shot.majority_around(road_x, road_y);
    return held;
  };
  const auto hut_is = [&](bool plain) {
    return game.screen_.park() && game.wait(10.0, [&](const Picture& p) {
      return near(p.majority_around(hut_x, hut_y), hut_plain, 6) == plain;
    });
  };

  // The flag: the way over the road tile and the hut beside it tinted.
  Rgb path{};
  ASSERT_TRUE(game.screen_.click(page_x(0, 52 + 12), page_y(195 + 12)));
  EXPECT_TRUE(road_turns([&](Rgb c) { return !near(c, road_plain, 6); }, &path)) << game.screen_.keep();
  EXPECT_TRUE(hut_is(false)) << "a hut beside the route is tinted: " << game.screen_.keep();

  // Plus, then the road tile: the checkpoint's mark takes the way picture's place.
  ASSERT_TRUE(game.screen_.click(page_x(0, 6 + 10), page_y(204 + 10)));
  ASSERT_TRUE(game.screen_.click(road_x, road_y + 17));
  EXPECT_TRUE(road_turns([&](Rgb c) { return !near(c, path, 6) && !near(c, road_plain, 6); }, nullptr))
      << game.screen_.keep();
  // Escape drops the tool and the highlight; the flag shows the route again with the mark.
  ASSERT_TRUE(game.key("Escape"));
  EXPECT_TRUE(road_turns([&](Rgb c) { return near(c, road_plain, 6); }, nullptr)) << game.screen_.keep();
  EXPECT_TRUE(hut_is(true)) << "the hut's tint is gone: " << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(page_x(0, 52 + 12), page_y(195 + 12)));
  EXPECT_TRUE(road_turns([&](Rgb c) { return !near(c, path, 6) && !near(c, road_plain, 6); }, nullptr))
      << game.screen_.keep();
  game.stop();
}
