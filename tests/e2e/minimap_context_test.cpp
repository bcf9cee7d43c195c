// The minimap and the right-click menu with the real binary on its own X server, on the grain road
// map: the minimap shows the bare land in its ground colour and shades what lies outside the view,
// a held button on it moves the view, and a right click opens the menu over bare ground and over
// a hut, whose remove entry takes the hut off the map and the minimap.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "map_run.h"

namespace {
using vm_e2e::Box;
using vm_e2e::Map_Run;
using vm_e2e::Map_Run_Setup;
using vm_e2e::Picture;
using vm_e2e::pixels_changed;
using vm_e2e::pixels_near;
using vm_e2e::Rgb;
using vm_e2e::Screen_Driver;
using vm_e2e::screen_deadline;

constexpr int screen_w = 1920;
constexpr int screen_h = 1080;
// The map between the bars, left of the minimap.
constexpr Box map_area{0, 80, 1600, 960};
// The minimap's lowest rows: the bottom bar ends left of them, so only the minimap shows there.
constexpr Box minimap_rows{1700, 1010, screen_w - 1, screen_h - 1};

// The fill of a generated picture of the base set.
Rgb set_fill(const std::string& file) {
  const Picture p = vm_e2e::read_png(std::string(VM_SOURCE_DIR) + "/data/mods/base/" + file);
  return p.majority({p.width / 4, p.height / 4, 3 * p.width / 4, 3 * p.height / 4});
}

// A point at least `share` of whose 11 x 11 neighbourhood (121 pixels) lies near the colour,
// searched in the box row by row from the top, or from the bottom; (-1, -1) if none.
std::pair<int, int> solid_point(const Picture& shot, const Box& box, Rgb colour, int share, bool from_bottom) {
  const int rows = (box.bottom - box.top - 10) / 3;
  for (int r = 0; r <= rows; ++r) {
    const int y = from_bottom ? box.bottom - 5 - 3 * r : box.top + 5 + 3 * r;
    for (int x = box.left + 5; x <= box.right - 5; x += 3)
      if (pixels_near(shot, {x - 5, y - 5, x + 5, y + 5}, colour, 6) >= share) return {x, y};
  }
  return {-1, -1};
}

}  // namespace

