// A game of one mission map on its own 1920 x 1080 screen, driven as a player would: its notices
// closed with a click on their button, keys sent over the map.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game_run.h"
#include "screen_driver.h"
#include "support/test_home.h"

namespace vm_e2e {

// The escape menu on a 1920 x 1080 screen at scale 1: its panel spans (810, 290) to (1110, 790)
// and its buttons' labels are centred at x 960 and y 370 + 48 i. The panel's point stands beside
// the buttons and inside the placeholder's frame, which the stretching widens to 37 pixels.
constexpr int esc_panel_x = 870;
constexpr int esc_panel_y = 540;
enum Esc_Button { esc_save = 2, esc_load = 3, esc_settings = 4, esc_main_menu = 5, esc_exit = 6, esc_return = 7 };
constexpr int esc_button_x = 960;
constexpr int esc_button_y(int button) { return 370 + 48 * button; }
inline bool esc_menu_shows(const Picture& shot) {
  return shows(shot, esc_panel_x, esc_panel_y, picture_fill("popup_background_e"));
}
// The top bar's left corner, which shows while the bar is at play and no screen covers it.
constexpr int bar_corner_x = 56;
constexpr int bar_corner_y = 92;
inline bool bar_shows(const Picture& shot) {
  return shows(shot, bar_corner_x, bar_corner_y, picture_fill("hudt_left_corner"));
}

// How a run differs from a preview at double speed: the map opened another way, the game's own
// speed, more settings, or the pointer kept somewhere else between the steps.
struct Map_Run_Setup {
  std::string mode = "-preview_map";
  // Empty: no speed setting.
  std::string warp = "2";
  std::vector<std::string> vars;
  // Where the pointer rests between steps; below 0 it is parked as the screen driver does.
  int rest_x = -1;
  int rest_y = -1;
  // The game runs on a copy of the data folder, which its saved maps and exported plans may change.
  bool own_data = false;
};

// A game of one mission map on its own screen, its notices closed as a player would.
class Map_Run {
 public:
  explicit Map_Run(const std::string& mission, const std::string& warp = "2")
      : Map_Run(mission, Map_Run_Setup{.warp = warp}) {}
  Map_Run(const std::string& mission, const Map_Run_Setup& setup)
      : setup_(setup),
        server_({}, "1920x1080x24"),
        screen_(server_.display()),
        home_(home_of(setup)),
        run_(home_, {setup.mode, mission, "city"}, server_.display()) {}

