// The garden started from its plan, with the real binary in the editor on its own X server: the
// first floor's tile shows dust, the rising picture and then its colours, a turn and back midway
// lets the plan go on, the finished garden shows its banner, unlocks its two achievements in the
// platform's file, exported from the console gives the baked plan's files again and opens its
// window on a click; no error line. (The map saved, reopened and saved again halfway is compared
// headless: typed console commands are lost too often on a loaded machine to compare it here.)
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "map_run.h"
#include "support/test_home.h"

namespace {
using vm_e2e::Box;
using vm_e2e::Map_Run;
using vm_e2e::Map_Run_Setup;
using vm_e2e::Picture;
using vm_e2e::Rgb;

// The map below the top bar and the objectives panel, which reaches y 102 with its single row: the
// smoothed edges of the panel's row come within the tolerance of the dust's colour and those of its
// title within a terrace floor's, so the dust's box would take in the panel and find a floor there
// before any was built.
constexpr Box map_area{0, 120, 1919, 1080 - 160};

constexpr Box whole{0, 0, 1919, 1079};

Rgb sprite_fill(const std::string& file) { return vm_e2e::content_picture_fill("base", file); }

bool shows(const Picture& shot, Rgb colour) { return vm_e2e::pixels_near(shot, map_area, colour, 3) >= 12; }

int pixels_near_any(const Picture& shot, const Box& box, const std::vector<Rgb>& colours) {
  int n = 0;
  for (const Rgb& c : colours) n += vm_e2e::pixels_near(shot, box, c, 3);
  return n;
}

// Every floor part's picture: three floors, five corner patterns each.
std::vector<Rgb> floor_fills() {
  std::vector<Rgb> out;
  for (const char* floor : {"lawn", "flowered", "terrace"})
    for (int k = 0; k < 5; ++k)
      out.push_back(sprite_fill("gfx/mn/" + std::string(floor) + "_" + std::to_string(k) + "_0.png"));
  return out;
}

// The parts' colour overlays as drawn: each overlay's picture tinted by a colour of the garden's
// palette, or left as it is by an index past the palette.
std::vector<Rgb> overlay_colours() {
  const std::vector<Rgb> palette = {{0xc0, 0x30, 0x30}, {0x30, 0x50, 0xc0}, {255, 255, 255}};
  std::vector<Rgb> out;
  for (const char* file : {"gfx/mn/part_colour_a.png", "gfx/mn/part_colour_b.png"}) {
    const Rgb fill = sprite_fill(file);
    for (const Rgb& tint : palette)
      out.push_back({fill.r * tint.r / 255, fill.g * tint.g / 255, fill.b * tint.b / 255});
  }
  return out;
}

// The platform stand-in's achievements file, wherever the home's documents folder is.
std::string achievements(const std::string& home) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
    if (entry.is_regular_file() && entry.path().filename() == "platform_stats.ini")
      return vm_test::read_file(entry.path().string());
  return {};
}

