// The monument window with the real binary: in the editor a click on the garden opens its window,
// whose top panel, section frames and selected buttons show in their placeholder colours; a colour
// slot opens its swatch panel and a chosen swatch closes it; the undo and redo keys reach the
// window; no error line.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "map_run.h"

namespace {
using vm_e2e::Box;
using vm_e2e::Map_Run;
using vm_e2e::Map_Run_Setup;
using vm_e2e::Picture;
using vm_e2e::picture_fill;
using vm_e2e::pixels_near;
using vm_e2e::Rgb;

constexpr int screen_w = 1920;
constexpr int screen_h = 1080;
constexpr Box whole{0, 0, screen_w - 1, screen_h - 1};
constexpr Box map_area{0, 80, screen_w - 1, screen_h - 160};

bool has_error_line(const std::vector<std::string>& lines) {
  for (const auto& line : lines)
    if (line.rfind("<ERROR> ", 0) == 0) return true;
  return false;
}
}  // namespace

TEST(Monument_Window_Run, a_click_on_the_garden_opens_its_window_with_its_panels_and_buttons) {
  Map_Run game("base::mission.scenario.garden",
               Map_Run_Setup{.mode = "-edit_map", .warp = "", .vars = {"v_editor_mn_free 1"}});
  ASSERT_TRUE(game.started()) << game.run_.errors();
  vm_e2e::Screen_Driver& screen = game.screen_;
  vm_e2e::Game_Run& run = game.run_;
  const Rgb lawn = vm_e2e::content_picture_fill("base", "gfx/mn/lawn_0_0.png");

  Box garden;
  ASSERT_TRUE(game.wait(20.0, [&](const Picture& shot) {
    garden = shot.ink_box(map_area, lawn, 3);
    return !garden.empty() && pixels_near(shot, map_area, lawn, 3) > 40;
  })) << screen.keep();
  screen.click((garden.left + garden.right) / 2, (garden.top + garden.bottom) / 2);
  game.rest();

  // The top panel's background, a section's title bar, a selected frame and a tool button.
  struct Look {
    const char* what;
    Rgb colour;
  };
  const Look looks[] = {{"top panel", picture_fill("mn_top_bg")},
                        {"section", picture_fill("mn_section")},
                        {"selected frame", picture_fill("mn_frame_a")},
                        {"finish background", picture_fill("mn_finish_background")}};
  std::string missing = "all";
  EXPECT_TRUE(game.wait(20.0,
                        [&](const Picture& shot) {
                          missing.clear();
                          for (const Look& look : looks)
                            if (pixels_near(shot, whole, look.colour, 2) < 20) missing += std::string(look.what) + " ";
                          return missing.empty();
                        }))
      << "missing: " << missing << " in " << screen.keep();

  // A colour slot opens its swatch panel; a swatch chosen closes it again.
  const Rgb slot_frame = picture_fill("mn_frame_tr_i");
  // The shadow lies over each swatch of the panel.
  const Rgb swatch_frame = picture_fill("mn_color_shadow");
  Box slot;
  ASSERT_TRUE(game.wait(10.0, [&](const Picture& shot) {
    slot = shot.ink_box(whole, slot_frame, 2);
    return !slot.empty();
  })) << screen.keep();
  screen.click(slot.left + 3, slot.top + 3);
  game.rest();
  Box panel;
  EXPECT_TRUE(game.wait(10.0,
                        [&](const Picture& shot) {
                          panel = shot.ink_box(whole, swatch_frame, 2);
                          return !panel.empty();
                        }))
      << "no swatch panel in " << screen.keep();
  if (!panel.empty()) {
    screen.click(panel.left + 2, panel.top + 2);
    game.rest();
    EXPECT_TRUE(game.wait(10.0, [&](const Picture& shot) { return pixels_near(shot, whole, swatch_frame, 2) == 0; }))
        << "the panel stays open in " << screen.keep();
  }

  // The history keys reach the window: nothing to undo or redo yet, and nothing breaks.
  ASSERT_TRUE(game.key("ctrl+z"));
  ASSERT_TRUE(game.key("ctrl+y"));
  run.send_signal(SIGTERM);
  ASSERT_EQ(run.finish(), 0) << run.errors();
  EXPECT_FALSE(has_error_line(run.lines())) << ::testing::PrintToString(run.lines());
  EXPECT_EQ(run.errors().find("Assertion triggered"), std::string::npos) << run.errors();
}
