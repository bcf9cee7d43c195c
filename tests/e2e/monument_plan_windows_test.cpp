// The plan, finished and site-store windows with the real binary in the editor: the garden's plan
// window offers the site store, the store placed beside the garden brings its step rows, the plan
// run to its end brings the finished window in its place, rebuild brings the monument window
// there, and the store's own window grows a column from its plus button; each window's placeholder
// colours show at their parts; no error line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "map_run.h"

namespace {
using vm_e2e::Box;
using vm_e2e::describe;
using vm_e2e::Map_Run;
using vm_e2e::Map_Run_Setup;
using vm_e2e::Picture;
using vm_e2e::picture_fill;
using vm_e2e::pixels_near;
using vm_e2e::Rgb;

constexpr Box whole{0, 0, 1919, 1079};
// The map between the top bar and the build bar; the garden stands low on it.
constexpr Box map_area{0, 80, 1919, 1030};

int middle_x(const Box& b) { return (b.left + b.right) / 2; }
int middle_y(const Box& b) { return (b.top + b.bottom) / 2; }

// Where a placeholder's fill shows on the shot (in the area); empty when it does not.
Box found(const Picture& shot, const std::string& key, const Box& area = whole) {
  return shot.ink_box(area, picture_fill(key), 2);
}
bool shown(const Picture& shot, const std::string& key, const Box& area = whole) {
  return pixels_near(shot, area, picture_fill(key), 2) > 50;
}

struct Point {
  int x;
  int y;
};

// A window's parts as placeholders at their places: each part's fill seen with its top-left corner
// at the offset from the window's origin (within a few pixels: the frame of each placeholder is
// drawn over the fill's edge alike).
struct Part {
  const char* key;
  int x;
  int y;
};
std::string misplaced(const Picture& shot, Point origin, std::initializer_list<Part> parts) {
  // The windows are 278 wide; the map's colours elsewhere may come near a part's.
  const Box window{origin.x - 20, origin.y - 20, origin.x + 300, origin.y + 700};
  std::string faults;
  for (const Part& part : parts) {
    const Box b = found(shot, part.key, window);
    if (b.empty())
      faults += std::string(part.key) + " not shown; ";
    else if (std::abs(b.left - (origin.x + part.x)) > 4 || std::abs(b.top - (origin.y + part.y)) > 4)
      faults += std::string(part.key) + " at " + describe(b) + "; ";
  }
  return faults;
}

}  // namespace

