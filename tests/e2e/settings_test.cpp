// The settings board as a player uses it: the real binary on its own X server at 1920 x 1080,
// clicks at the centres of the board's pictures, keys through XTEST, and the settings files the
// game writes at its exit.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "game_run.h"
#include "map_run.h"
#include "screen_driver.h"
#include "support/test_home.h"

namespace {
using vm_e2e::Game_Home;
using vm_e2e::Game_Run;
using vm_e2e::Own_X_Server;
using vm_e2e::Picture;
using vm_e2e::Rgb;
using vm_e2e::Screen_Driver;
using vm_e2e::screen_deadline;
using vm_e2e::shows;

// The board's corner on a 1920 x 1080 screen at scale 1.
constexpr int board_x = 330;
constexpr int board_y = 150;
// Where the main menu's background shows beside its rows.
constexpr int beside_x = 500;
constexpr int beside_y = 600;

// Board points of the controls this file clicks: a picture's left edge or corner from the layout,
// plus half its placeholder size.
struct Point {
  int x;
  int y;
};
constexpr Point save_button{board_x + 563 + 80, board_y + 658 + 20};
constexpr Point cancel_button{board_x + 740 + 80, board_y + 658 + 20};
// The controls list starts at (84, 162); the walker size is the first row under the first section
// header (y 54), the language the last row of that section (y 262), the windowed box the second
// row of the video section (y 368). Two labels of the first section ("Hide the ground under
// buildings" and "Keep them in cloud storage") are too long for the room before their check box and
// wrap onto a second line, each moving the rows below it down by 20.
constexpr int wrapped_labels = 2 * 20;
constexpr Point walker_right_arrow{board_x + 84 + 474 + 12, board_y + 162 + 54};
constexpr Point language_right_arrow{board_x + 84 + 474 + 12, board_y + 162 + 262 + wrapped_labels};
constexpr Point windowed_box{board_x + 84 + 286 + 12, board_y + 162 + 368 + wrapped_labels};
// The key list starts at (670, 196); pause is the first row of the third heading (y 256).
constexpr Point pause_primary{board_x + 670 + 306 + 48, board_y + 196 + 256};

std::vector<std::string> settings() {
  return {"v_windowed 1", "v_resolution 1920x1080", "v_audio_master 0", "v_skip_intro 1"};
}

class Settings_Board : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start"; }

  void start(const Game_Home& home, const std::vector<std::string>& args = {}) {
    run_ = std::make_unique<Game_Run>(home, args, server_.display());
  }
  bool main_menu_shows() {
    return screen_.park() &&
           screen_.poll(screen_deadline, [&](const Picture& s) { return shows(s, beside_x, beside_y, background_); });
  }
  void wait_for_menu() {
    ASSERT_GE(run_->wait_for_line_starting("<WARNING> Loading time: "), 0) << run_->errors();
    ASSERT_TRUE(main_menu_shows()) << screen_.keep();
  }
  // Opens the settings from the main menu and waits for the board and its Save button.
  void open_settings() {
    ASSERT_TRUE(screen_.click(960, 460));
    ASSERT_TRUE(screen_.park());
    ASSERT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
      return shows(s, board_x + 10, board_y + 10, board_) &&
             shows(s, save_button.x - 70, save_button.y - 14, vm_e2e::picture_fill("set_button"));
    })) << screen_.keep();
  }
  void click(Point p) { ASSERT_TRUE(screen_.click(p.x, p.y)); }
  // Exits from the main menu and returns the settings files.
  void exit_game(std::string& vars, std::string& controls, const Game_Home& home) {
    ASSERT_TRUE(screen_.click(960, 500));
    ASSERT_EQ(run_->finish(), 0) << run_->errors();
    vars = vm_test::read_file(home.config() + "vars.ini");
    controls = vm_test::read_file(home.config() + "controls.ini");
  }

  Own_X_Server server_{{}, "1920x1080x24"};
  Screen_Driver screen_{server_.display()};
  std::unique_ptr<Game_Run> run_;
  const Rgb background_ = vm_e2e::picture_fill("main_background");
  const Rgb board_ = vm_e2e::picture_fill("mbo_board");
};

}  // namespace

TEST_F(Settings_Board, a_walker_size_and_a_key_saved_reach_the_files_at_exit) {
  Game_Home home(settings());
  start(home);
  wait_for_menu();

  open_settings();
  click(walker_right_arrow);
  // The installation has two languages, so the next one after English is the other.
  click(language_right_arrow);
  click(save_button);
  ASSERT_TRUE(main_menu_shows()) << screen_.keep();

  open_settings();
  click(pause_primary);
  ASSERT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
    return shows(s, pause_primary.x - 40, pause_primary.y - 8, vm_e2e::picture_fill("set_key_active"));
  })) << screen_.keep();
  ASSERT_TRUE(screen_.key(pause_primary.x, pause_primary.y, "p"));
  ASSERT_TRUE(screen_.park());  // off the button, which shows its idle look again
  ASSERT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
    return shows(s, pause_primary.x - 40, pause_primary.y - 8, vm_e2e::picture_fill("set_key_inactive"));
  })) << screen_.keep();
  click(save_button);
  ASSERT_TRUE(main_menu_shows()) << screen_.keep();

  std::string vars, controls;
  exit_game(vars, controls, home);
  EXPECT_NE(vars.find("\nv_walker_size big\n"), std::string::npos) << vars;
  EXPECT_NE(vars.find("\nv_lang deutsch\n"), std::string::npos) << vars;
  EXPECT_NE(controls.find("pause \"P\"\n"), std::string::npos) << controls;
  EXPECT_NE(controls.find("pause S \"Space\"\n"), std::string::npos) << controls;
}

