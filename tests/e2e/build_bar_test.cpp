// The bottom build bar with the real binary on its own 1920 x 1080 X server: its walls and icons,
// the first menu's panel opened by its key, a road chosen from a card and dragged along a row, the
// keep-open box saved at the end, and in the editor the map-end tool and the ground cards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "map_run.h"

namespace {
using vm_e2e::Box;
using vm_e2e::Map_Run;
using vm_e2e::Map_Run_Setup;
using vm_e2e::Picture;
using vm_e2e::picture_fill;
using vm_e2e::Rgb;
using vm_e2e::shows;
using vm_e2e::pixels_near;

constexpr int screen_w = 1920;
constexpr int screen_h = 1080;
// The cards' top edge, 158 above the bottom.
constexpr int card_top = screen_h - 158;
// A point of the strip behind an open panel, clear of the cards, the boxes and the minimap.
constexpr int strip_x = 1500;
constexpr int strip_y = screen_h - 120;
// How long a step may take to show.
constexpr double wait_time = 20.0;

// The icon row as the screen shows it: the left edge of its first wall piece (each 52 wide, 80
// apart) and the number of icons, read from the red pieces under the demolish icon (index 2 in
// the editor, else 0) and the right end of the plain wall.
struct Row {
  int left = -1;
  int icons = 0;
  // The right end of the row, where the check boxes start.
  int right() const { return left + icons * 80 + 52; }
};
Row read_row(const Picture& shot, int demolish) {
  const Box band{0, screen_h - 6, screen_w - 1, screen_h - 3};
  const Box red = shot.ink_box(band, picture_fill("hudb_wall_red"), 2);
  const Box wall = shot.ink_box(band, picture_fill("hudb_wall"), 2);
  if (red.empty() || wall.empty()) return {};
  // The pictures' frames take a pixel or two off each end of the fill; whole pieces put them back.
  Row row;
  row.icons = static_cast<int>(std::lround(static_cast<double>(wall.right - red.left + 80 * demolish - 52) / 80.0));
  row.left = (screen_w - (row.icons * 80 + 52)) / 2;
  if (std::abs(row.left + 80 * demolish - red.left) > 4) return {};
  return row;
}

// The fill of a generated picture of the base set.
Rgb set_fill(const std::string& file) {
  const Picture p = vm_e2e::read_png(std::string(VM_SOURCE_DIR) + "/data/mods/base/" + file);
  return p.majority({p.width / 4, p.height / 4, 3 * p.width / 4, 3 * p.height / 4});
}

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(Build_Bar, the_bar_opens_the_road_card_builds_a_road_and_keeps_the_box_it_was_given) {
  Map_Run game("base::mission.scenario.depot", Map_Run_Setup{.warp = ""});
  ASSERT_TRUE(game.started()) << game.run_.errors();
  const Rgb red = picture_fill("hudb_wall_red");
  const Rgb wall = picture_fill("hudb_wall");
  const Rgb remove = picture_fill("hudb_tool_remove");
  // Wall pixels beside the icons: the demolish icon's piece and the next are red, the others not;
  // the row is centred.
  Row row;
  EXPECT_TRUE(game.wait(wait_time, [&](const Picture& shot) {
    row = read_row(shot, 0);
    const int m = row.left;
    return m >= 0 && shows(shot, m + 12, screen_h - 12, red) && shows(shot, m + 80 + 24, screen_h - 12, red) &&
           shows(shot, m + 160 + 24, screen_h - 12, wall) && vm_e2e::shows_fill(shot, m + 66, screen_h - 24, remove);
  })) << game.screen_.keep();
  EXPECT_EQ(row.icons, 7) << "demolish and the mission's six menus";

  // The first menu's key opens its panel: the strip behind it and the road's card first.
  const Rgb strip = picture_fill("hudb_highlight_background");
  const Rgb card = picture_fill("hudb_card");
  ASSERT_TRUE(game.screen_.key(screen_w / 2, screen_h / 2, "x"));
  ASSERT_TRUE(game.screen_.park());
  Box first;
  EXPECT_TRUE(game.wait(wait_time, [&](const Picture& shot) {
    if (!shows(shot, strip_x, strip_y, strip)) return false;
    first = shot.ink_box({0, card_top + 2, screen_w - 1, card_top + 8}, card, 2);
    return !first.empty();
  })) << game.screen_.keep();
  ASSERT_FALSE(first.empty());

  // The road card hands the map its tool and closes the panel.
  game.screen_.click(first.left + 60, card_top + 60);
  game.screen_.park();
  EXPECT_TRUE(game.wait(wait_time, [&](const Picture& shot) { return !shows(shot, strip_x, strip_y, strip); }))
      << game.screen_.keep();

  // A drag along a row of bare ground lays road pictures along it.
  const Rgb road = set_fill("gfx/build/road_0000.png");
  const Box band{680, 100, 1270, 480};
  const Picture before = game.clear_shot();
  ASSERT_TRUE(before.valid());
  const int road_before = pixels_near(before, band, road, 2);
  ASSERT_TRUE(game.screen_.drag({{720, 300}, {850, 300}, {1000, 300}, {1150, 300}, {1230, 300}}));
  game.screen_.park();
  EXPECT_TRUE(
      game.wait(wait_time, [&](const Picture& shot) { return pixels_near(shot, band, road, 2) > road_before + 1500; }))
      << "road colour " << vm_e2e::describe(road) << " " << game.screen_.keep();

  // The keep-open box, right of the icon row, is ticked and saved with the settings.
  ASSERT_TRUE(game.screen_.key(screen_w / 2, screen_h / 2, "Escape"));  // drops the road tool
  ASSERT_TRUE(game.screen_.key(screen_w / 2, screen_h / 2, "x"));
  game.screen_.park();
  EXPECT_TRUE(game.wait(wait_time, [&](const Picture& shot) { return shows(shot, strip_x, strip_y, strip); }))
      << game.screen_.keep();
  const int right_end = (screen_w + (row.right() - row.left)) / 2;
  game.screen_.click(right_end + 15 + 12, screen_h - 38 + 12);
  game.screen_.park();
  const Rgb ticked = picture_fill("hudb_keep_active");
  EXPECT_TRUE(game.wait(wait_time, [&](const Picture& shot) {
    return shows(shot, right_end + 15 + 12, screen_h - 38 + 12, ticked);
  })) << game.screen_.keep();
  const std::string vars = game.home_.config() + "vars.ini";
  game.stop();
  EXPECT_NE(read_text(vars).find("v_keep_build_open 1\n"), std::string::npos) << read_text(vars);
}

TEST(Build_Bar, the_editor_sets_a_navy_end_and_shows_a_card_per_ground) {
  Map_Run game("base::mission.vl.1", Map_Run_Setup{.mode = "-edit_map", .warp = ""});
  ASSERT_TRUE(game.started()) << game.run_.errors();
  const Rgb card = picture_fill("hudb_card");
  Row row;
  ASSERT_TRUE(game.wait(wait_time, [&](const Picture& shot) {
    row = read_row(shot, 2);
    return row.left >= 0;
  })) << game.screen_.keep();
  const int m = row.left;

  // The tools icon, then the eighth card.
  game.screen_.click(m + 66, screen_h - 20);
  game.screen_.park();
  Box first;
  EXPECT_TRUE(game.wait(wait_time, [&](const Picture& shot) {
    first = shot.ink_box({0, card_top + 2, screen_w - 1, card_top + 8}, card, 2);
    return !first.empty();
  })) << game.screen_.keep();
  ASSERT_FALSE(first.empty());
  // The card closes the panel; then a tile takes the end. The log is read once the game is over,
  // so a missed click fails rather than waits.
  game.screen_.click(first.left + 7 * 124 + 60, card_top + 60);
  game.screen_.park();
  EXPECT_TRUE(game.wait(wait_time, [&](const Picture& shot) {
    return shot.ink_box({0, card_top + 2, screen_w - 1, card_top + 8}, card, 2).empty();
  })) << game.screen_.keep();
  game.screen_.click(screen_w / 2, 400);
  game.screen_.park();

  // The ground icon: one card per grid and nature grid, each grid's card in its surface's colour.
  game.screen_.click(m + 80 + 66, screen_h - 20);
  game.screen_.park();
  // The grids land, sand, water, spring and rock, then the forest.
  const std::vector<std::pair<int, std::string>> grounds = {{0, "gfx/terrain/land.png"},
                                                            {1, "gfx/terrain/sand.png"},
                                                            {2, "gfx/terrain/water.png"},
                                                            {3, "gfx/terrain/spring.png"},
                                                            {4, "gfx/terrain/rock.png"}};
  EXPECT_TRUE(game.wait(wait_time, [&](const Picture& shot) {
    first = shot.ink_box({0, card_top + 2, screen_w - 1, card_top + 8}, card, 2);
    if (first.empty()) return false;
    for (const auto& [j, file] : grounds)
      if (!shows(shot, first.left + j * 124 + 60, card_top + 74, set_fill(file))) return false;
    // Six cards and no seventh.
    return shows(shot, first.left + 5 * 124 + 4, card_top + 4, card) &&
           !shows(shot, first.left + 6 * 124 + 4, card_top + 4, card);
  })) << game.screen_.keep();
  game.stop();
  bool navy_end = false;
  for (const std::string& line : game.run_.lines())
    navy_end = navy_end || line.rfind("<WARNING> Navy map end set for direction [2] at ", 0) == 0;
  EXPECT_TRUE(navy_end);
}
