// A run followed step by step through its log: each line is waited for after the one before, and an
// event panel that opens meanwhile is answered with its first button, as a player reads it and goes
// on (the panel stops the game until then).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "game_run.h"
#include "screen_driver.h"

namespace vm_e2e {

// Answers the event panel over the map, if one shows, and puts the pointer back to rest.
inline void answer_panels(Screen_Driver& screen, const std::function<bool()>& rest) {
  const Picture shot = screen.screenshot();
  if (shot.valid() && shows(shot, notice_x, notice_y, notice_colour) && click_notice_button(screen, shot)) rest();
}

// The index of the first log line from `from` on that begins with the prefix, with `from` moved
// past it; -1 when none came within the seconds. Event panels are answered while waiting.
inline int await_line(Game_Run& run, Screen_Driver& screen, size_t& from, const std::string& prefix,
                      double seconds, const std::function<bool()>& rest) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline && run.running()) {
    const int found = run.wait_for_line_starting(prefix, from, 0.5);
    if (found >= 0) {
      from = static_cast<size_t>(found) + 1;
      return found;
    }
    answer_panels(screen, rest);
  }
  return -1;
}

// Ends the game with a quit signal: it must leave cleanly and with no failed check. After a failed
// test its last lines tell where the run stood.
inline void end_run(Game_Run& run, bool failed) {
  if (failed) {
    const std::vector<std::string>& all = run.lines();
    for (size_t i = all.size() > 40 ? all.size() - 40 : 0; i < all.size(); ++i) std::cout << all[i] << '\n';
  }
  run.send_signal(SIGTERM);
  EXPECT_EQ(run.finish(), 0) << run.errors();
  EXPECT_EQ(run.errors().find("Assertion triggered"), std::string::npos) << run.errors();
}

}  // namespace vm_e2e
