// The campaign's second mission won by mouse with the real binary at 1920 x 1080: the view scrolled
// to the map's right end by the screen edge, the hamlet's huts placed from the build bar's houses
// panel, then played until the victory panel shows; its next, continue and main-menu buttons.
#include <gtest/gtest.h>

#include <string>

#include "map_run.h"
#include "menu_board.h"
#include "screen_driver.h"
#include "support/test_home.h"

namespace {
using vm_e2e::Box;
using vm_e2e::menu_board::in_frame;
using vm_e2e::menu_board::lions;
using vm_e2e::menu_board::lions_in_picture;
using vm_e2e::Map_Run;
using vm_e2e::Picture;
using vm_e2e::picture_fill;
using vm_e2e::Rgb;
using vm_e2e::shows;

constexpr int screen_w = 1920;
constexpr int screen_h = 1080;
const std::string mission = "base::mission.vl.6";

struct At {
  int x;
  int y;
};
// The scene pixel a tile is picked at: its middle.
At tile_middle(int x, int y) { return {52 * (2 * x + (y % 2) + 1), 26 * y + 26}; }
// The map is 30 x 40 tiles: its frame is lower than the screen, so the view stands at the frame's
// top (the huts of the top rows reach 78 pixels above it). It opens at the frame's left end; the
// right end leaves 1200 pixels of scene left of the screen.
constexpr At opening_view{52, -26};
constexpr At right_end_view{1200, -26};
At on_screen(At scene, At view = right_end_view) { return {scene.x - view.x, scene.y - view.y}; }
// A hut's roof, above the middle of the tile it was placed on.
At roof_of(int x, int y, At view = right_end_view) {
  const At p = on_screen(tile_middle(x, y), view);
  return {p.x, p.y - 78};
}
// The huts that fill the hamlet, along the road's east side.
constexpr At huts[] = {{15, 19}, {14, 22}, {17, 23}, {16, 26}, {19, 27}, {18, 30}, {21, 31}};

// The build bar's panel: the strip behind it and its cards' top edge.
constexpr int card_top = screen_h - 158;
constexpr At strip{1500, screen_h - 120};

// The victory panel's three buttons in a campaign (continue, next, main menu), centred at y 687
// (their labels cover the middle, so the points stand above them), a point of the
// victory picture clear of its banner and plate, and the top bar's left corner picture, which
// stays in view under the panel.
constexpr At continue_button{800, 672};
constexpr At next_button{957, 672};
constexpr At menu_button{1114, 672};
constexpr At in_picture{800, 520};
constexpr At top_corner{56, 92};

constexpr At beside_menu{500, 600};

bool victory_shows(const Picture& s) {
  const Rgb button = picture_fill("vic_button");
  const Rgb picture = vm_e2e::content_picture_fill("base", "gfx/world/victory.png");
  return shows(s, continue_button.x, continue_button.y, button) && shows(s, menu_button.x, menu_button.y, button) &&
         shows(s, next_button.x, next_button.y, button) && shows(s, in_picture.x, in_picture.y, picture) &&
         shows(s, top_corner.x, top_corner.y, picture_fill("hudt_left_corner"));
}

// From the start of the map to the victory panel, as a player would: the opening words closed,
// the view carried to the map's right end with the pointer at the screen's edge, the hut card
// chosen from the houses panel and the seven huts clicked on their tiles.
void play_to_victory(Map_Run& game) {
  ASSERT_TRUE(game.started()) << game.run_.errors();
  ASSERT_TRUE(game.screen_.poll(60.0, [](const Picture& p) {
    return shows(p, vm_e2e::notice_x, vm_e2e::notice_y, vm_e2e::notice_colour);
  })) << game.screen_.keep();
  // The roof of the hamlet's lowest hut, tile (12, 18), in the opening view at the frame's left.
  const Picture opening = game.clear_shot();
  ASSERT_TRUE(opening.valid());
  const At lowest = roof_of(12, 18, opening_view);
  const Rgb roof = opening.majority_around(lowest.x, lowest.y);

  // Two of the hamlet's huts where the right end shows them.
  const auto at_right_end = [&](const Picture& s) {
    const At a = roof_of(12, 18);
    const At b = roof_of(13, 15);
    return vm_e2e::near(s.majority_around(a.x, a.y), roof, 6) && vm_e2e::near(s.majority_around(b.x, b.y), roof, 6);
  };
  bool scrolled = false;
  for (int tries = 0; tries < 60 && !scrolled && game.run_.running(); ++tries) {
    ASSERT_TRUE(game.screen_.move(screen_w - 1, screen_h / 2));
    scrolled = game.screen_.poll(2.0, [&](const Picture& s) {
      return !shows(s, vm_e2e::notice_x, vm_e2e::notice_y, vm_e2e::notice_colour) && at_right_end(s);
    });
    if (!scrolled) game.clear_shot();
  }
  ASSERT_TRUE(scrolled) << vm_e2e::describe(roof) << " " << game.screen_.keep();
  ASSERT_TRUE(game.screen_.park());

  const Rgb card = picture_fill("hudb_card");
  const Rgb strip_colour = picture_fill("hudb_highlight_background");
  // At this speed the hamlet may fill before the last hut: the panel then takes the clicks, and it
  // may show while the hut card is chosen again.
  bool won = false;
  const auto choose_hut = [&]() {
    ASSERT_TRUE(game.key("c"));
    Box cards;
    ASSERT_TRUE(game.wait(20.0, [&](const Picture& s) {
      if (victory_shows(s)) return won = true;
      if (!shows(s, strip.x, strip.y, strip_colour)) return false;
      cards = s.ink_box({0, card_top + 2, screen_w - 1, card_top + 8}, card, 2);
      return !cards.empty();
    })) << game.screen_.keep();
    if (won) return;
    ASSERT_TRUE(game.screen_.click(cards.left + 60, card_top + 60));
    ASSERT_TRUE(game.screen_.park());
    ASSERT_TRUE(game.wait(20.0, [&](const Picture& s) { return !shows(s, strip.x, strip.y, strip_colour); }))
        << game.screen_.keep();
  };
  choose_hut();
  for (const At& hut : huts) {
    SCOPED_TRACE(std::to_string(hut.x) + ", " + std::to_string(hut.y));
    const At tile = on_screen(tile_middle(hut.x, hut.y));
    const At top = roof_of(hut.x, hut.y);
    bool built = false;
    for (int tries = 0; tries < 3 && !built && !won; ++tries) {
      // A notice over the map would take the click.
      const Picture before = game.clear_shot();
      ASSERT_TRUE(before.valid());
      won = victory_shows(before);
      if (won) break;
      ASSERT_TRUE(game.screen_.click(tile.x, tile.y));
      ASSERT_TRUE(game.screen_.park());
      built = game.wait(5.0, [&](const Picture& s) {
        won = victory_shows(s);
        return won || vm_e2e::near(s.majority_around(top.x, top.y), roof, 6);
      });
      if (!built) choose_hut();
    }
    if (won) break;
    ASSERT_TRUE(built) << game.screen_.keep();
  }
  if (!won) ASSERT_TRUE(game.key("Escape"));  // drops the hut tool

  EXPECT_TRUE(won || game.wait(600.0, victory_shows)) << game.screen_.keep();
}
}  // namespace

