// The map seen moving with the real binary on its own X server: the settlers walking in on the
// hamlet and the boats of the harbour change the picture from one moment to the next, the walkers'
// own colours show on the road in each of the four turns of the map, and the whole-map picture
// (F10) holds the buildings of the top rows whole.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "game_run.h"
#include "map_run.h"
#include "screen_driver.h"
#include "support/test_home.h"

namespace {
using vm_e2e::Box;
using vm_e2e::Game_Home;
using vm_e2e::Game_Run;
using vm_e2e::Map_Run;
using vm_e2e::Own_X_Server;
using vm_e2e::Picture;
using vm_e2e::Rgb;
using vm_e2e::Screen_Driver;
using vm_e2e::click_notice_button;
using vm_e2e::notice_colour;
using vm_e2e::notice_x;
using vm_e2e::notice_y;
using vm_e2e::shows;
using vm_e2e::pixels_near;
using vm_e2e::pixels_changed;

constexpr int screen_w = 1920;
constexpr int screen_h = 1080;
// The map between the top and the bottom bars.
constexpr Box map_area{0, 80, screen_w - 1, screen_h - 160};

Rgb sprite_fill(const std::string& file) { return vm_e2e::content_picture_fill("base", file); }

// Two pictures of the map a fraction of a second apart differ where things move.
bool map_moves(Map_Run& game) {
  for (int tries = 0; tries < 10; ++tries) {
    const Picture a = game.clear_shot();
    const Picture b = game.clear_shot();
    if (a.valid() && b.valid() && pixels_changed(a, b, map_area) > 20) return true;
  }
  return false;
}
}  // namespace

TEST(Map_Motion, settlers_walk_into_the_hamlet_in_every_turn_of_the_map) {
  // The settlers come in waves for some twenty seconds at the normal speed, too short for a busy
  // machine whose screenshots take seconds each. At a quarter of it they keep coming for over a
  // minute, in waves some twenty seconds apart.
  Map_Run game("base::mission.vl.6", "0.25");
  ASSERT_TRUE(game.started()) << game.run_.errors();
  const Rgb settler = sprite_fill("gfx/walker/peasant_in_1.png");
  // Walker pixels in the settlers' own colour: nothing else on the map is drawn in it.
  const auto settlers_seen = [&](const Picture& shot) { return pixels_near(shot, map_area, settler, 1) >= 30; };
  EXPECT_TRUE(map_moves(game)) << game.screen_.keep();
  EXPECT_TRUE(game.wait(60.0, settlers_seen)) << "settler colour " << vm_e2e::describe(settler) << " "
                                              << game.screen_.keep();
  // The settlers come in waves until the huts are full: each turn looks for them walking in one
  // pair of pictures, so that a busy machine's slow screenshots do not use up the waves, and waits
  // as long as a gap between two waves may last.
  const auto settlers_walk = [&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      const Picture a = game.clear_shot();
      if (!a.valid() || !settlers_seen(a)) continue;
      const Picture b = game.clear_shot();
      if (b.valid() && pixels_changed(a, b, map_area) > 20) return true;
    }
    return false;
  };
  for (int turn = 1; turn <= 4; ++turn) {
    ASSERT_TRUE(game.key("g"));
    EXPECT_TRUE(settlers_walk()) << "turn " << turn << " " << game.screen_.keep();
  }
  game.stop();
}

TEST(Map_Motion, the_boats_of_the_harbour_sail) {
  Map_Run game("base::mission.scenario.harbour", "4");
  ASSERT_TRUE(game.started()) << game.run_.errors();
  // The sea lies in the map's upper right: the pointer at the right edge scrolls there. A fifth of
  // the first view is sea; at the map's edge, where the view stops, half of it is.
  const Rgb sea = sprite_fill("gfx/terrain/water.png");
  const int map_pixels = (map_area.right - map_area.left + 1) * (map_area.bottom - map_area.top + 1);
  const auto at_sea = [&](const Picture& s) { return pixels_near(s, map_area, sea, 8) * 5 >= map_pixels * 2; };
  ASSERT_TRUE(game.clear_shot().valid());
  ASSERT_TRUE(game.screen_.move(screen_w - 1, screen_h / 3));
  EXPECT_TRUE(game.screen_.poll(60.0, at_sea)) << "sea colour " << vm_e2e::describe(sea) << " " << game.screen_.keep();
  ASSERT_TRUE(game.screen_.park());
  EXPECT_TRUE(map_moves(game)) << game.screen_.keep();
  game.stop();
}

TEST(Map_Motion, the_whole_map_picture_holds_the_top_hut_whole) {
  Map_Run game("base::mission.vl.6");
  ASSERT_TRUE(game.started()) << game.run_.errors();
  const std::string folder = game.home_.config() + "screenshots/";
  std::string file;
  // A notice that comes up meanwhile takes the key: the key again once it is closed.
  for (int tries = 0; tries < 10 && file.empty(); ++tries) {
    ASSERT_TRUE(game.clear_shot().valid());
    ASSERT_TRUE(game.key("F10"));
    game.screen_.poll(3.0, [&](const Picture&) {
      if (!std::filesystem::exists(folder)) return false;
      for (const auto& entry : std::filesystem::directory_iterator(folder)) file = entry.path().string();
      return !file.empty();
    });
  }
  ASSERT_FALSE(file.empty()) << game.screen_.keep();
  game.stop();
  const Picture picture = vm_e2e::read_png(file);
  ASSERT_TRUE(picture.valid()) << file;
  // The hut's walls and roof: its fill somewhere in the picture, and never on the top row, which
  // only the sky above the highest roof reaches.
  const Rgb hut = sprite_fill("gfx/build/hut.png");
  const Box whole{0, 0, picture.width - 1, picture.height - 1};
  const Box hut_ink = picture.ink_box(whole, hut, 1);
  ASSERT_FALSE(hut_ink.empty()) << vm_e2e::describe(hut);
  EXPECT_GT(hut_ink.top, 0) << vm_e2e::describe(hut_ink);
  EXPECT_EQ(pixels_near(picture, {0, 0, picture.width - 1, 0}, hut, 1), 0);
  // Above the map's usual top edge the picture holds only the roofs: the border row's ground, drawn
  // plain red, shows nowhere.
  EXPECT_EQ(pixels_near(picture, whole, Rgb{255, 0, 0}, 0), 0);
  // The map's left edge is ground all the way down, with no black tooth in every other row.
  const Box left_edge{0, 150, 51, picture.height - 30};
  EXPECT_EQ(pixels_near(picture, left_edge, Rgb{0, 0, 0}, 0), 0);
}
