// The monument window with the real binary: in the editor a click on the built garden opens its
// window, whose top panel, section frames and selected buttons show in their placeholder colours
// and whose colour slot opens a swatch panel; the empty garden is built by hand through its window
// (colours, floors on two levels, a banner undone and redone with the keys, the fountain, the
// finish) and its map saves the same bytes after reopening; no error line.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "map_run.h"
#include "support/test_home.h"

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

// How far the first two section titles ("Monument" and "Floors", capitals and letters without
// descenders) stand from the middle of their title bars, the larger of the two, in pixels; -1
// while two bars with a title are not seen. A bar is a run of rows holding the bar's fill just
// inside its left end; its title is the gold ink within the run.
int title_off_middle(const Picture& shot) {
  const Rgb bar = picture_fill("mn_section");
  const Rgb gold = vm_e2e::style_source("mn_section_title").colours.at(0);
  const Box bars = shot.ink_box(whole, bar, 2);
  if (bars.empty()) return -1;
  int worst = 0;
  int found = 0;
  for (int y = bars.top; y <= bars.bottom && found < 2;) {
    if (!vm_e2e::near(shot.at(bars.left + 2, y), bar, 2)) {
      ++y;
      continue;
    }
    const int top = y;
    while (y + 1 <= bars.bottom && vm_e2e::near(shot.at(bars.left + 2, y + 1), bar, 2)) ++y;
    const int bottom = y++;
    const Box title = shot.solid_ink_box({bars.left, top, bars.right, bottom}, gold, 8);
    if (title.empty()) return -1;
    worst = std::max(worst, std::abs((title.top - top) - (bottom - title.bottom)));
    ++found;
  }
  return found == 2 ? worst : -1;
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
    garden = shot.solid_ink_box(map_area, lawn, 3);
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
  // The titles stand in the middle of their bars, up to a pixel of rounding either way.
  int off = -1;
  EXPECT_TRUE(game.wait(10.0,
                        [&](const Picture& shot) {
                          off = title_off_middle(shot);
                          return off >= 0 && off <= 2;
                        }))
      << "the section titles stand " << off << " pixels off their bars' middle in " << screen.keep();

  // A colour slot opens its swatch panel; a swatch chosen closes it again. The panel's first swatch
  // is the empty one, under the panel's see-through shadow.
  const Rgb slot_frame = picture_fill("mn_frame_tr_i");
  const Rgb empty_swatch = vm_e2e::veiled(picture_fill("mn_color_empty"), "mn_color_shadow");
  Box slot;
  ASSERT_TRUE(game.wait(10.0, [&](const Picture& shot) {
    slot = shot.solid_ink_box(whole, slot_frame, 2);
    return !slot.empty();
  })) << screen.keep();
  ASSERT_TRUE(screen.click(slot.left + 3, slot.top + 3));
  game.rest();
  Box panel;
  EXPECT_TRUE(game.wait(10.0,
                        [&](const Picture& shot) {
                          panel = shot.solid_ink_box(whole, empty_swatch, 2);
                          return !panel.empty();
                        }))
      << "no swatch panel in " << screen.keep();
  if (!panel.empty()) {
    ASSERT_TRUE(screen.click(panel.left + 2, panel.top + 2));
    game.rest();
    EXPECT_TRUE(game.wait(10.0, [&](const Picture& shot) { return pixels_near(shot, whole, empty_swatch, 2) == 0; }))
        << "the panel stays open in " << screen.keep();
  }

  // The history keys reach the window: nothing to undo or redo yet, and nothing breaks.
  ASSERT_TRUE(game.key("ctrl+z"));
  ASSERT_TRUE(game.key("ctrl+y"));
  run.send_signal(SIGTERM);
  ASSERT_EQ(run.finish(), 0) << run.errors();
  EXPECT_FALSE(vm_e2e::has_error_line(run.lines())) << ::testing::PrintToString(run.lines());
  EXPECT_EQ(run.errors().find("Assertion triggered"), std::string::npos) << run.errors();
}

