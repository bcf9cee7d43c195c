// The baked garden with the real binary on its own X server: the lawn and terrace floors, the
// fountain, both colour overlays and the banner show in their placeholder colours, again after the
// map is turned; a quicksave, a quickload and a second quicksave give the same bytes; no error line.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "map_run.h"
#include "support/test_home.h"

namespace {
using vm_e2e::Box;
using vm_e2e::Map_Run;
using vm_e2e::Map_Run_Setup;
using vm_e2e::Picture;
using vm_e2e::Rgb;
using vm_e2e::pixels_near;

constexpr int screen_w = 1920;
constexpr int screen_h = 1080;
constexpr Box map_area{0, 80, screen_w - 1, screen_h - 160};

Rgb sprite_fill(const std::string& file) {
  const Picture p = vm_e2e::read_png(std::string(VM_SOURCE_DIR) + "/data/mods/base/" + file);
  return p.majority({p.width / 4, p.height / 4, 3 * p.width / 4, 3 * p.height / 4});
}

// A picture's fill multiplied by a palette colour, as a tinted draw shows it.
Rgb tinted(Rgb fill, Rgb tint) { return {fill.r * tint.r / 255, fill.g * tint.g / 255, fill.b * tint.b / 255}; }

struct Look {
  const char* what;
  Rgb colour;
};

// The colours the garden shows: the floors' parts, the fountain, the overlays in the two palette
// colours and the banner.
std::vector<Look> garden_looks() {
  const Rgb red{0xc0, 0x30, 0x30};
  const Rgb blue{0x30, 0x50, 0xc0};
  return {{"lawn", sprite_fill("gfx/mn/lawn_0_0.png")},
          {"terrace", sprite_fill("gfx/mn/terrace_0_0.png")},
          {"fountain", sprite_fill("gfx/mn/part_basin.png")},
          {"overlay a", tinted(sprite_fill("gfx/mn/part_colour_a.png"), red)},
          {"overlay b", tinted(sprite_fill("gfx/mn/part_colour_b.png"), blue)},
          {"banner", sprite_fill("gfx/mn/banner_0.png")}};
}

std::string missing_looks(const Picture& shot, const std::vector<Look>& looks) {
  std::string missing;
  for (const Look& look : looks)
    if (pixels_near(shot, map_area, look.colour, 3) < 12) missing += std::string(look.what) + " ";
  return missing;
}

std::vector<std::filesystem::path> quicksaves(const std::string& home) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
    if (entry.is_regular_file() && entry.path().filename().string().rfind("quicksave_", 0) == 0 &&
        entry.path().extension() == ".zsf")
      found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

bool has_error_line(const std::vector<std::string>& lines) {
  for (const auto& line : lines)
    if (line.rfind("<ERROR> ", 0) == 0) return true;
  return false;
}
}  // namespace

TEST(Garden_Scenario_Run, the_garden_shows_its_colours_turns_and_quicksaves_the_same) {
  Map_Run game("base::mission.scenario.garden", Map_Run_Setup{.warp = "", .vars = {"v_start_paused 1"}});
  ASSERT_TRUE(game.started()) << game.run_.errors();
  vm_e2e::Screen_Driver& screen = game.screen_;
  vm_e2e::Game_Run& run = game.run_;
  const std::vector<Look> looks = garden_looks();

  std::string missing = "all";
  EXPECT_TRUE(game.wait(20.0, [&](const Picture& shot) { return (missing = missing_looks(shot, looks)).empty(); }))
      << "missing: " << missing << " in " << screen.keep();

  // Turned, the garden's parts are placed again on the turned tiles in their turned pictures.
  ASSERT_TRUE(game.key("G"));
  missing = "all";
  EXPECT_TRUE(game.wait(20.0, [&](const Picture& shot) { return (missing = missing_looks(shot, looks)).empty(); }))
      << "missing after the turn: " << missing << " in " << screen.keep();

  // A quicksave, a quickload and a quicksave: the read game starts paused, so no tick comes between.
  ASSERT_TRUE(screen.key(screen_w / 2, screen_h / 2, "F5"));
  ASSERT_GE(run.wait_for_line_starting("<WARNING> Saving quicksave: "), 0);
  size_t from = run.lines().size();
  ASSERT_TRUE(screen.key(screen_w / 2, screen_h / 2, "F9"));
  ASSERT_GE(run.wait_for_line_starting("<WARNING> Loading time: ", from), 0);
  from = run.lines().size();
  ASSERT_TRUE(screen.key(screen_w / 2, screen_h / 2, "F5"));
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
