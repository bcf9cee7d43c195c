// The save and load screens with the real binary on its own X server at 1920 x 1080, driven as a
// player would: a game saved under a typed name over a running map, then loaded in a new run from
// the main menu through the waiting loading screen.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "core/build_constants.h"
#include "data/z_file_device.h"
#include "data/z_stream.h"
#include "map_run.h"
#include "screen_driver.h"
#include "support/test_home.h"

namespace {
using vm_e2e::Game_Run;
using vm_e2e::Map_Run;
using vm_e2e::Picture;
using vm_e2e::picture_fill;
using vm_e2e::screen_deadline;
using vm_e2e::shows;

constexpr const char* mission = "base::mission.scenario.depot";

// The screens' 900-wide board is centred: its corner stands at x 510, its top picture 80 high.
// The name field is centred on (450, H - 266) of the board, the main button on (450, H - 196),
// and the first row of the list starts at (73 + 53, 222 + 16) with its mission line 25 lower.
struct At {
  int x, y;
};
constexpr At board_top{530, 40};
constexpr At name_field{960, 1080 - 266};
constexpr At main_button{960, 1080 - 196};
constexpr At main_button_face{875, 1080 - 196 - 16};
constexpr At first_row{510 + 126 + 60, 238 + 25 + 9};
// Where the main menu's and the loading screen's backgrounds show beside everything else, and
// the main menu's Load row.
constexpr At beside_menu{500, 600};
constexpr At load_row{960, 380};
// The loading screen's prompt stands centred 2 px above its bar, whose top is 170 px above the
// bottom.
constexpr vm_e2e::Box prompt_area{960 - 400, 908 - 30, 960 + 400, 908 + 30};

bool board_shows(const Picture& s) { return shows(s, board_top.x, board_top.y, picture_fill("ls_board_top")); }

// Every error line of a run, for a failure message; empty when there is none.
std::string error_lines(const Game_Run& run) {
  std::string out;
  for (const std::string& line : run.lines())
    if (line.rfind("<ERROR>", 0) == 0) out += line + "\n";
  return out;
}

// How many loading screens of a run have ended (each logs its time as it goes).
int loading_ends(const Game_Run& run) {
  int n = 0;
  for (const std::string& line : run.lines()) n += line.rfind("<WARNING> Loading time: ", 0) == 0 ? 1 : 0;
  return n;
}

// Reads a little header field of a save the way the game writes it.
int int_at(const std::string& bytes, size_t at) {
  return at + 4 <= bytes.size() ? Z_Stream::decode_int(bytes.data() + at) : -1;
}
}  // namespace

TEST(Save_Load_Run, a_game_saved_under_a_typed_name_loads_from_the_main_menu) {
  Map_Run game(mission);
  ASSERT_TRUE(game.at_play()) << game.run_.errors() << game.screen_.keep();
  ASSERT_TRUE(game.open_esc_menu()) << game.screen_.keep();
  ASSERT_TRUE(game.screen_.click(vm_e2e::esc_button_x, vm_e2e::esc_button_y(vm_e2e::esc_save)) && game.rest());
  ASSERT_TRUE(game.screen_.poll(screen_deadline, board_shows)) << game.screen_.keep();

  ASSERT_TRUE(game.screen_.click(name_field.x, name_field.y));
  ASSERT_TRUE(game.screen_.type("game_1"));
  ASSERT_TRUE(game.screen_.click(main_button.x, main_button.y) && game.rest());
  const std::string saved = "<WARNING> Save file [game_1] for mission [base::mission.scenario.depot] saved.";
  ASSERT_TRUE(game.run_.wait_for_line(saved)) << game.run_.errors() << game.screen_.keep();

  const std::string bytes = vm_test::read_file(game.home_.config() + "save/game_1.zsf");
  // The header: the map record's version, then the game's version as a counted string.
  const std::string version = build::game_version;
  EXPECT_EQ(int_at(bytes, 0), supported_map_version);
  EXPECT_EQ(int_at(bytes, 4), static_cast<int>(version.size()));
  EXPECT_EQ(bytes.substr(8, version.size()), version);

  // Escape leaves the screen for the map, whose escape menu is still open below it.
  ASSERT_TRUE(game.key("Escape"));
  EXPECT_TRUE(game.screen_.poll(screen_deadline, [](const Picture& s) {
    return vm_e2e::esc_menu_shows(s) && !board_shows(s);
  })) << game.screen_.keep();
  EXPECT_EQ(error_lines(game.run_), "");
  game.stop();

  // The next run waits on its loading screen for a key or a click.
  const std::string vars_path = game.home_.config() + "vars.ini";
  std::string vars = vm_test::read_file(vars_path);
  const size_t wait = vars.find("\nv_loading_wait 0\n");
  ASSERT_NE(wait, std::string::npos) << vars;
  vars.replace(wait, 18, "\nv_loading_wait 1\n");
  vm_test::write_file(vars_path, vars);

  vm_e2e::Screen_Driver& screen = game.screen_;
  Game_Run again(game.home_, {}, game.server_.display());
  ASSERT_GE(again.wait_for_line_starting("<WARNING> Loading time: "), 0) << again.errors();
  ASSERT_TRUE(screen.park());
  ASSERT_TRUE(screen.poll(screen_deadline, [](const Picture& s) {
    return shows(s, beside_menu.x, beside_menu.y, picture_fill("main_background"));
  })) << screen.keep();
  ASSERT_TRUE(screen.click(load_row.x, load_row.y) && screen.park());
  ASSERT_TRUE(screen.poll(screen_deadline, board_shows)) << screen.keep();

  // Choosing the row wakes the Load button.
  ASSERT_TRUE(screen.click(first_row.x, first_row.y) && screen.park());
  ASSERT_TRUE(screen.poll(screen_deadline, [](const Picture& s) {
    return shows(s, main_button_face.x, main_button_face.y, picture_fill("ls_lions_button"));
  })) << screen.keep();
  ASSERT_TRUE(screen.click(main_button.x, main_button.y) && screen.park());
  // The loading screen asks for a key only once the map is loaded: input given before is dropped.
  // Its prompt stands where "Loading..." stood, in the same style, and is much wider.
  const vm_e2e::Style_Source prompt = vm_e2e::style_source("menu_loading");
  ASSERT_FALSE(prompt.colours.empty());
  ASSERT_TRUE(screen.poll(screen_deadline, [&](const Picture& s) {
    const vm_e2e::Box ink = s.ink_box(prompt_area, prompt.colours[0], 24);
    return shows(s, beside_menu.x, beside_menu.y, picture_fill("loading_background")) && !ink.empty() &&
           ink.right - ink.left > 200;
  })) << screen.keep();

  ASSERT_TRUE(screen.click(960, 540) && screen.park());
  EXPECT_TRUE(screen.poll(screen_deadline, vm_e2e::bar_shows)) << screen.keep();
  again.send_signal(SIGTERM);
  EXPECT_EQ(again.finish(), 0) << again.errors();
  // The click ended the mission's loading screen after the main menu's.
  EXPECT_GT(loading_ends(again), 1);
  EXPECT_EQ(error_lines(again), "");
}
