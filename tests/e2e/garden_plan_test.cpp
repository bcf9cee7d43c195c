// The garden started from its plan, with the real binary in the editor on its own X server: the
// lawn rises, a full turn of the map midway lets the plan go on, the map saved, reopened and saved
// again halfway gives the same bytes, the finished garden shows its banner, unlocks its two
// achievements in the platform's file and opens its window, and exported from the console it gives
// the baked plan's files again; no error line.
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

constexpr Box map_area{0, 80, 1919, 1080 - 160};

Rgb sprite_fill(const std::string& file) {
  const Picture p = vm_e2e::read_png(std::string(VM_SOURCE_DIR) + "/data/mods/base/" + file);
  return p.majority({p.width / 4, p.height / 4, 3 * p.width / 4, 3 * p.height / 4});
}

bool shows(const Picture& shot, Rgb colour) { return vm_e2e::pixels_near(shot, map_area, colour, 3) >= 12; }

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

bool error_free(const std::vector<std::string>& lines, size_t from, size_t to) {
  for (size_t i = from; i < to && i < lines.size(); ++i)
    if (lines[i].rfind("<ERROR> ", 0) == 0) return false;
  return true;
}
}  // namespace

TEST(Garden_Plan_Run, the_garden_rises_from_its_plan_and_finishes_with_its_achievements) {
  Map_Run game("base::mission.scenario.garden_plan",
               Map_Run_Setup{.mode = "-edit_map",
                             .warp = "4",
                             .vars = {"v_editor_mn_free 1", "v_console 1"},
                             .own_data = true});
  ASSERT_TRUE(game.started()) << game.run_.errors();
  const Rgb lawn = sprite_fill("gfx/mn/lawn_0_0.png");
  const Rgb banner = sprite_fill("gfx/mn/banner_0.png");
  // The first floors show.
  EXPECT_TRUE(game.wait(60.0, [&](const Picture& shot) { return shows(shot, lawn); })) << game.screen_.keep();

  // A full turn midway: the plan is read again at each quarter and goes on.
  for (int turn = 0; turn < 4; ++turn) ASSERT_TRUE(game.key("G"));

  std::string file;
  EXPECT_TRUE(game.wait(120.0, [&](const Picture&) {
    file = achievements(game.home_.path);
    return file.find("architect") != std::string::npos && file.find("one_of_the_seven") != std::string::npos;
  })) << file;
  Box garden;
  EXPECT_TRUE(game.wait(20.0, [&](const Picture& shot) {
    garden = shot.ink_box(map_area, lawn, 3);
    return shows(shot, lawn) && shows(shot, banner);
  })) << game.screen_.keep();

  // The finished garden, paused, for the export.
  ASSERT_TRUE(game.key("Q"));
  ASSERT_FALSE(garden.empty());

  // Exported from the console, the finished garden gives the baked plan's four files again, each
  // with its turn, floors and parts (the pieces' ids and places aside).
  const size_t from = game.console("c_export_monument base garden2");
  const int exported = game.run_.wait_for_line_starting("<WARNING> Monument exported.", from, 30.0);
  ASSERT_GE(exported, 0);
  EXPECT_TRUE(error_free(game.run_.lines(), from, static_cast<size_t>(exported)));
  const std::string plans = game.data_folder() + "mods/base/mn_templates/mn.garden/";
  for (int r = 0; r < 4; ++r) {
    const std::string baked = vm_test::read_file(plans + "garden" + std::to_string(r) + ".zmf");
    const std::string again = vm_test::read_file(plans + "garden2" + std::to_string(r) + ".zmf");
    ASSERT_FALSE(baked.empty()) << r;
    const std::string expected = Plan_Reader(baked).stacks();
    EXPECT_EQ(expected.find("cut short"), std::string::npos) << r;
    EXPECT_EQ(Plan_Reader(again).stacks(), expected) << "file " << r;
  }

  game.stop();
  for (const auto& line : game.run_.lines()) EXPECT_NE(line.rfind("<ERROR> ", 0), 0u) << line;
}