TEST(Minimap_Context, the_minimap_and_the_right_click_menu_in_play) {
  // The pointer rests over the top bar, away from the minimap in the corner and from the screen's
  // edges, whose last pixel scrolls the map.
  Map_Run game("base::mission.scenario.depot", Map_Run_Setup{.warp = "", .rest_x = screen_w / 2, .rest_y = 12});
  ASSERT_TRUE(game.started()) << game.run_.errors();
  Screen_Driver& screen = game.screen_;
  const Rgb land = set_fill("gfx/terrain/land.png");
  const Rgb middle = vm_e2e::picture_fill("hudc_middle");
  const Rgb remove = vm_e2e::picture_fill("hudc_remove");
  const Rgb road_entry = set_fill("gfx/ui/context_road.png");
  const Rgb hut = set_fill("gfx/build/hut.png");

  // The minimap: the bare land in its average colour (the picture's frame darkens it a little),
  // and the shading outside the view.
  Picture shot = game.wait_shot(20.0, [&](const Picture& s) { return pixels_near(s, minimap_rows, land, 16) >= 100; });
  ASSERT_TRUE(shot.valid());
  EXPECT_GE(pixels_near(shot, minimap_rows, land, 16), 100)
      << "land " << vm_e2e::describe(land) << " " << screen.keep();
  // The shade is see-through: the land as the minimap shows it, under the cover's fill and opacity.
  std::map<int, int> land_counts;
  for (int y = minimap_rows.top; y <= minimap_rows.bottom; ++y)
    for (int x = minimap_rows.left; x <= minimap_rows.right; ++x)
      if (vm_e2e::near(shot.at(x, y), land, 16))
        ++land_counts[(shot.at(x, y).r << 16) | (shot.at(x, y).g << 8) | shot.at(x, y).b];
  int shown = 0, most = 0;
  for (const auto& [colour, count] : land_counts)
    if (count > most) shown = colour, most = count;
  const Rgb cover = vm_e2e::veiled({(shown >> 16) & 255, (shown >> 8) & 255, shown & 255}, "mmap_cover");
  EXPECT_GE(pixels_near(shot, minimap_rows, cover, 2), 100)
      << "cover " << vm_e2e::describe(cover) << " " << screen.keep();

  // The view held at the map's top left, where the huts stand: a held button on the picture's
  // top left, right of and below the zoom buttons that stick out over its corner. The picture's
  // left edge runs down its whole height, 6 pixels either side of its left side.
  const Box edge = shot.ink_box({1500, 800, screen_w - 1, screen_h - 1}, vm_e2e::picture_fill("mmap_vertical"), 2);
  ASSERT_FALSE(edge.empty()) << screen.keep();
  ASSERT_TRUE(screen.press_left(edge.right + 10, edge.top + 30));
  screen.poll(1.0, [](const Picture&) { return false; });
  ASSERT_TRUE(screen.release_left());
  game.rest();
  shot = game.clear_shot();

  // A right click on a hut's lowest wall, over its own tiles: its remove entry left of the
  // pointer; choosing it takes the hut away, from the map at once and from the minimap at the
  // next frame.
  const auto [hx, hy] = solid_point(shot, {300, 300, 1600, 950}, hut, 121, true);
  ASSERT_GE(hx, 0) << "no hut in view, hut " << vm_e2e::describe(hut) << " " << screen.keep();
  const Picture before = shot;
  ASSERT_TRUE(screen.right_click(hx, hy));
  const Box left_panel{std::max(0, hx - 320), hy - 20, hx, hy + 120};
  EXPECT_TRUE(
      screen.poll(screen_deadline, [&](const Picture& s) { return pixels_near(s, left_panel, remove, 2) >= 100; }))
      << "remove entry " << vm_e2e::describe(remove) << " " << screen.keep();
  shot = screen.screenshot();
  const Box entry = shot.ink_box(left_panel, remove, 2);
  ASSERT_FALSE(entry.empty()) << screen.keep();
  const std::string menu_shot = screen.keep();
  ASSERT_TRUE(screen.click((entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2));
  game.rest();
  EXPECT_TRUE(screen.poll(screen_deadline,
                          [&](const Picture& s) {
                            return pixels_near(s, {hx - 5, hy - 5, hx + 5, hy + 5}, hut, 3) == 0 &&
                                   pixels_changed(before, s, {1750, 900, 1919, 1079}) > 0;
                          }))
      << "the hut stays " << screen.keep() << " menu " << menu_shot;

  // A right click on bare ground: the main panel right of and below the pointer, the road's entry
  // in its second row.
  shot = game.clear_shot();
  const auto [gx, gy] = solid_point(shot, {100, 300, 1500, 900}, land, 80, false);
  ASSERT_GE(gx, 0) << "no bare ground in view " << screen.keep();
  ASSERT_TRUE(screen.right_click(gx, gy));
  const Box panel{gx, gy, gx + 320, gy + 140};
  EXPECT_TRUE(screen.poll(screen_deadline, [&](const Picture& s) { return pixels_near(s, panel, middle, 2) >= 200; }))
      << "menu " << vm_e2e::describe(middle) << " " << screen.keep();
  shot = screen.screenshot();
  EXPECT_GE(pixels_near(shot, {gx, gy + 30, gx + 80, gy + 60}, road_entry, 2), 40)
      << "road entry " << vm_e2e::describe(road_entry) << " " << screen.keep();
  // A second right click only closes it.
  ASSERT_TRUE(screen.right_click(gx, gy));
  game.rest();
  EXPECT_TRUE(screen.poll(screen_deadline, [&](const Picture& s) { return pixels_near(s, panel, middle, 2) < 20; }))
      << screen.keep();

  // Holding the button on the minimap's far right moves the view; the covers move with it.
  shot = game.clear_shot();
  ASSERT_TRUE(screen.press_left(screen_w - 3, screen_h - 12));
  const bool moved =
      screen.poll(screen_deadline, [&](const Picture& s) { return pixels_changed(shot, s, map_area) > 5000; });
  ASSERT_TRUE(screen.release_left());
  game.rest();
  EXPECT_TRUE(moved) << "the view stays " << screen.keep();
  const Picture after = screen.screenshot();
  EXPECT_GT(pixels_changed(shot, after, {1750, 900, 1919, 1079}), 0) << "the covers stay " << screen.keep();

  game.stop();
}
