// A quicksave, a quickload and a second quicksave over a paused map with the real binary, and the
// checks the runs that use it share: no error line, and both saves the same bytes past the header.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "map_run.h"
#include "support/test_home.h"

namespace vm_e2e {

// The quicksaves below the home folder, oldest name first.
inline std::vector<std::filesystem::path> quicksaves(const std::string& home) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
    if (entry.is_regular_file() && entry.path().filename().string().rfind("quicksave_", 0) == 0 &&
        entry.path().extension() == ".zsf")
      found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

// F5, F9 and F5 again, then the run stopped. The read game starts paused, so no tick comes between
// the saves; `after_load` looks at the map read back. Call it under ASSERT_NO_FATAL_FAILURE.
inline void quicksave_round(Map_Run& game, const std::function<void()>& after_load = {}) {
  Screen_Driver& screen = game.screen_;
  Game_Run& run = game.run_;
  ASSERT_TRUE(screen.key(1920 / 2, 1080 / 2, "F5"));
  ASSERT_GE(run.wait_for_line_starting("<WARNING> Saving quicksave: "), 0);
  size_t from = run.lines().size();
  ASSERT_TRUE(screen.key(1920 / 2, 1080 / 2, "F9"));
  ASSERT_GE(run.wait_for_line_starting("<WARNING> Loading time: ", from), 0);
  if (after_load) after_load();
  from = run.lines().size();
  ASSERT_TRUE(screen.key(1920 / 2, 1080 / 2, "F5"));
  ASSERT_GE(run.wait_for_line_starting("<WARNING> Saving quicksave: ", from), 0);
  run.send_signal(SIGTERM);
  ASSERT_EQ(run.finish(), 0) << run.errors();
  EXPECT_FALSE(has_error_line(run.lines())) << ::testing::PrintToString(run.lines());
  EXPECT_EQ(run.errors().find("Assertion triggered"), std::string::npos) << run.errors();

  const std::vector<std::filesystem::path> saves = quicksaves(game.home_.path);
  ASSERT_EQ(saves.size(), 2u) << ::testing::PrintToString(run.lines());
  const std::string first = vm_test::read_file(saves[0].string());
  const std::string second = vm_test::read_file(saves[1].string());
  // The save time in the header differs; the rest does not.
  ASSERT_GT(vm_test::save_header_size(first), 0u);
  ASSERT_EQ(first.size(), second.size());
  const size_t differs = vm_test::save_difference(first, second);
  EXPECT_EQ(differs, first.size()) << "the saves differ from byte " << differs << " of " << first.size();
}

}  // namespace vm_e2e
