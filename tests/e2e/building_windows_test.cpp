// The building windows with the real binary on its own X server: the house window opens at its
// remembered place, closes by a second click on its house or a right click on itself, and opens
// where the lock let a drag move it; the port window's trade switch, plus button and range, and the
// warehouse window's caravan button.
#include <gtest/gtest.h>

#include <string>

#include "map_run.h"
#include "screen_driver.h"

namespace {
using vm_e2e::Box;
using vm_e2e::Map_Run;
using vm_e2e::Picture;
using vm_e2e::picture_fill;
using vm_e2e::Rgb;
using vm_e2e::shows;
using vm_e2e::pixels_changed;

// The fill of a picture of the base set.
Rgb set_fill(const std::string& file) {
  const Picture p = vm_e2e::read_png(std::string(VM_SOURCE_DIR) + "/data/mods/base/" + file);
  return p.majority({p.width / 4, p.height / 4, 3 * p.width / 4, 3 * p.height / 4});
}

// The map up, its opening notice closed with a click on its button, then paused with Space.
bool start_paused(Map_Run& game) {
  if (!game.started()) return false;
  if (!game.screen_.poll(
          60.0, [](const Picture& p) { return shows(p, vm_e2e::notice_x, vm_e2e::notice_y, vm_e2e::notice_colour); }))
    return false;
  return game.clear_shot().valid() && game.key("space");
}

// Polls, closing any notice met, until the colour holds round the point, or until it no longer
// does.
bool appears(Map_Run& game, int x, int y, Rgb colour) {
  return game.screen_.park() && game.wait(10.0, [&](const Picture& p) { return shows(p, x, y, colour); });
}
// Polls until a window covers the point (its colour there differs from the bare map's), or until
// none does.
bool covered(Map_Run& game, const Picture& bare, int x, int y, bool yes = true) {
  return game.screen_.park() && game.wait(10.0, [&](const Picture& p) {
    return !vm_e2e::near(p.majority_around(x, y), bare.majority_around(x, y), 6) == yes;
  });
}

// A point of the house window's body beside its goods headers, from the window's corner.
constexpr int body_x = 600, body_y = 128;
}  // namespace

TEST(Building_Windows, the_house_window_opens_at_its_place_closes_and_follows_the_lock) {
  Map_Run game("base::mission.vl.6");
  ASSERT_TRUE(start_paused(game)) << game.run_.errors();
  const Rgb row = picture_fill("house_row");
  const Rgb shield = set_fill("gfx/ui/shield_hut.png");
  const Rgb wheat = set_fill("gfx/goods/wheat_shadow.png");
  const Picture bare = game.clear_shot();
  ASSERT_TRUE(bare.valid());
  // The house at tile (12, 18), the lowest of the hamlet in the opening view.
  constexpr int house_x = 1246, house_y = 470;
  const auto at = [](int corner) { return corner + body_x; };
  const auto at_y = [](int corner) { return corner + body_y; };

  // At (150, 150): the hut's shield from (416, 170), the current level's row background, the
  // wheat the next level needs from (212, 326).
  ASSERT_TRUE(game.screen_.click(house_x, house_y));
  EXPECT_TRUE(covered(game, bare, at(150), at_y(150))) << game.screen_.keep();
  EXPECT_TRUE(appears(game, 416 + 16, 170 + 16, shield)) << game.screen_.keep();
  EXPECT_TRUE(appears(game, 161 + 40, 288 + 12, row)) << game.screen_.keep();
  EXPECT_TRUE(appears(game, 212 + 6, 326 + 10, wheat)) << game.screen_.keep();

  // A second click on the house closes the window; a right click on the window does too.
  ASSERT_TRUE(game.screen_.click(house_x, house_y));
  EXPECT_TRUE(covered(game, bare, at(150), at_y(150), false)) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(house_x, house_y));
  ASSERT_TRUE(covered(game, bare, at(150), at_y(150))) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.right_click(at(150), at_y(150)));
  EXPECT_TRUE(covered(game, bare, at(150), at_y(150), false)) << game.screen_.keep();

  // A new map starts locked: a dragged window moves the remembered place.
  ASSERT_TRUE(game.screen_.click(house_x, house_y));
  ASSERT_TRUE(covered(game, bare, at(150), at_y(150)));
  ASSERT_TRUE(game.screen_.drag(at(150), at_y(150), at(250), at_y(210)));
  ASSERT_TRUE(covered(game, bare, at(250), at_y(210))) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.right_click(at(250), at_y(210)));
  ASSERT_TRUE(covered(game, bare, at(250), at_y(210), false)) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(house_x, house_y));
  EXPECT_TRUE(covered(game, bare, at(250), at_y(210))) << game.screen_.keep();
  EXPECT_TRUE(covered(game, bare, 160, 160, false)) << game.screen_.keep();

  // Unlocked, a drag moves only the window: the next one opens at the earlier place.
  ASSERT_TRUE(game.screen_.click(250 - 3 + 14, 210 - 3 + 14));
  EXPECT_TRUE(appears(game, 250 - 3 + 14, 210 - 3 + 14, picture_fill("popup_lock_inactive"))) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.drag(at(250), at_y(210), at(350), at_y(260)));
  ASSERT_TRUE(covered(game, bare, at(350), at_y(260))) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.right_click(at(350), at_y(260)));
  ASSERT_TRUE(covered(game, bare, at(350), at_y(260), false)) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(house_x, house_y));
  EXPECT_TRUE(covered(game, bare, at(250), at_y(210))) << game.screen_.keep();
  EXPECT_TRUE(covered(game, bare, 260, 220)) << game.screen_.keep();
  game.stop();
}

