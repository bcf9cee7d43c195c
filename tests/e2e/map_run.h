// A game of one mission map in preview on its own 1920 x 1080 screen, driven as a player would:
// its notices closed with a click on their button, keys sent over the map.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include "game_run.h"
#include "screen_driver.h"
#include "support/test_home.h"

namespace vm_e2e {

// A game of one mission map in preview on its own screen, its notices closed as a player would.
class Map_Run {
 public:
  explicit Map_Run(const std::string& mission, const std::string& warp = "2")
      : server_({}, "1920x1080x24"),
        screen_(server_.display()),
        home_({"v_windowed 1", "v_resolution 1920x1080", "v_audio_master 0", "v_skip_intro 1", "v_loading_wait 0",
               "v_warp " + warp}),
        run_(home_, {"-preview_map", mission, "city"}, server_.display()) {}

  bool started() {
    return !server_.display().empty() && run_.wait_for_line_starting("<WARNING> Loading time: ") >= 0 && screen_.park();
  }
  // A screenshot with no notice over the map: each notice met is closed first.
  Picture clear_shot() {
    for (int tries = 0; tries < 40 && run_.running(); ++tries) {
      Picture shot = screen_.screenshot();
      if (!shot.valid()) continue;
      if (!shows(shot, notice_x, notice_y, notice_colour)) return shot;
      click_notice_button(screen_, shot);
      screen_.park();
      screen_.poll(2.0, [](const Picture& s) { return !shows(s, notice_x, notice_y, notice_colour); });
    }
    return {};
  }
  // Polls with every notice closed until the test holds or the time is up.
  bool wait(double seconds, const std::function<bool(const Picture&)>& test) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline && run_.running()) {
      const Picture shot = clear_shot();
      if (shot.valid() && test(shot)) return true;
    }
    return false;
  }
  bool key(const std::string& name) { return screen_.key(1920 / 2, 1080 / 2, name) && screen_.park(); }
  void stop() {
    run_.send_signal(SIGTERM);
    EXPECT_EQ(run_.finish(), 0) << run_.errors();
    EXPECT_EQ(run_.errors().find("Assertion triggered"), std::string::npos) << run_.errors();
  }

  Own_X_Server server_;
  Screen_Driver screen_;
  Game_Home home_;
  Game_Run run_;
};

}  // namespace vm_e2e
