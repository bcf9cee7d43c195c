// The shrine window with the real binary on its own X server, over the water meadow: the market's
// window with its seller's card and an empty slot, a milk seller hired through the kind and goods
// pickers, a mason hired into the idle quarry at once, and the quarry stopped and restarted with
// its shield; on the valley's first map, the mill's route shown and given a checkpoint; on the
// third, a wheat field built from the farm's picker on its ring.
#include <gtest/gtest.h>

#include <functional>

#include "guide_window.h"
#include "map_run.h"
#include "screen_driver.h"

namespace {
using vm_e2e::Box;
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
// The same for a button whose pictogram covers the point: its fill round the pictogram.
bool fill_appears(Map_Run& game, int x, int y, Rgb colour) {
  return game.screen_.park() && game.wait(10.0, [&](const Picture& p) { return vm_e2e::shows_fill(p, x, y, colour); });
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
// A spot of a card that no part of a card covers, and the centre of an empty slot's hire button.
constexpr int card_x = 110, card_y = 180;
constexpr int hire_x = 120, hire_y = 2;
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
  ASSERT_TRUE(game.screen_.click(page_x(1, hire_x), page_y(hire_y)));
  EXPECT_TRUE(fill_appears(game, page_x(1, 64), page_y(40), picture_fill("card_slot_service"))) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(page_x(1, 64), page_y(40)));
  EXPECT_TRUE(appears(game, page_x(1, 100), page_y(10), picture_fill("card_goods_selection_top")))
      << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(page_x(1, 41 + 20), page_y(24 + 20)));
  EXPECT_TRUE(card_shows(game, page_x(1, card_x), page_y(card_y))) << game.screen_.keep();

  // The quarry: production is its one kind and the mason its one definition, hired at once.
  ASSERT_TRUE(game.screen_.click(quarry_x, quarry_y));
  EXPECT_TRUE(appears(game, page_x(0, card_x), page_y(card_y), picture_fill("card_empty"))) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(page_x(0, hire_x), page_y(hire_y)));
  EXPECT_TRUE(fill_appears(game, page_x(0, 64), page_y(40), picture_fill("card_slot_production"))) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(page_x(0, 64), page_y(40)));
  EXPECT_TRUE(card_shows(game, page_x(0, card_x), page_y(card_y))) << game.screen_.keep();

  // The shield, 32 square, centred on the bar of two slots (306 / 2) and on its chain 42 below the
  // bar's top, stops the quarry: the active look, and the left hatch at the next frame; a second
  // click restarts it and the hatch goes.
  const int shield_x = window_x + 153, shield_y = window_y + 290 + 42;
  const int hatch_x = window_x + 11 + 5, hatch_y = window_y + 160;
  // The hatch is see-through: the window's colour at the point, under the hatch's fill and opacity.
  ASSERT_TRUE(game.screen_.park());
  const Rgb hatch = vm_e2e::veiled(game.screen_.screenshot().majority_around(hatch_x, hatch_y), "shr_hatch_left");
  EXPECT_TRUE(appears(game, hatch_x, hatch_y, hatch, false)) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(shield_x, shield_y));
  EXPECT_TRUE(appears(game, shield_x, window_y + 290 + 26 + 2 + 12, picture_fill("shr_shield_active")))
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
  // In the opening view a tile's scene box lies 28 pixels higher on the screen, and the view has
  // risen above the map's top by the top bar's depth (48), so that the top rows show below the
  // bar: the mill's picture around (1404, 554 + 48), the road tile (14, 29) centred on
  // (1560, 752 + 48), probed above the placeholder's label, and a hut's roof beside the route at
  // (1305, 646 + 48).
  constexpr int below_bar = 48;
  constexpr int mill_x = 1404, mill_y = 554 + below_bar;
  constexpr int road_x = 1560, road_y = 752 + below_bar - 17;
  constexpr int hut_x = 1305, hut_y = 646 + below_bar;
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