// A plan file's stacks in text, without the pieces (their ids and order depend on how the garden
// was built): floors (name, top), then parts (name, top, colours, details), one line per
// corner and per tile. Numbers are four bytes, little end first; a text is its length and bytes.
class Plan_Reader {
 public:
  explicit Plan_Reader(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string stacks() {
    std::ostringstream out;
    out << text() << " at ";
    out << number() << ",";
    out << number() << " turn ";
    const int32_t rotation = number();
    out << rotation << "\n";
    // The garden's category is 8 by 5 tiles, its long side across at the odd turns.
    const int32_t sx = rotation % 2 != 0 ? 5 : 8, sy = rotation % 2 != 0 ? 8 : 5;
    for (int32_t n = 0; n < (sx + 1) * (sy + 1) && !cut_; ++n) {
      const int32_t count = number();
      out << "corner " << n << ":";
      for (int32_t e = 0; e < count && !cut_; ++e) {
        const std::string name = text();
        out << " " << name << "@" << number();
      }
      out << "\n";
    }
    const int32_t pieces = number();
    for (int32_t e = 0; e < pieces && !cut_; ++e) {
      number();
      text();
      number();
      number();
      number();
    }
    for (int32_t k = 0; k < sx * sy && !cut_; ++k) {
      const int32_t count = number();
      out << "tile " << k << ":";
      for (int32_t e = 0; e < count && !cut_; ++e) {
        const std::string name = text();
        number();
        const int32_t top = number();
        const int32_t a = number();
        const int32_t b = number();
        out << " " << name << "@" << top << " " << a << "/" << b;
        const int32_t details = number();
        for (int32_t j = 0; j < details && !cut_; ++j) {
          const int32_t slot = number();
          const std::string detail = text();
          out << " [" << slot << " " << detail << " " << number() << "]";
        }
      }
      out << "\n";
    }
    if (cut_) out << "cut short\n";
    return out.str();
  }

 private:
  int32_t number() {
    if (at_ + 4 > bytes_.size()) {
      cut_ = true;
      return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += 4;
    return static_cast<int32_t>(v);
  }
  std::string text() {
    const int32_t length = number();
    if (length < 0 || at_ + static_cast<size_t>(length) > bytes_.size()) {
      cut_ = true;
      return {};
    }
    std::string t = bytes_.substr(at_, static_cast<size_t>(length));
    at_ += static_cast<size_t>(length);
    return t;
  }
  std::string bytes_;
  size_t at_ = 0;
  bool cut_ = false;
};

// The game's last lines, for a failure's message.
std::string last_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i) out += lines[i] + "\n";
  return out;
}

bool error_free(const std::vector<std::string>& lines, size_t from, size_t to) {
  for (size_t i = from; i < to && i < lines.size(); ++i)
    if (lines[i].rfind("<ERROR> ", 0) == 0) return false;
  return true;
}
}  // namespace