TEST(Monument_Plan_Windows_Run, plan_finished_and_site_store_windows_follow_each_other_at_one_place) {
  Map_Run game("base::mission.scenario.garden_plan",
               Map_Run_Setup{.mode = "-edit_map", .warp = "4", .vars = {"v_editor_mn_free 1", "v_start_paused 1"}});
  ASSERT_TRUE(game.started()) << game.run_.errors();
  vm_e2e::Screen_Driver& screen = game.screen_;
  const Rgb ground = vm_e2e::content_picture_fill("base", "gfx/mn/site.png");

  // The garden's ground, whole while the game stands paused before its first tick.
  Box garden, corner;
  ASSERT_TRUE(game.wait(30.0, [&](const Picture& shot) {
    garden = shot.solid_ink_box(map_area, ground, 3);
    if (garden.empty()) return false;
    corner = shot.ink_box({garden.left, garden.bottom - 2, garden.right, garden.bottom}, ground, 3);
    return !corner.empty();
  })) << screen.keep();
  ASSERT_TRUE(screen.click(middle_x(garden), middle_y(garden)));
  game.rest();

  // The plan window, its header and the site-store button in its piece section, no step rows yet.
  Picture shot;
  bool held = false;
  shot = game.wait_shot(
      10.0, [&](const Picture& s) { return shown(s, "tmpl_top") && shown(s, "mn_ware_button"); }, &held);
  ASSERT_TRUE(held) << "no plan window in " << screen.keep();
  const Box plan_top = found(shot, "tmpl_top");
  const Point plan_origin{plan_top.left - 2, plan_top.top - 28};
  // The header ends at y 131, the piece section's body is 200 high, the total section follows.
  EXPECT_EQ(misplaced(shot, plan_origin,
                      {{"tmpl_top", 2, 28},
                       {"tmpl_tmpl", 60, 80},
                       {"tmpl_arrow", 120, 90},
                       {"tmpl_manual", 160, 78},
                       {"tmpl_icon_piece", 120, 131 + 34},
                       {"tmpl_progress", 32, 131 + 80},
                       {"tmpl_icon_total", 120, 331 + 34},
                       {"tmpl_goods_plate_long", 19, 331 + 112}}),
            "")
      << screen.keep();
  // The game stands paused before its first tick: no step has begun and nothing is built, so both
  // bars are empty.
  const Box plan_area{plan_origin.x, plan_origin.y, plan_origin.x + 278, plan_origin.y + 600};
  EXPECT_EQ(pixels_near(shot, plan_area, picture_fill("tmpl_progress_fg"), 2), 0) << screen.keep();
  EXPECT_FALSE(shown(shot, "tmpl_goods_plate")) << screen.keep();
  EXPECT_TRUE(shown(shot, "tmpl_goods_plate_long")) << screen.keep();
  const Box store_button = found(shot, "mn_ware_button");
  EXPECT_LE(std::abs(middle_x(store_button) - (plan_origin.x + 139)), 4) << describe(store_button);

  // The button, then a click on the tile below the garden's bottom corner, in the ring the store's
  // rule accepts (a tile beside the monument's whole area, corners included).
  ASSERT_TRUE(screen.click(middle_x(store_button), middle_y(store_button)));
  const int store_x = middle_x(corner), store_y = garden.bottom + 26;
  ASSERT_TRUE(screen.click(store_x, store_y));
  game.rest();
  shot = game.wait_shot(
      10.0, [&](const Picture& s) { return shown(s, "tmpl_goods_plate") && !shown(s, "mn_ware_button"); }, &held);
  EXPECT_TRUE(held) << "no step rows in " << screen.keep();
  EXPECT_EQ(misplaced(shot, plan_origin, {{"tmpl_top", 2, 28}, {"tmpl_goods_plate", 94, 131 + 112}}), "")
      << "the window moved: " << screen.keep();

  // The game goes on: the step bar fills.
  ASSERT_TRUE(game.key("Q"));
  shot = game.wait_shot(
      20.0, [&](const Picture& s) { return pixels_near(s, plan_area, picture_fill("tmpl_progress_fg"), 2) > 100; },
      &held);
  EXPECT_TRUE(held) << "no step under way in " << screen.keep();

  // The plan runs out and the finished window takes its place.
  shot = game.wait_shot(
      240.0, [&](const Picture& s) { return shown(s, "mfin_decor_top") && shown(s, "mfin_button"); }, &held);
  ASSERT_TRUE(held) << "no finished window in " << screen.keep();
  EXPECT_EQ(misplaced(shot, plan_origin,
                      {{"mfin_decor_top", 2, 20}, {"mfin_decor_bottom", 2, 226}, {"mfin_button", 212, 212}}),
            "")
      << screen.keep();
  EXPECT_FALSE(shown(shot, "tmpl_top")) << screen.keep();

  // Rebuild: the monument window at the same place.
  const Box rebuild = found(shot, "mfin_button");
  ASSERT_TRUE(screen.click(middle_x(rebuild), middle_y(rebuild)));
  game.rest();
  shot = game.wait_shot(
      10.0, [&](const Picture& s) { return shown(s, "mn_top_bg"); }, &held);
  EXPECT_TRUE(held) << "no monument window in " << screen.keep();
  EXPECT_EQ(misplaced(shot, plan_origin, {{"mn_top_bg", 3, 28}}), "") << screen.keep();
  EXPECT_FALSE(shown(shot, "mfin_decor_top")) << screen.keep();

  // The tool dropped, the store's own window, then one column more.
  ASSERT_TRUE(screen.right_click(1900, 900));
  game.rest();
  ASSERT_TRUE(screen.click(store_x, store_y));
  game.rest();
  shot = game.wait_shot(
      10.0, [&](const Picture& s) { return shown(s, "mnwa_header") && shown(s, "wapo_column_plus"); }, &held);
  ASSERT_TRUE(held) << "no site-store window in " << screen.keep();
  // Two columns of headings 223 apart, each 200 wide, whose fill stands inside the heading's frame.
  const Picture header = vm_e2e::interface_picture("mnwa_header");
  const Box header_fill = header.ink_box({0, 0, header.width - 1, header.height - 1}, picture_fill("mnwa_header"), 2);
  const int fill_w = header_fill.right - header_fill.left;
  const Box two_columns = found(shot, "mnwa_header");
  EXPECT_NEAR(two_columns.right - two_columns.left, 223 + fill_w, 3) << describe(two_columns);
  for (const char* part : {"mnwa_goods_bar", "wapo_column_minus", "mnwa_check_active"})
    EXPECT_TRUE(shown(shot, part)) << part << " in " << screen.keep();
  // The stock's see-through gradient lies over each goods bar.
  EXPECT_GT(pixels_near(shot, whole, vm_e2e::veiled(picture_fill("mnwa_goods_bar"), "mnwa_gradient"), 2), 50)
      << "mnwa_gradient in " << screen.keep();
  const Box plus = found(shot, "wapo_column_plus");
  ASSERT_TRUE(screen.click(middle_x(plus), middle_y(plus)));
  game.rest();
  shot = game.wait_shot(
      10.0,
      [&](const Picture& s) {
        const Box headings = found(s, "mnwa_header");
        return !headings.empty() && headings.right - headings.left >= two_columns.right - two_columns.left + 200;
      },
      &held);
  EXPECT_TRUE(held) << "no third column in " << screen.keep();
  const Box three_columns = found(shot, "mnwa_header");
  EXPECT_NEAR(three_columns.right - three_columns.left, 2 * 223 + fill_w, 3) << describe(three_columns);
  EXPECT_EQ(three_columns.left, two_columns.left);
  EXPECT_TRUE(shown(shot, "wapo_column_decor")) << screen.keep();

  game.stop();
  for (const auto& line : game.run_.lines()) EXPECT_NE(line.rfind("<ERROR> ", 0), 0u) << line;
}
