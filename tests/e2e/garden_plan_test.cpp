// The garden started from its plan, with the real binary in the editor on its own X server: the
// lawn rises, a full turn of the map midway lets the plan go on, and the finished garden shows its
// banner and unlocks its two achievements in the platform's file; no error line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "map_run.h"
#include "support/test_home.h"

namespace {
using vm_e2e::Box;
using vm_e2e::Map_Run;
using vm_e2e::Map_Run_Setup;
using vm_e2e::Picture;
using vm_e2e::Rgb;

constexpr Box map_area{0, 80, 1919, 1080 - 160};

Rgb sprite_fill(const std::string& file) {
  const Picture p = vm_e2e::read_png(std::string(VM_SOURCE_DIR) + "/data/mods/base/" + file);
  return p.majority({p.width / 4, p.height / 4, 3 * p.width / 4, 3 * p.height / 4});
}

bool shows(const Picture& shot, Rgb colour) { return vm_e2e::pixels_near(shot, map_area, colour, 3) >= 12; }

// The platform stand-in's achievements file, wherever the home's documents folder is.
std::string achievements(const std::string& home) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
    if (entry.is_regular_file() && entry.path().filename() == "platform_stats.ini")
      return vm_test::read_file(entry.path().string());
  return {};
}
}  // namespace

TEST(Garden_Plan_Run, the_garden_rises_from_its_plan_and_finishes_with_its_achievements) {
  Map_Run game("base::mission.scenario.garden_plan",
               Map_Run_Setup{.mode = "-edit_map", .warp = "4", .vars = {"v_editor_mn_free 1"}});
  ASSERT_TRUE(game.started()) << game.run_.errors();
  const Rgb lawn = sprite_fill("gfx/mn/lawn_0_0.png");
  const Rgb banner = sprite_fill("gfx/mn/banner_0.png");

  // The first floors show.
  EXPECT_TRUE(game.wait(60.0, [&](const Picture& shot) { return shows(shot, lawn); })) << game.screen_.keep();

  // A full turn midway: the plan is read again at each quarter and goes on.
  for (int turn = 0; turn < 4; ++turn) ASSERT_TRUE(game.key("G"));

  std::string file;
  EXPECT_TRUE(game.wait(120.0, [&](const Picture&) {
    file = achievements(game.home_.path);
    return file.find("architect") != std::string::npos && file.find("one_of_the_seven") != std::string::npos;
  })) << file;
  EXPECT_TRUE(game.wait(20.0, [&](const Picture& shot) { return shows(shot, lawn) && shows(shot, banner); }))
      << game.screen_.keep();

  game.stop();
  for (const auto& line : game.run_.lines()) EXPECT_NE(line.rfind("<ERROR> ", 0), 0u) << line;
}
