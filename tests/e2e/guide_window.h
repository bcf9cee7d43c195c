// Where the guide's window stands, read from the game's log: every place it takes is told by a
// line "Guide window at <left>,<top> to <right>,<bottom>".
#pragma once

#include <cstdio>
#include <string>

#include "game_run.h"
#include "screen_driver.h"

namespace vm_e2e {

// The place told by the last such line written so far (read until the log stays quiet for a short
// while); an empty box when no line tells one.
inline Box guide_window(Game_Run& run) {
  const std::string prefix = "Guide window at ";
  Box box;
  size_t from = 0;
  for (int found = run.wait_for_line_starting(prefix, from, 0.5); found >= 0;
       found = run.wait_for_line_starting(prefix, from, 0.5)) {
    from = static_cast<size_t>(found) + 1;
    Box read;
    if (std::sscanf(run.lines()[static_cast<size_t>(found)].c_str() + prefix.size(), "%d,%d to %d,%d", &read.left,
                    &read.top, &read.right, &read.bottom) == 4)
      box = read;
  }
  return box;
}

}  // namespace vm_e2e