TEST_F(Settings_Board, cancel_puts_the_values_back) {
  Game_Home home(settings());
  start(home);
  wait_for_menu();

  open_settings();
  click(windowed_box);
  ASSERT_TRUE(screen_.park());
  ASSERT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
    return shows(s, windowed_box.x - 8, windowed_box.y - 8, vm_e2e::picture_fill("set_check_inactive"));
  })) << screen_.keep();
  click(walker_right_arrow);
  click(cancel_button);
  ASSERT_TRUE(main_menu_shows()) << screen_.keep();

  std::string vars, controls;
  exit_game(vars, controls, home);
  EXPECT_NE(vars.find("\nv_windowed 1\n"), std::string::npos) << vars;
  EXPECT_NE(vars.find("\nv_walker_size small\n"), std::string::npos) << vars;
}

TEST_F(Settings_Board, a_quit_signal_over_the_settings_writes_the_values_from_before_them) {
  Game_Home home(settings());
  start(home);
  wait_for_menu();

  open_settings();
  click(walker_right_arrow);
  ASSERT_TRUE(screen_.park());
  ASSERT_TRUE(screen_.poll(screen_deadline,
                           [&](const Picture& s) {
                             return !s.ink_box({board_x + 330, board_y + 620, board_x + 600, board_y + 650},
                                               vm_e2e::style_source("menu_set_message").colours.at(0), 40)
                                         .empty();
                           }))
      << "the restart notice " << screen_.keep();
  run_->send_signal(SIGTERM);
  ASSERT_EQ(run_->finish(), 0) << run_->errors();
  const std::string vars = vm_test::read_file(home.config() + "vars.ini");
  EXPECT_NE(vars.find("\nv_walker_size small\n"), std::string::npos) << vars;
}

TEST_F(Settings_Board, escape_after_a_change_asks_and_no_puts_the_values_back) {
  Game_Home home(settings());
  start(home);
  wait_for_menu();

  open_settings();
  click(windowed_box);
  ASSERT_TRUE(screen_.key(960, 700, "Escape"));
  ASSERT_TRUE(screen_.park());
  // The question's two buttons stand side by side in the middle of the screen, no on the right.
  const Rgb answer = vm_e2e::picture_fill("diag_button");
  const vm_e2e::Box middle{560, 340, 1360, 740};
  ASSERT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) { return !s.ink_box(middle, answer, 2).empty(); }))
      << screen_.keep();
  const vm_e2e::Box buttons = screen_.screenshot().ink_box(middle, answer, 2);
  ASSERT_TRUE(screen_.click(buttons.right - 20, (buttons.top + buttons.bottom) / 2));
  ASSERT_TRUE(main_menu_shows()) << screen_.keep();

  std::string vars, controls;
  exit_game(vars, controls, home);
  EXPECT_NE(vars.find("\nv_windowed 1\n"), std::string::npos) << vars;
}

// Over a running map the settings come from the escape menu and go back to it.
TEST(Settings_Over_A_Map, cancel_returns_to_the_map_with_its_escape_menu_open) {
  vm_e2e::Map_Run map("base::mission.scenario.depot", vm_e2e::Map_Run_Setup{.warp = ""});
  ASSERT_TRUE(map.at_play()) << map.run_.errors() << map.screen_.keep();
  ASSERT_TRUE(map.open_esc_menu()) << map.screen_.keep();

  ASSERT_TRUE(map.screen_.click(vm_e2e::esc_button_x, vm_e2e::esc_button_y(vm_e2e::esc_settings)));
  ASSERT_TRUE(map.rest());
  const Rgb board = vm_e2e::picture_fill("mbo_board");
  ASSERT_TRUE(map.screen_.poll(screen_deadline, [&](const Picture& s) {
    return shows(s, board_x + 10, board_y + 10, board);
  })) << map.screen_.keep();

  ASSERT_TRUE(map.screen_.click(cancel_button.x, cancel_button.y));
  ASSERT_TRUE(map.rest());
  ASSERT_TRUE(map.screen_.poll(screen_deadline, [&](const Picture& s) {
    return vm_e2e::esc_menu_shows(s) && !shows(s, board_x + 10, board_y + 10, board);
  })) << map.screen_.keep();
  ASSERT_TRUE(map.screen_.click(vm_e2e::esc_button_x, vm_e2e::esc_button_y(vm_e2e::esc_return)));
  ASSERT_TRUE(map.rest());
  EXPECT_TRUE(map.screen_.poll(screen_deadline, [&](const Picture& s) {
    return !vm_e2e::esc_menu_shows(s) && vm_e2e::bar_shows(s);
  })) << map.screen_.keep();
  map.stop();
}