TEST(Garden_Plan_Run, the_garden_rises_from_its_plan_and_finishes_with_its_achievements) {
  // Slowly at first, so that the screenshots catch each look of the first floor's build.
  Map_Run game(
      "base::mission.scenario.garden_plan",
      Map_Run_Setup{
          .mode = "-edit_map", .warp = "0.25", .vars = {"v_editor_mn_free 1", "v_console 1"}, .own_data = true});
  ASSERT_TRUE(game.started()) << game.run_.errors();
  const Rgb lawn = sprite_fill("gfx/mn/lawn_0_0.png");
  const Rgb banner = sprite_fill("gfx/mn/banner_0.png");
  const std::vector<Rgb> floors = floor_fills();
  const std::vector<Rgb> overlays = overlay_colours();
  const std::vector<Rgb> dust = {sprite_fill("gfx/mn/dust_1.png")};

  // The first floor's tile: dust alone, then the picture rising under the dust, then its colours.
  // The tile is where the dust first stands; the part's picture rises above it.
  enum Look { nothing, dust_alone, rising };
  Look seen = nothing;
  Box tile;
  std::string order;
  EXPECT_TRUE(game.wait(120.0,
                        [&](const Picture& shot) {
                          if (seen == nothing) {
                            const Box found = shot.ink_box(map_area, dust.front(), 3);
                            if (found.empty() || pixels_near_any(shot, map_area, dust) < 40) return false;
                            tile = {found.left - 10, found.top - 80, found.right + 10, found.bottom + 10};
                            if (pixels_near_any(shot, tile, floors) > 0) return false;
                            seen = dust_alone;
                            order += "dust ";
                          }
                          const int floor_pixels = pixels_near_any(shot, tile, floors);
                          const int overlay_pixels = pixels_near_any(shot, tile, overlays);
                          if (seen == dust_alone && floor_pixels >= 12 && pixels_near_any(shot, tile, dust) >= 12 &&
                              overlay_pixels == 0) {
                            seen = rising;
                            order += "rising ";
                          }
                          if (overlay_pixels >= 12 && order.find("colours") == std::string::npos) order += "colours";
                          return overlay_pixels >= 12 && seen == rising;
                        }))
      << order << " in " << game.screen_.keep();

  // A turn and back each way midway: the plan is read again at each quarter and goes on. Then on
  // at the run's speed.
  for (const char* key : {"G", "F", "F", "G"}) ASSERT_TRUE(game.key(key));
  ASSERT_GE(vm_e2e::console_echoed(game, "v_warp 4"), 0) << last_lines(game.run_.lines()) << game.screen_.keep();

  std::string file;
  EXPECT_TRUE(game.wait(180.0, [&](const Picture&) {
    file = achievements(game.home_.path);
    return file.find("architect") != std::string::npos && file.find("one_of_the_seven") != std::string::npos;
  })) << file;
  EXPECT_TRUE(game.wait(20.0, [&](const Picture& shot) { return shows(shot, lawn) && shows(shot, banner); }))
      << game.screen_.keep();

  // Exported from the console, the finished garden gives the baked plan's four files again, each
  // with its turn, floors and parts (the pieces' ids and places aside).
  const int from = vm_e2e::console_echoed(game, "c_export_monument base garden2");
  ASSERT_GE(from, 0) << last_lines(game.run_.lines()) << game.screen_.keep();
  const int exported =
      game.run_.wait_for_line_starting("<WARNING> Monument exported.", static_cast<size_t>(from), 30.0);
  ASSERT_GE(exported, 0);
  EXPECT_TRUE(error_free(game.run_.lines(), static_cast<size_t>(from), static_cast<size_t>(exported)));
  const std::string plans = game.data_folder() + "mods/base/mn_templates/mn.garden/";
  for (int r = 0; r < 4; ++r) {
    const std::string baked = vm_test::read_file(plans + "garden" + std::to_string(r) + ".zmf");
    const std::string again = vm_test::read_file(plans + "garden2" + std::to_string(r) + ".zmf");
    ASSERT_FALSE(baked.empty()) << r;
    const std::string expected = Plan_Reader(baked).stacks();
    EXPECT_EQ(expected.find("cut short"), std::string::npos) << r;
    EXPECT_EQ(Plan_Reader(again).stacks(), expected) << "file " << r;
  }

  // With the console out of the way (the window opens where it stands), a click on the finished
  // garden opens the finished window, seen by its placeholders' colours.
  ASSERT_GE(vm_e2e::console_echoed(game, "v_console 0"), 0) << last_lines(game.run_.lines()) << game.screen_.keep();
  Box garden;
  ASSERT_TRUE(game.wait(20.0, [&](const Picture& shot) {
    garden = shot.ink_box(map_area, lawn, 3);
    return !garden.empty() && shows(shot, lawn);
  })) << game.screen_.keep();
  game.screen_.click((garden.left + garden.right) / 2, (garden.top + garden.bottom) / 2);
  game.rest();
  struct Part {
    const char* what;
    Rgb colour;
  };
  const Part parts[] = {{"top decoration", vm_e2e::picture_fill("mfin_decor_top")},
                        {"bottom decoration", vm_e2e::picture_fill("mfin_decor_bottom")},
                        {"shield", vm_e2e::picture_fill("mn_shield")},
                        {"rebuild button", vm_e2e::picture_fill("mfin_button")},
                        {"garden picture", sprite_fill("gfx/mn/garden_finished.png")}};
  std::string missing = "all";
  EXPECT_TRUE(game.wait(20.0,
                        [&](const Picture& shot) {
                          missing.clear();
                          for (const Part& part : parts)
                            if (vm_e2e::pixels_near(shot, whole, part.colour, 2) < 20)
                              missing += std::string(part.what) + " ";
                          return missing.empty();
                        }))
      << "missing: " << missing << " in " << game.screen_.keep();

  game.stop();
  for (const auto& line : game.run_.lines()) EXPECT_NE(line.rfind("<ERROR> ", 0), 0u) << line;
}
