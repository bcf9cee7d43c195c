// The escape menu, the goods picker and the population bar with the real binary on its own X
// server at 1920 x 1080, driven as a player would: the menu over the map and what its buttons
// do, a goods chosen in the picker that a quicksave keeps, and the bar's form kept in vars.ini.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "map_run.h"
#include "screen_driver.h"
#include "support/test_home.h"

namespace {
using vm_e2e::Box;
using vm_e2e::Game_Run;
using vm_e2e::Map_Run;
using vm_e2e::Picture;
using vm_e2e::picture_fill;
using vm_e2e::Rgb;
using vm_e2e::shows;

constexpr const char* mission = "base::mission.scenario.depot";

// A point of the map beside the menu's panel, the bar's corner and a point of the main menu's
// background beside its rows.
struct At {
  int x, y;
};
constexpr At in_panel{vm_e2e::esc_panel_x, vm_e2e::esc_panel_y};
constexpr At beside_panel{700, 540};
constexpr At top_corner{vm_e2e::bar_corner_x, vm_e2e::bar_corner_y};
constexpr At beside_menu{500, 600};
constexpr At button(int i) { return {vm_e2e::esc_button_x, vm_e2e::esc_button_y(i)}; }

// Opens the menu over a map at play; false when it does not show. The colour the map showed
// beside the panel goes into ground.
bool open_menu(Map_Run& game, Rgb* ground = nullptr) {
  if (ground) *ground = game.clear_shot().majority_around(beside_panel.x, beside_panel.y);
  return game.open_esc_menu();
}
}  // namespace

TEST(Escape_Menu_Run, it_stands_over_the_map_and_return_brings_the_bar_back_then_main_menu_leaves) {
  Map_Run game(mission);
  ASSERT_TRUE(game.at_play()) << game.run_.errors() << game.screen_.keep();
  Rgb ground;
  ASSERT_TRUE(open_menu(game, &ground)) << game.screen_.keep();
  const Picture menu = game.screen_.screenshot();
  EXPECT_TRUE(vm_e2e::near(menu.majority_around(beside_panel.x, beside_panel.y), ground, 8))
      << "the blocker lets the map show: " << vm_e2e::describe(ground) << " " << game.screen_.keep();
  EXPECT_FALSE(shows(menu, top_corner.x, top_corner.y, picture_fill("hudt_left_corner"))) << "the bar is parked";

  ASSERT_TRUE(game.screen_.click(button(7).x, button(7).y) && game.rest());
  EXPECT_TRUE(game.screen_.poll(10.0, [](const Picture& s) {
    return shows(s, top_corner.x, top_corner.y, picture_fill("hudt_left_corner")) &&
           !shows(s, in_panel.x, in_panel.y, picture_fill("popup_background_e"));
  })) << game.screen_.keep();

  ASSERT_TRUE(open_menu(game)) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(button(5).x, button(5).y) && game.rest());
  EXPECT_TRUE(game.screen_.poll(20.0, [](const Picture& s) {
    return shows(s, beside_menu.x, beside_menu.y, picture_fill("main_background"));
  })) << game.screen_.keep();
  game.stop();
}

TEST(Escape_Menu_Run, exit_ends_the_game_with_its_settings_written) {
  Map_Run game(mission);
  ASSERT_TRUE(game.at_play()) << game.run_.errors() << game.screen_.keep();
  ASSERT_TRUE(open_menu(game)) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(button(6).x, button(6).y));
  EXPECT_EQ(game.run_.finish(), 0) << game.run_.errors();
  EXPECT_EQ(game.run_.errors().find("Assertion triggered"), std::string::npos) << game.run_.errors();
  EXPECT_TRUE(vm_test::file_exists(game.home_.config() + "vars.ini"));
}

TEST(Escape_Menu_Run, a_goods_chosen_in_the_picker_stands_in_the_header_after_a_quickload) {
  Map_Run game(mission);
  ASSERT_TRUE(game.at_play()) << game.run_.errors() << game.screen_.keep();
  ASSERT_TRUE(game.key("grave"));
  // The picker drops below the bar: its first row's arrow is the leftmost up arrow on row 68.
  const Rgb arrow = picture_fill("hudt_small_arrow_up");
  Picture open;
  ASSERT_TRUE(game.screen_.poll(10.0, [&](const Picture& s) {
    open = s;
    return !s.ink_box({0, 64, 1919, 72}, arrow, 2).empty();
  })) << game.screen_.keep();
  const Box arrows = open.ink_box({0, 64, 1919, 72}, arrow, 2);
  // The first row's icon stands left of its count, 72 left of the arrow.
  const Rgb icon = open.majority_around(arrows.left - 72 + 17, 68, 2);
  ASSERT_TRUE(game.screen_.click(arrows.left + 4, 68) && game.rest());
  const auto header_shows_icon = [&](const Picture& s) { return !s.ink_box({600, 4, 1320, 30}, icon, 2).empty(); };
  ASSERT_TRUE(game.screen_.poll(10.0, header_shows_icon)) << vm_e2e::describe(icon) << " " << game.screen_.keep();

  ASSERT_TRUE(game.key("F5"));
  ASSERT_GE(game.run_.wait_for_line_starting("<WARNING> Saving quicksave: "), 0);
  game.stop();

  Game_Run again(game.home_, {"-quickload"}, game.server_.display());
  ASSERT_GE(again.wait_for_line_starting("<WARNING> Loading time: "), 0)
      << again.errors() << ::testing::PrintToString(again.lines());
  ASSERT_TRUE(game.screen_.park());
  ASSERT_TRUE(vm_e2e::loading_gone(game.screen_)) << game.screen_.keep();
  EXPECT_TRUE(game.screen_.poll(20.0, header_shows_icon)) << game.screen_.keep();
  again.send_signal(SIGTERM);
  EXPECT_EQ(again.finish(), 0) << again.errors();
}

TEST(Escape_Menu_Run, the_population_bar_form_is_kept_in_the_settings) {
  Map_Run game(mission);
  ASSERT_TRUE(game.at_play()) << game.run_.errors() << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(1231, 44) && game.rest());
  EXPECT_TRUE(game.screen_.poll(10.0, [](const Picture& s) {
    return shows(s, 1022 + 2 * 146 + 20 + 10, 44, picture_fill("hudt_population_button_up"));
  })) << game.screen_.keep();
  game.stop();
  const std::string vars = vm_test::read_file(game.home_.config() + "vars.ini");
  EXPECT_NE(vars.find("v_population_bar 1"), std::string::npos) << vars;
}