namespace {
// The guide's continue button is the one plain brown box drawn inside its balloon, which stands
// where the game's log says.
constexpr Rgb guide_button{120, 90, 50};

// The adviser's tab n (1 to 6) shows its selected picture: the tabs stand 74 apart from x 504,
// y 220 to 279, and the guide's balloon steps aside from the open adviser.
bool tab_selected(Map_Run& game, int tab, bool yes = true) {
  const int x = 504 + 74 * (tab - 1) + 20;
  const Rgb selected = picture_fill("adv_tab_" + std::to_string(tab) + "_s");
  return game.screen_.park() && game.wait(15.0, [&](const Picture& p) { return shows(p, x, 250, selected) == yes; });
}

// The third valley map up, its opening notice closed, its guide walked through (the trade map,
// the city page and the statistics page from their keys, the last key again to park the adviser,
// then the closing page's continue button), and paused with Space.
bool start_past_the_guide(Map_Run& game) {
  if (!game.started()) return false;
  if (!game.screen_.poll(
          60.0, [](const Picture& p) { return shows(p, vm_e2e::notice_x, vm_e2e::notice_y, vm_e2e::notice_colour); }))
    return false;
  if (!game.clear_shot().valid()) return false;
  for (const auto& [key, tab] : {std::pair{"F4", 4}, {"F2", 2}, {"F3", 3}}) {
    if (!game.key(key)) return false;
    EXPECT_TRUE(tab_selected(game, tab)) << key << ": " << game.screen_.keep();
  }
  if (!game.key("F3")) return false;
  EXPECT_TRUE(tab_selected(game, 3, false)) << "the adviser parked: " << game.screen_.keep();
  const Box guide_area = vm_e2e::guide_window(game.run_);
  EXPECT_FALSE(guide_area.empty()) << "the log tells where the guide's balloon stands";
  Box button;
  const bool shown = game.wait(15.0, [&](const Picture& p) {
    button = p.ink_box(guide_area, guide_button, 2);
    return !button.empty() && button.right - button.left > 100;
  });
  EXPECT_TRUE(shown) << "the guide's continue button: " << game.screen_.keep();
  if (!shown) return false;
  if (!game.screen_.click((button.left + button.right) / 2, (button.top + button.bottom) / 2)) return false;
  EXPECT_TRUE(game.screen_.park() &&
              game.wait(10.0, [&](const Picture& p) { return p.ink_box(guide_area, guide_button, 2).empty(); }))
      << "the guide closes its last page: " << game.screen_.keep();
  if (!game.key("space")) return false;
  // The pause banner's left end, low in the middle of the screen.
  return game.wait(10.0, [](const Picture& p) { return shows(p, 852, 880, picture_fill("hudp_background")); });
}
}  // namespace

// The farm's agro button opens the picker of its one field kind; the entry gives the build tool
// for wheat fields, and a click on a free tile of the farm's ring builds one there.
TEST(Shrine_Window, the_farms_picker_builds_a_wheat_field_on_its_ring) {
  Map_Run game("base::mission.vl.3");
  ASSERT_TRUE(start_past_the_guide(game)) << game.run_.errors() << game.screen_.keep();
  // In the opening view (the map's own, centred on tile (36, 20)) tile (x, y) is centred on
  // (104 x + 52 (y odd) - 2784, 26 y - 28): the farm's picture around (740, 190), its first field
  // (34, 14) at (752, 336) and the free ring tile (33, 14) beside it at (648, 336), probed below
  // the placeholder's label.
  constexpr int farm_x = 740, farm_y = 190;
  constexpr int tile_x = 648, tile_y = 336 + 14;
  ASSERT_TRUE(game.screen_.click(farm_x, farm_y));
  ASSERT_TRUE(appears(game, page_x(0, card_x), page_y(card_y), picture_fill("card_background_nw")))
      << game.screen_.keep();
  const Picture before = game.clear_shot();
  ASSERT_TRUE(before.valid());
  const Rgb grass = before.majority_around(tile_x, tile_y);

  // The agro button, 40 square at (28, 22) of the bottom bar, opens the picker over the bar; its
  // one entry is the wheat field's build icon, a disc of about 18 pixels.
  ASSERT_TRUE(game.screen_.click(window_x + 28 + 20, window_y + 290 + 22 + 20));
  const Box picker_area{window_x - 10, window_y + 200, window_x + 450, window_y + 340};
  const Rgb entry_icon = vm_e2e::content_picture_fill("base", "gfx/ui/build_field.png");
  Box entry;
  EXPECT_TRUE(game.screen_.park() &&
              game.wait(10.0,
                        [&](const Picture& p) {
                          const Box top = p.ink_box(picker_area, picture_fill("agro_selection_1"), 2);
                          if (top.empty()) return false;
                          entry = p.ink_box({top.left, top.top, top.left + 100, top.top + 80}, entry_icon, 2);
                          return !entry.empty() && entry.right - entry.left > 12;
                        }))
      << "the picker with its wheat field entry: " << game.screen_.keep();
  ASSERT_FALSE(entry.empty());
  ASSERT_TRUE(game.screen_.click((entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2));

  // The picker goes and the build tool's ring lies over the tile, still grass under it.
  Rgb ring{};
  EXPECT_TRUE(game.screen_.park() &&
              game.wait(10.0,
                        [&](const Picture& p) {
                          ring = p.majority_around(tile_x, tile_y);
                          return p.ink_box(picker_area, picture_fill("agro_selection_1"), 2).empty() &&
                                 !near(ring, grass, 6);
                        }))
      << "the build tool's ring over the tile: " << game.screen_.keep();

  // A click plants the field, however quick: on a loaded machine its press and release may both be
  // handled before the timer's first report of the held button. Once Escape has dropped the tool
  // and its ring, the field's own colour shows.
  ASSERT_TRUE(game.screen_.click(tile_x, tile_y - 14));
  ASSERT_TRUE(game.key("Escape"));
  const Rgb dry = vm_e2e::content_picture_fill("base", "gfx/build/field_droughty.png");
  const Rgb watered = vm_e2e::content_picture_fill("base", "gfx/build/field_watered.png");
  EXPECT_TRUE(
      game.screen_.park() &&
      game.wait(10.0,
                [&](const Picture& p) { return shows(p, tile_x, tile_y, dry) || shows(p, tile_x, tile_y, watered); }))
      << "the field's own colour on the tile: " << game.screen_.keep();
  game.stop();
}
