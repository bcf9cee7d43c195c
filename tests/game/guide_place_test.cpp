// The guide window's placing rule: it leaves open windows, the page's marks and the bars in view,
// keeps off the middle of the map, and stays inside the screen at every size.
#include "game/guide_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
Z_Bounds box_at(Z_Point at, Z_Point size) { return {at.x, at.y, at.x + size.x, at.y + size.y}; }

long long covered(const Z_Bounds& box, const std::vector<Z_Bounds>& list) {
  long long sum = 0;
  for (const Z_Bounds& b : list) sum += shared_area(box, b);
  return sum;
}

// A full-HD screen with its top bar, its bottom build bar and the left column of adviser buttons.
Guide_Place_Input full_hd(Z_Point size) {
  Guide_Place_Input in;
  in.screen = {1920, 1080};
  in.size = size;
  in.margin = 8;
  in.panels = {{0, 0, 1920, 40}, {560, 960, 1360, 1080}, {0, 200, 60, 600}};
  return in;
}

void expect_inside(Z_Point at, const Guide_Place_Input& in) {
  EXPECT_GE(at.x, 0);
  EXPECT_GE(at.y, 0);
  if (in.size.x <= in.screen.x) EXPECT_LE(at.x + in.size.x, in.screen.x);
  if (in.size.y <= in.screen.y) EXPECT_LE(at.y + in.size.y, in.screen.y);
}
}  // namespace

TEST(Guide_Place, the_window_leaves_the_marks_the_windows_and_the_bars_in_view) {
  struct Case {
    std::string name;
    std::vector<Z_Bounds> windows;
    std::vector<Z_Bounds> marks;
    // Which half of the screen the window's centre must be in: -1 left, 1 right, 0 either.
    int side;
  };
  // Huts marked along a road right of the middle, as on the first mission's opening view; a row of
  // huts at the bottom left; a building window at its usual place on the left; the adviser in the
  // middle of the screen.
  const std::vector<Z_Bounds> right_huts{{1100, 450, 1204, 554}, {1250, 500, 1354, 604}, {1400, 560, 1504, 664}};
  const std::vector<Z_Bounds> left_huts{{150, 700, 254, 804}, {300, 760, 404, 864}};
  const Z_Bounds building_window{150, 150, 650, 600};
  const Z_Bounds adviser{480, 180, 1440, 900};
  const std::vector<Case> cases{
      {"nothing pointed at", {}, {}, 0},
      {"huts on the right", {}, right_huts, -1},
      {"huts on the left", {}, left_huts, 1},
      {"a building window", {building_window}, {}, 1},
      {"a building window and huts on the right", {building_window}, right_huts, 0},
      {"the adviser", {adviser}, {}, 0},
      {"the adviser and huts on the left", {adviser}, left_huts, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Guide_Place_Input in = full_hd({400, 360});
    in.windows = c.windows;
    in.marks = c.marks;
    const Z_Point at = guide_window_place(in, {0, 0}, false);
    const Z_Bounds box = box_at(at, in.size);
    expect_inside(at, in);
    EXPECT_EQ(covered(box, in.windows), 0);
    EXPECT_EQ(covered(box, in.marks), 0);
    EXPECT_EQ(covered(box, in.panels), 0);
    // Off the middle of the map, where the player builds.
    EXPECT_EQ(shared_area(box, {480, 270, 1440, 810}), 0);
    const int centre = at.x + in.size.x / 2;
    if (c.side < 0) EXPECT_LT(centre, in.screen.x / 2);
    if (c.side > 0) EXPECT_GT(centre, in.screen.x / 2);
  }
}

// The window stays where it stands while the view scrolls, as long as it hides nothing more there
// than at the best place; it steps aside when a window or a mark comes under it.
TEST(Guide_Place, a_placed_window_stays_until_something_comes_under_it) {
  Guide_Place_Input in = full_hd({400, 360});
  const Z_Point first = guide_window_place(in, {0, 0}, false);
  const Z_Point elsewhere{first.x - 900, first.y};
  EXPECT_EQ(guide_window_place(in, elsewhere, true), elsewhere) << "nothing under it: it stays";
  EXPECT_EQ(guide_window_place(in, first, true), first);

  in.windows = {box_at(first, {300, 300})};
  const Z_Point stepped = guide_window_place(in, first, true);
  EXPECT_FALSE(stepped == first) << "a window opened under it";
  EXPECT_EQ(covered(box_at(stepped, in.size), in.windows), 0);

  in.windows.clear();
  in.marks = {box_at(elsewhere, {104, 104})};
  const Z_Point off_marks = guide_window_place(in, elsewhere, true);
  EXPECT_FALSE(off_marks == elsewhere) << "the view brought the marks under it";
  EXPECT_EQ(covered(box_at(off_marks, in.size), in.marks), 0);
}

// Whatever the screen and the interface scale, the window stands inside the screen; a window larger
// than the screen keeps its top left corner (its button side) in view.
TEST(Guide_Place, the_window_stays_inside_the_screen_at_every_scale) {
  for (const Z_Point screen : {Z_Point{1280, 720}, Z_Point{1280, 1024}, Z_Point{1920, 1080}, Z_Point{800, 600}}) {
    for (const float scale : {1.0f, 1.25f, 1.5f, 2.0f, 3.0f}) {
      SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y) + " at " + std::to_string(scale));
      Guide_Place_Input in;
      in.screen = screen;
      in.size = {static_cast<int>(400 * scale), static_cast<int>(380 * scale)};
      in.margin = static_cast<int>(8 * scale);
      in.marks = {{screen.x - 300, screen.y / 2, screen.x - 200, screen.y / 2 + 100}};
      in.windows = {{150, 150, 650, 500}};
      for (const bool kept : {false, true}) {
        const Z_Point at = guide_window_place(in, {screen.x, screen.y}, kept);
        expect_inside(at, in);
        if (in.size.x > screen.x) EXPECT_EQ(at.x, 0);
        if (in.size.y > screen.y) EXPECT_EQ(at.y, 0);
      }
    }
  }
}