TEST(Building_Windows, the_port_and_warehouse_windows_switch_trade_widen_show_the_range_and_cycle_caravans) {
  Map_Run game("base::mission.scenario.harbour");
  ASSERT_TRUE(start_paused(game)) << game.run_.errors();
  constexpr int quay_x = 1116, quay_y = 303;
  constexpr int store_x = 805, store_y = 470;
  const Picture bare = game.clear_shot();
  ASSERT_TRUE(bare.valid());

  // Six goods in two columns of three rows: stone, the fifth, is the second row of the second
  // column, its switch at (187 + 223, 75 + 37) in the window.
  ASSERT_TRUE(game.screen_.click(quay_x, quay_y));
  ASSERT_TRUE(covered(game, bare, 150 + 30, 150 + 28)) << game.screen_.keep();
  const int switch_x = 150 + 410 + 10, switch_y = 150 + 112 + 10;
  EXPECT_TRUE(appears(game, switch_x, switch_y, picture_fill("port_check_inactive"))) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(switch_x, switch_y));
  EXPECT_TRUE(appears(game, switch_x, switch_y, picture_fill("port_check_active"))) << game.screen_.keep();

  // Plus reopens the window one column wider: 3 · 223 + 15 = 684 pixels.
  const int wide_x = 150 + 684 - 40;
  EXPECT_TRUE(covered(game, bare, wide_x, 150 + 28, false)) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(150 + 440 + 10, 150 + 36 + 10));
  EXPECT_TRUE(covered(game, bare, wide_x, 150 + 28)) << game.screen_.keep();

  // The range: its button at (684 / 2 + 18, 219 - 62); the outline round the quay, the warehouse
  // tinted.
  const Picture hidden = game.clear_shot();
  ASSERT_TRUE(game.screen_.click(150 + 360 + 18, 150 + 157 + 18));
  EXPECT_TRUE(game.screen_.park() && game.wait(10.0, [&](const Picture& p) {
    return pixels_changed(hidden, p, {quay_x - 300, quay_y - 200, quay_x + 300, quay_y + 200}) > 500 &&
           !(p.majority_around(store_x, store_y, 4) == hidden.majority_around(store_x, store_y, 4));
  })) << game.screen_.keep();

  // The warehouse window's first caravan button steps none, export, import and back.
  ASSERT_TRUE(game.screen_.right_click(150 + 30, 150 + 28));
  ASSERT_TRUE(covered(game, bare, wide_x, 150 + 28, false)) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(store_x, store_y));
  ASSERT_TRUE(covered(game, bare, 150 + 30, 150 + 28)) << game.screen_.keep();
  const int caravan_x = 150 + 258 + 12, caravan_y = 150 + 69 + 12;
  EXPECT_TRUE(appears(game, caravan_x, caravan_y, picture_fill("ware_caravan_none"))) << game.screen_.keep();
  for (const char* look : {"ware_caravan_export", "ware_caravan_import", "ware_caravan_none"}) {
    SCOPED_TRACE(look);
    ASSERT_TRUE(game.screen_.click(caravan_x, caravan_y));
    EXPECT_TRUE(appears(game, caravan_x, caravan_y, picture_fill(look))) << game.screen_.keep();
  }
  game.stop();
}