// The campaign's second mission: its next button opens the briefing of the third, the bread town.
TEST(Victory_Panel, a_mission_won_by_hand_leads_to_the_next_one_and_is_noted) {
  Map_Run game(mission, "6");
  play_to_victory(game);
  if (HasFatalFailure()) return game.stop();
  ASSERT_TRUE(game.screen_.click(next_button.x, next_button.y));
  ASSERT_TRUE(game.screen_.park());
  const Rgb next_map = vm_e2e::content_picture_fill("base", "gfx/world/map_vl.2.png");
  const Rgb lions_diamond = vm_e2e::interface_picture("ms_lions").at(lions_in_picture.x, lions_in_picture.y);
  EXPECT_TRUE(game.screen_.poll(60.0, [&](const Picture& s) {
    return shows(s, lions.x, lions.y, lions_diamond) && shows(s, in_frame.x, in_frame.y, next_map);
  })) << game.screen_.keep();
  const std::string progress = game.home_.config() + "save/progress/missions.zpf";
  game.stop();
  EXPECT_NE(vm_test::read_file(progress).find(mission), std::string::npos);
}

TEST(Victory_Panel, continue_brings_the_top_bar_back) {
  Map_Run game(mission, "6");
  play_to_victory(game);
  if (HasFatalFailure()) return game.stop();
  ASSERT_TRUE(game.screen_.click(continue_button.x, continue_button.y));
  ASSERT_TRUE(game.screen_.park());
  EXPECT_TRUE(game.wait(30.0, [](const Picture& s) {
    return shows(s, top_corner.x, top_corner.y, picture_fill("hudt_left_corner")) &&
           !shows(s, next_button.x, next_button.y, picture_fill("vic_button"));
  })) << game.screen_.keep();
  game.stop();
}

TEST(Victory_Panel, main_menu_leaves_the_map_for_the_main_menu) {
  Map_Run game(mission, "6");
  play_to_victory(game);
  if (HasFatalFailure()) return game.stop();
  ASSERT_TRUE(game.screen_.click(menu_button.x, menu_button.y));
  ASSERT_TRUE(game.screen_.park());
  EXPECT_TRUE(game.screen_.poll(60.0, [](const Picture& s) {
    return shows(s, beside_menu.x, beside_menu.y, picture_fill("main_background"));
  })) << game.screen_.keep();
  game.stop();
}