namespace {
// The window's parts at scale 1, from its origin: the top panel is 131 high, and the open sections
// follow it: the information (188 + 22 per special-piece objective, the garden has one), the
// floors (120 + 51 per row, the garden's two sizes and two styles make two), the special pieces
// and the details (94 each with a single row of buttons).
constexpr int info_y = 131;
constexpr int floors_y = info_y + 188 + 22;
constexpr int pieces_y = floors_y + 120 + 51 * 2;
constexpr int details_y = pieces_y + 94;
struct Spot {
  int x;
  int y;
};
// Button middles: the level buttons (32 square), a size frame (48), a colour slot (48), a swatch of
// the open panel (24), a piece or detail frame (48) and the finish button (40).
constexpr Spot level_up{16, 34 + 16};
constexpr Spot level_down{16, 93 + 16};
constexpr Spot size_button(int row) { return {48 + 24, floors_y + 57 + 51 * row + 24}; }
constexpr Spot colour_slot(int slot) { return {182 + 24, floors_y + 57 + 51 * slot + 24}; }
constexpr Spot swatch(int index) { return {6 + 43 * index + 12, floors_y + 29 + 12}; }
constexpr Spot fountain_button{15 + 24, pieces_y + 34 + 24};
constexpr Spot ornament_button{65 + 24, details_y + 34 + 24};
constexpr Spot finish_button{194 + 20, info_y + 122 + 22 + 20};

// The console, 500 pixels wide, stands over the window's place at the left. Dragged by its title
// bar it goes nearly off the screen's left edge, and back where it started for the commands, which
// are typed where the run expects it. ImGui's dark style paints the bar (10, 10, 10), or
// (41, 74, 122) while the console has the focus; its right end tells where the console stands.
constexpr int console_title_y = 160;
bool is_console_title(const Rgb& c) { return vm_e2e::near(c, {10, 10, 10}, 6) || vm_e2e::near(c, {41, 74, 122}, 6); }
int console_right(const Picture& shot) {
  int right = -1;
  for (int x = 0; x < 1000; ++x) {
    if (is_console_title(shot.at(x, console_title_y))) right = x;
  }
  return right;
}
// Drags the console until its title bar ends at the column; a drag a loaded frame missed is made
// again from where the bar then ends. The console takes the pointer's events only after a frame
// has seen the pointer over it: a press before that reaches the map, which then scrolls, and the
// release at the left edge clicks an adviser button. So the pointer first rests on the grip until
// a frame shows the bar under it without the game's cursor (a box drawn from the pointer down
// and right, left out while the console holds the pointer).
bool console_to(Map_Run& game, int right_end) {
  for (int tries = 0; tries < 5; ++tries) {
    const int right = console_right(game.clear_shot());
    if (right < 0) return false;
    if (std::abs(right - right_end) <= 2) return true;
    const int from = right - 12;
    game.screen_.move(from, console_title_y);
    const bool held = game.screen_.poll(5.0, [&](const Picture& shot) {
      for (int x = from + 2; x < from + 10; ++x)
        if (!is_console_title(shot.at(x, console_title_y + 2))) return false;
      return true;
    });
    if (!held) continue;
    game.screen_.drag(from, console_title_y, from + right_end - right, console_title_y);
    game.rest();
  }
  return std::abs(console_right(game.clear_shot()) - right_end) <= 2;
}

// A saved map without its header, which holds the time of saving.
std::string map_body(const std::string& path) {
  const std::string bytes = vm_test::read_file(path);
  const size_t header = vm_test::save_header_size(bytes);
  return header == 0 ? std::string() : bytes.substr(header);
}

// The ink of a picture drawn on a clear ground (read without its alpha, the clear pixels are black):
// the colour most of its other pixels hold, how many hold it and where the first of them stands.
struct Ink {
  Rgb colour;
  int pixels = 0;
  Spot first{-1, -1};
  int width = 0;
  int height = 0;
};
Ink ink_of(const std::string& key) {
  const Picture p = vm_e2e::interface_picture(key);
  std::map<std::tuple<int, int, int>, int> counts;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const Rgb c = p.at(x, y);
      if (!(c == Rgb{0, 0, 0})) ++counts[{c.r, c.g, c.b}];
    }
  Ink ink;
  ink.width = p.width;
  ink.height = p.height;
  for (const auto& [c, n] : counts)
    if (n > ink.pixels) ink.colour = {std::get<0>(c), std::get<1>(c), std::get<2>(c)}, ink.pixels = n;
  for (int y = 0; y < p.height && ink.first.x < 0; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y) == ink.colour) {
        ink.first = {x, y};
        break;
      }
  return ink;
}