  bool started() {
    return !server_.display().empty() && run_.wait_for_line_starting("<WARNING> Loading time: ") >= 0 && rest() &&
           loading_gone(screen_);
  }
  // Waits for the map's opening notice and closes it: the map is then at play, and keys reach it
  // rather than the notice.
  bool at_play() {
    if (!started()) return false;
    if (!screen_.poll(60.0, [](const Picture& p) { return shows(p, notice_x, notice_y, notice_colour); })) return false;
    return clear_shot().valid();
  }
  // Opens the escape menu over a map at play; false when the bar was not showing or the menu did
  // not open.
  bool open_esc_menu() {
    const Picture before = clear_shot();
    if (!before.valid() || !bar_shows(before)) return false;
    return key("Escape") && screen_.poll(10.0, esc_menu_shows);
  }
  // The pointer back where it rests between steps, off the map's edges and the screens tested.
  bool rest() { return setup_.rest_x < 0 ? screen_.park() : screen_.move(setup_.rest_x, setup_.rest_y); }
  // A screenshot with no notice over the map: each notice met is closed first.
  Picture clear_shot() {
    for (int tries = 0; tries < 40 && run_.running(); ++tries) {
      Picture shot = screen_.screenshot();
      if (!shot.valid()) continue;
      if (!shows(shot, notice_x, notice_y, notice_colour)) return shot;
      click_notice_button(screen_, shot);
      rest();
      screen_.poll(2.0, [](const Picture& s) { return !shows(s, notice_x, notice_y, notice_colour); });
    }
    return {};
  }
  // Polls with every notice closed until the test holds or the time is up; the last shot taken,
  // and in held whether the test held on it.
  Picture wait_shot(double seconds, const std::function<bool(const Picture&)>& test, bool* held = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Picture shot;
    if (held) *held = false;
    while (std::chrono::steady_clock::now() < deadline && run_.running()) {
      shot = clear_shot();
      if (shot.valid() && test(shot)) {
        if (held) *held = true;
        break;
      }
    }
    return shot;
  }
  bool wait(double seconds, const std::function<bool(const Picture&)>& test) {
    bool held = false;
    wait_shot(seconds, test, &held);
    return held;
  }
  bool key(const std::string& name) { return screen_.key(1920 / 2, 1080 / 2, name) && rest(); }
  // The data folder the game reads, ending with "/": the copy when the run has its own.
  std::string data_folder() const {
    return setup_.own_data ? home_.path + "/install/data/" : std::string(VM_SOURCE_DIR) + "/data/";
  }
  // The console's input line and a point of its output, at its start-up place.
  static constexpr int console_input_x = 200;
  static constexpr int console_input_y = 913;
  static constexpr int console_output_y = 500;
  // A command typed into the console's input line (the console shown with v_console 1, at its
  // start-up place), then a click on its output, so the keys reach the map again. The index of
  // the first output line after the command.
  size_t console(const std::string& command) {
    const size_t from = run_.lines().size();
    activate_console();
    screen_.type(command);
    screen_.key(console_input_x, console_input_y, "Return");
    screen_.click(console_input_x, console_output_y);
    rest();
    return from;
  }
  // Clicks the console's input line and waits until it shows itself active: the pointer first rests
  // on the line until it lights up as hovered (the console takes a click only after a frame has seen
  // the pointer over it; before, the click reaches the map), then the click shows the text cursor (a
  // few pixels; the line keeps its hovered colour). Keys typed before that reach the map, where
  // letters move the camera and turn the map. False when no cursor showed.
  bool activate_console() {
    const Box line{8, console_input_y - 8, 320, console_input_y + 8};
    const Picture idle = screen_.screenshot();
    screen_.move(console_input_x, console_input_y);
    screen_.poll(2.0, [&](const Picture& shot) { return pixels_changed(idle, shot, line) > 100; });
    const Picture hovered = screen_.screenshot();
    screen_.click(console_input_x, console_input_y);
    return screen_.poll(5.0, [&](const Picture& shot) { return pixels_changed(hovered, shot, line) >= 5; });
  }
  void stop() {
    run_.send_signal(SIGTERM);
    EXPECT_EQ(run_.finish(), 0) << run_.errors();
    EXPECT_EQ(run_.errors().find("Assertion triggered"), std::string::npos) << run_.errors();
  }

  Map_Run_Setup setup_;
  Own_X_Server server_;
  Screen_Driver screen_;
  Game_Home home_;
  Game_Run run_;

 private:

  static Game_Home home_of(const Map_Run_Setup& setup) {
    Game_Home home(vars_of(setup));
    if (setup.own_data) {
      // The binary stays where it is built; the game finds its data at "../../data" from here.
      const std::filesystem::path root = std::filesystem::path(home.path) / "install";
      std::filesystem::create_directories(root / "build" / "bin");
      std::filesystem::copy(std::filesystem::path(VM_SOURCE_DIR) / "data", root / "data",
                            std::filesystem::copy_options::recursive);
      home.working_folder = (root / "build" / "bin").string();
    }
    return home;
  }
  static std::vector<std::string> vars_of(const Map_Run_Setup& setup) {
    std::vector<std::string> vars = {"v_windowed 1", "v_resolution 1920x1080", "v_audio_master 0", "v_skip_intro 1",
                                     "v_loading_wait 0"};
    if (!setup.warp.empty()) vars.push_back("v_warp " + setup.warp);
    vars.insert(vars.end(), setup.vars.begin(), setup.vars.end());
    return vars;
  }
};

}  // namespace vm_e2e

namespace vm_e2e {
// Types the command into the console, once its input line is active, until the game echoes it, at
// most `tries` times; then a click on the output gives the keys back to the map (unless the command
// hid the console). When no cursor showed, the last try types all the same. The index of the echo
// line, or -1.
inline int console_echoed(Map_Run& game, const std::string& command, int tries = 3) {
  for (int t = 0; t < tries; ++t) {
    const size_t from = game.run_.lines().size();
    if (!game.activate_console() && t + 1 < tries) continue;
    game.screen_.type(command);
    game.screen_.key(Map_Run::console_input_x, Map_Run::console_input_y, "Return");
    const int echo = game.run_.wait_for_line_starting("<WARNING> > " + command, from, 20.0);
    if (command != "v_console 0") game.screen_.click(Map_Run::console_input_x, Map_Run::console_output_y);
    game.rest();
    if (echo >= 0) return echo;
  }
  return -1;
}
}  // namespace vm_e2e
