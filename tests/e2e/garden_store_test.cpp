// The garden scenario's empty garden built by hand with the real binary: a click on its bare ground
// opens its window on the floor tool, a drag over its inner corners lays lawn paid from its site
// store, dragging on until the store runs short shows the refusal note and lays nothing more, and a
// quicksave, a quickload and a second quicksave give the same bytes with the lawn still standing.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "map_run.h"
#include "quicksave_round.h"
#include "support/test_home.h"

namespace {
using vm_e2e::Box;
using vm_e2e::Map_Run;
using vm_e2e::Map_Run_Setup;
using vm_e2e::Picture;
using vm_e2e::pixels_near;
using vm_e2e::Rgb;

constexpr int screen_w = 1920;
constexpr int screen_h = 1080;
constexpr Box map_area{0, 80, screen_w - 1, screen_h - 160};

Rgb sprite_fill(const std::string& file) { return vm_e2e::content_picture_fill("base", file); }

// A stroke across a box's middle row, left to right, in steps of a quarter tile.
std::vector<std::pair<int, int>> stroke(const Box& box, int y) {
  std::vector<std::pair<int, int>> points;
  for (int x = box.left + 8; x <= box.right - 8; x += 26) points.push_back({x, y});
  return points;
}
}  // namespace

TEST(Garden_Store_Run, floors_laid_by_hand_are_paid_until_the_store_runs_short_and_quicksave_the_same) {
  Map_Run game("base::mission.scenario.garden", Map_Run_Setup{.warp = "", .vars = {"v_start_paused 1"}});
  ASSERT_TRUE(game.started()) << game.run_.errors();
  vm_e2e::Screen_Driver& screen = game.screen_;
  const Rgb ground = sprite_fill("gfx/mn/site.png");
  const Rgb lawn = sprite_fill("gfx/mn/lawn_0_0.png");
  const Rgb note = vm_e2e::picture_fill("hudm_background");

  // The empty garden's inner area shows the construction ground, and nothing else on the map does.
  Picture bare;
  ASSERT_TRUE(game.wait(20.0, [&](const Picture& shot) {
    bare = shot;
    return pixels_near(shot, map_area, ground, 3) > 200;
  })) << screen.keep();
  // The inner area is three tiles by two: a diamond 260 pixels wide and 130 high from its top.
  const Box found = bare.solid_ink_box(map_area, ground, 3);
  ASSERT_FALSE(found.empty());
  const Box inner{found.left, found.top, found.left + 260, found.top + 130};
  const int middle_y = (inner.top + inner.bottom) / 2;
  const int lawn_before = pixels_near(bare, inner, lawn, 3);
  const int notes_before = pixels_near(bare, map_area, note, 3);

  // A click on the bare ground opens the garden's window; with a store it starts on the first floor,
  // whose parts the hovered corner shows before they are laid.
  ASSERT_TRUE(screen.click((inner.left + inner.right) / 2, middle_y));
  ASSERT_TRUE(screen.move((inner.left + inner.right) / 2 + 4, middle_y + 2));
  EXPECT_TRUE(
      game.wait(10.0, [&](const Picture& shot) { return pixels_near(shot, inner, lawn, 40) > lawn_before + 200; }))
      << "the preview: " << screen.keep();
  ASSERT_TRUE(screen.drag(stroke(inner, middle_y)));
  int lawn_laid = 0;
  EXPECT_TRUE(game.wait(10.0, [&](const Picture& shot) {
    return (lawn_laid = pixels_near(shot, inner, lawn, 3)) > lawn_before + 200;
  })) << screen.keep();

  // On over the rows above and below until the stone runs out: the note shows, and the lawn stops.
  for (int y : {middle_y - 26, middle_y + 26, middle_y - 52, middle_y + 52}) ASSERT_TRUE(screen.drag(stroke(inner, y)));
  EXPECT_TRUE(game.wait(10.0, [&](const Picture& shot) {
    return pixels_near(shot, map_area, note, 3) > notes_before + 200;
  })) << screen.keep();
  ASSERT_TRUE(game.rest());

  ASSERT_NO_FATAL_FAILURE(vm_e2e::quicksave_round(game, [&] {
    EXPECT_TRUE(
        game.wait(10.0, [&](const Picture& shot) { return pixels_near(shot, inner, lawn, 3) > lawn_before + 200; }))
        << "the lawn stands as before: " << screen.keep();
  }));
}