// How many pixels of the box hold any of the colours.
int pixels_of(const Picture& shot, const Box& box, const std::vector<Rgb>& colours) {
  int n = 0;
  for (const Rgb& c : colours) n += pixels_near(shot, box, c, 2);
  return n;
}
}  // namespace

TEST(Monument_Window_Run, the_empty_garden_is_built_by_hand_through_its_window_and_saves_the_same_after_reopening) {
  Map_Run game(
      "base::mission.scenario.garden",
      Map_Run_Setup{.mode = "-edit_map", .warp = "", .vars = {"v_editor_mn_free 1", "v_console 1"}, .own_data = true});
  ASSERT_TRUE(game.started()) << game.run_.errors();
  vm_e2e::Screen_Driver& screen = game.screen_;
  vm_e2e::Game_Run& run = game.run_;
  auto sprite = [](const std::string& file) { return vm_e2e::content_picture_fill("base", file); };

  // The empty garden's site: three tiles by two, its corners on a lattice from its left vertex.
  Picture bare;
  ASSERT_TRUE(game.wait(20.0, [&](const Picture& shot) {
    bare = shot;
    return pixels_near(shot, map_area, sprite("gfx/mn/site.png"), 3) > 200;
  })) << screen.keep();
  const Box site = bare.solid_ink_box(map_area, sprite("gfx/mn/site.png"), 3);
  ASSERT_FALSE(site.empty());
  const int left_x = site.left - 4, left_y = site.top + 50;
  // Corner (a, b): a runs down the site's long side, b up its short one; a level raises it.
  auto corner = [&](int a, int b, int level = 0) {
    return std::pair<int, int>{left_x + 52 * a + 52 * b, left_y + 26 * a - 26 * b - level};
  };
  const Box garden{site.left - 260, site.top - 200, site.right + 260, site.bottom + 160};

  const int console_home = console_right(game.clear_shot());
  ASSERT_GT(console_home, 400) << screen.keep();
  ASSERT_TRUE(screen.click((site.left + site.right) / 2, (site.top + site.bottom) / 2));
  ASSERT_TRUE(console_to(game, console_home - 470)) << screen.keep();
  // The window opens at its remembered place; its origin is found from the top panel's picture at
  // (3, 28), whose filling starts inside its frame as the picture's own does. Only pixels that
  // stand in a row count: a smoothed text edge elsewhere can come near the filling's colour.
  const Picture top_picture = vm_e2e::interface_picture("mn_top_bg");
  const Box top_fill =
      top_picture.ink_box({0, 0, top_picture.width - 1, top_picture.height - 1}, picture_fill("mn_top_bg"), 2);
  ASSERT_FALSE(top_fill.empty());
  Box top;
  ASSERT_TRUE(game.wait(20.0, [&](const Picture& shot) {
    top = shot.solid_ink_box(whole, picture_fill("mn_top_bg"), 2);
    return !top.empty() && top.right - top.left > 200;
  })) << screen.keep();
  const int ox = top.left - 3 - top_fill.left, oy = top.top - 28 - top_fill.top;
  auto click = [&](Spot s) {
    EXPECT_TRUE(screen.click(ox + s.x, oy + s.y));
    game.rest();
  };
  // A click on a window's button, again while what it opens has not shown: a frame of a loaded
  // machine may miss a short click.
  auto click_until = [&](Spot s, const std::function<bool(const Picture&)>& test) {
    for (int tries = 0; tries < 3; ++tries) {
      click(s);
      if (game.wait(10.0, test)) return true;
    }
    return false;
  };
  // The button held on the map until the test holds: the tools act on a held button, which a frame
  // of a loaded machine may not see within a short click.
  auto hold_until = [&](int x, int y, double seconds, const std::function<bool(const Picture&)>& test) {
    EXPECT_TRUE(screen.press_left(x, y));
    const bool held = game.wait(seconds, test);
    EXPECT_TRUE(screen.release_left());
    game.rest();
    return held;
  };
  auto shows_at = [&](Spot s, const std::string& key) {
    return game.wait(10.0,
                     [&](const Picture& shot) { return vm_e2e::shows(shot, ox + s.x, oy + s.y, picture_fill(key)); });
  };

  // With a site store every section is open on the build tool: the top panel with its goods
  // plates, the sections' title bars, the first size and style selected, the finish held back.
  struct Look {
    const char* key;
    int at_least;
  };
  const Look looks[] = {{"mn_top_bg", 2000},     {"mn_goods_plate", 1000}, {"mn_section", 4 * 1000},
                        {"mn_frame_a", 2 * 800}, {"mn_tool1_a", 400},      {"mn_finish_i", 400},
                        {"mn_undo", 200},        {"mn_redo", 200}};
  std::string missing = "all";
  EXPECT_TRUE(game.wait(10.0,
                        [&](const Picture& shot) {
                          missing.clear();
                          for (const Look& look : looks)
                            if (pixels_near(shot, whole, picture_fill(look.key), 2) < look.at_least)
                              missing += std::string(look.key) + " ";
                          return missing.empty();
                        }))
      << "missing: " << missing << " in " << screen.keep();

  // Both colours: each slot opens its swatch panel, the swatch chosen closes it and shows in the
  // slot (entry 0 is the empty one, 1 and 2 the garden's two colours).
  // The panel's first swatch is the empty one, under the panel's see-through shadow.
  const Rgb empty_swatch = vm_e2e::veiled(picture_fill("mn_color_empty"), "mn_color_shadow");
  const Box window{ox, oy, ox + 278, oy + details_y + 94};
  for (int slot = 0; slot < 2; ++slot) {
    const Spot s = colour_slot(slot);
    const Box slot_box{ox + s.x - 20, oy + s.y - 20, ox + s.x + 20, oy + s.y + 20};
    const Picture before = game.clear_shot();
    EXPECT_TRUE(
        click_until(s, [&](const Picture& shot) { return pixels_near(shot, window, empty_swatch, 2) > 100; }))
        << "no swatch panel for slot " << slot << " in " << screen.keep();
    EXPECT_TRUE(click_until(swatch(slot + 1),
                            [&](const Picture& shot) {
                              return pixels_near(shot, window, empty_swatch, 2) == 0 &&
                                     vm_e2e::pixels_changed(before, shot, slot_box) > 100;
                            }))
        << "slot " << slot << " in " << screen.keep();
  }

  // The ground level: lawn on every corner of the site, corner by corner.
  const std::vector<Rgb> lawn = {sprite("gfx/mn/lawn_0_0.png"), sprite("gfx/mn/lawn_1_0.png"),
                                 sprite("gfx/mn/lawn_2_0.png"), sprite("gfx/mn/lawn_3_0.png"),
                                 sprite("gfx/mn/lawn_4_0.png")};
  std::vector<std::pair<int, int>> stroke;
  for (int b = 0; b <= 2; ++b)
    for (int k = 0; k <= 3; ++k) stroke.push_back(corner(b % 2 == 0 ? k : 3 - k, b));
  // A stroke's moves can pass a corner between two frames of a loaded machine: the button is held
  // on each corner while three screenshots are taken, which spans several frames.
  for (const auto& [x, y] : stroke) {
    int shots = 0;
    hold_until(x, y, 10.0, [&](const Picture&) { return ++shots >= 3; });
  }
  EXPECT_TRUE(game.wait(10.0, [&](const Picture& shot) { return pixels_of(shot, garden, lawn) > 6000; }))
      << screen.keep();

  // One level up, the terrace on the site's two inner corners, which the lawn carries all round.
  click(level_up);
  click(size_button(1));
  EXPECT_TRUE(shows_at(Spot{size_button(1).x + 18, size_button(1).y}, "mn_frame_a")) << screen.keep();
  const std::vector<Rgb> terrace = {sprite("gfx/mn/terrace_0_0.png"), sprite("gfx/mn/terrace_1_0.png")};
  int terrace_shown = pixels_of(game.clear_shot(), garden, terrace);
  for (int a : {1, 2}) {
    const auto [x, y] = corner(a, 1, 18);
    const int before = terrace_shown;
    EXPECT_TRUE(hold_until(x, y, 10.0,
                           [&](const Picture& shot) {
                             terrace_shown = pixels_of(shot, garden, terrace);
                             return terrace_shown > before + 500;
                           }))
        << "corner " << a << " in " << screen.keep();
  }

  // The ornaments at this level: a pin stands on each slot the banner can take, the lawn's tops.
  // The pointer on a pin hovers it; a click there sets the banner.
  // A pin is a mark drawn on a clear ground: its ink is the colour most of its drawn pixels hold,
  // which the map's round signs show as well: the pins are counted over what shows without them.
  const Ink pin = ink_of("mn_pin"), pin_hover = ink_of("mn_pin_hover");
  const Picture pinless = game.clear_shot();
  const int without_pins = pixels_near(pinless, garden, pin.colour, 2);
  click(ornament_button);
  Picture pins;
  ASSERT_TRUE(game.wait(10.0,
                        [&](const Picture& shot) {
                          pins = shot;
                          return pixels_near(shot, garden, pin.colour, 2) > without_pins + 4 * pin.pixels;
                        }))
      << "no pins in " << screen.keep();
  // The first pin pixel met row by row (one the map did not show before) is the first ink pixel of
  // a whole pin; the pin is pointed at its middle.
  int pin_x = -1, pin_y = -1;
  for (int y = garden.top; y <= garden.bottom && pin_x < 0; ++y)
    for (int x = garden.left; x <= garden.right; ++x)
      if (vm_e2e::near(pins.at(x, y), pin.colour, 2) && !vm_e2e::near(pinless.at(x, y), pin.colour, 2)) {
        pin_x = x - pin.first.x + pin.width / 2;
        pin_y = y - pin.first.y + pin.height / 2;
        break;
      }
  ASSERT_GE(pin_x, 0);
  const Box around_pin{pin_x - 40, pin_y - 60, pin_x + 40, pin_y + 30};
  const int hovered = pin_hover.pixels * 2 / 3;
  ASSERT_TRUE(screen.move(pin_x, pin_y));
  EXPECT_TRUE(game.wait(
      10.0, [&](const Picture& shot) { return pixels_near(shot, around_pin, pin_hover.colour, 2) > hovered; }))
      << "the pin is not hovered in " << screen.keep();
  // Held while a screenshot shows the pin still hovered, so that a frame sees the button down.
  hold_until(pin_x, pin_y, 10.0,
             [&](const Picture& shot) { return pixels_near(shot, around_pin, pin_hover.colour, 2) > hovered; });

  // Back on the lawn tool the pins go and the banner shows; the keys take it away and put it back.
  click(size_button(0));
  const Rgb banner = sprite("gfx/mn/banner_0.png");
  int with_banner = 0;
  EXPECT_TRUE(game.wait(10.0,
                        [&](const Picture& shot) {
                          with_banner = pixels_near(shot, around_pin, banner, 2);
                          int new_ink = 0;
                          for (int y = garden.top; y <= garden.bottom; ++y)
                            for (int x = garden.left; x <= garden.right; ++x)
                              new_ink += vm_e2e::near(shot.at(x, y), pin.colour, 2) &&
                                         !vm_e2e::near(pinless.at(x, y), pin.colour, 2);
                          return new_ink < pin.pixels / 2;
                        }))
      << "the pins stay in " << screen.keep();
  EXPECT_GT(with_banner, 150) << "no banner in " << screen.keep();
  ASSERT_TRUE(screen.chord(960, 540, "ctrl", "z"));
  game.rest();
  EXPECT_TRUE(game.wait(
      10.0, [&](const Picture& shot) { return pixels_near(shot, around_pin, banner, 2) < with_banner - 100; }))
      << "the banner stays after an undo in " << screen.keep();

  ASSERT_TRUE(screen.chord(960, 540, "ctrl", "y"));
  game.rest();
  EXPECT_TRUE(game.wait(
      10.0, [&](const Picture& shot) { return pixels_near(shot, around_pin, banner, 2) >= with_banner - 10; }))
      << "no banner after a redo in " << screen.keep();

  // Back on the ground, the fountain on the lawn's edge: the piece finds its own turn from a
  // tile just off the edge, on either long side of the site.
  click(level_down);
  click(fountain_button);
  EXPECT_TRUE(shows_at(Spot{fountain_button.x + 18, fountain_button.y}, "mn_frame_a")) << screen.keep();
  const Rgb basin = sprite("gfx/mn/part_basin.png");
  const int basins_before = pixels_near(game.clear_shot(), garden, basin, 2);
  bool fountain = false;
  for (const auto& [a, b] : {std::pair<double, double>{1.5, -0.5}, {1.5, 2.5}, {-0.5, 1}, {3.5, 1}}) {
    const int x = left_x + static_cast<int>(52 * a + 52 * b), y = left_y + static_cast<int>(26 * a - 26 * b);
    fountain = hold_until(
        x, y, 3.0, [&](const Picture& shot) { return pixels_near(shot, garden, basin, 2) > basins_before + 2000; });
    if (fountain) break;
  }
  EXPECT_TRUE(fountain) << screen.keep();

  // Every objective met, the finish button takes its pressable look; pressed, the window gives way
  // to the finished monument's.
  EXPECT_TRUE(shows_at(Spot{finish_button.x, finish_button.y - 16}, "mn_finish")) << screen.keep();
  click(finish_button);
  EXPECT_TRUE(game.wait(10.0, [&](const Picture& shot) {
    return pixels_near(shot, whole, picture_fill("mfin_decor_top"), 2) > 1000 &&
           pixels_near(shot, window, picture_fill("mn_top_bg"), 2) == 0;
  })) << screen.keep();

  // Paused, saved, reopened (paused from its start) and saved again, the map writes the same
  // bytes: the editor's clock runs, and the day is saved.
  ASSERT_TRUE(console_to(game, console_home)) << screen.keep();
  ASSERT_TRUE(game.key("Q"));
  game.console("v_start_paused 1");
  const std::string saved = game.data_folder() + "mods/base/maps/_scenarios/mission.scenario.garden.city.zsf";
  // A command whose answer does not come is typed again on a cleared input line (at the console's
  // start-up place, (200, 913)).
  auto command = [&](const std::string& text, const std::string& answer) {
    for (int tries = 0; tries < 3; ++tries) {
      if (tries > 0) {
        screen.click(200, 913);
        screen.chord(200, 913, "ctrl", "a");
        screen.key(200, 913, "BackSpace");
      }
      if (run.wait_for_line_starting(answer, game.console(text), 20.0) >= 0) return true;
    }
    return false;
  };
  const std::string saved_line = "Map file [city] for mission [base::mission.scenario.garden] saved.";
  ASSERT_TRUE(command("save_map city", saved_line)) << screen.keep() << ::testing::PrintToString(run.lines());
  const std::string first = map_body(saved);
  ASSERT_FALSE(first.empty());
  ASSERT_TRUE(command("edit_map base::mission.scenario.garden city", "<WARNING> Loading time: "));
  ASSERT_TRUE(command("save_map city", saved_line));
  const std::string second = map_body(saved);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_TRUE(first == second) << "the reopened map saves other bytes";

  game.stop();
  for (const auto& line : run.lines()) EXPECT_NE(line.rfind("<ERROR> ", 0), 0u) << line;
}
