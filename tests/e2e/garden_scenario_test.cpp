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
#include "quicksave_round.h"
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

Rgb sprite_fill(const std::string& file) { return vm_e2e::content_picture_fill("base", file); }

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

}  // namespace

TEST(Garden_Scenario_Run, the_garden_shows_its_colours_turns_and_quicksaves_the_same) {
  Map_Run game("base::mission.scenario.garden", Map_Run_Setup{.warp = "", .vars = {"v_start_paused 1"}});
  ASSERT_TRUE(game.started()) << game.run_.errors();
  vm_e2e::Screen_Driver& screen = game.screen_;
  const std::vector<Look> looks = garden_looks();

  std::string missing = "all";
  EXPECT_TRUE(game.wait(20.0, [&](const Picture& shot) { return (missing = missing_looks(shot, looks)).empty(); }))
      << "missing: " << missing << " in " << screen.keep();

  // Turned, the garden's parts are placed again on the turned tiles in their turned pictures.
  ASSERT_TRUE(game.key("G"));
  missing = "all";
  EXPECT_TRUE(game.wait(20.0, [&](const Picture& shot) { return (missing = missing_looks(shot, looks)).empty(); }))
      << "missing after the turn: " << missing << " in " << screen.keep();

  ASSERT_NO_FATAL_FAILURE(vm_e2e::quicksave_round(game));
}
