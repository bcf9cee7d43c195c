// The baked mission maps with the real binary: one starts in preview without an error line, and a
// copy cut inside its game record is refused as a damaged save while the game and every file in
// the save folder stay as they were.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>

#include "game_run.h"
#include "support/test_home.h"

namespace {
// Runs the game binary on a baked mission map, once as a preview and once as saves in a fresh
// home, and judges it by its log lines, exit code and files. The refusal test walks the map's
// bytes to find where the game record starts, cuts a copy shortly after that point, and compares
// the save folder before and after the failed load. It then loads the uncut copy from the same
// home, so the refusal must leave that home usable.
const std::string baked_map = std::string(VM_SOURCE_DIR) + "/data/mods/base/maps/campaign.vl/mission.vl.1.city.zsf";

vm_e2e::Game_Home home_without_loading_wait() {
  vm_e2e::Game_Home home;
  // The setting is appended to the file the home already has, so its other settings stay in force.
  vm_test::write_file(home.config() + "vars.ini",
                      vm_test::read_file(home.config() + "vars.ini") + "v_loading_wait 0\n");
  return home;
}

// Where the game record starts: past the save header, the checked sections and the map's leading
// fields (map ends, window position, rotation, store columns, minimap zoom, an empty goods list).
size_t game_record_offset(const std::string& bytes) {
  // Nothing marks the record's start, so the walk adds up the lengths and counts stored on the
  // way. It needs an intact file, because the positions it reads are not checked against the size.
  size_t at = 0;
  auto int_at = [&bytes](size_t pos) {
    int32_t v = 0;
    // Strings of odd length leave later numbers unaligned, so the four bytes are copied out rather
    // than read through a pointer.
    std::memcpy(&v, &bytes[pos], 4);
    return v;
  };
  // A string is a four-byte length followed by its characters: a length of 5 moves the position on
  // by 9.
  auto skip_string = [&] { at += 4 + static_cast<size_t>(int_at(at)); };
  at += 4;
  skip_string();
  at += 4;
  skip_string();
  const int32_t atoms = int_at(at);
  at += 4;
  for (int32_t i = 0; i < atoms; ++i) {
    skip_string();
    at += 5;
  }
  const int32_t sets = int_at(at);
  at += 4;
  for (int32_t i = 0; i < sets; ++i) skip_string();
  at += 4;
  const int32_t goods = int_at(at);
  at += 4;
  for (int32_t i = 0; i < goods; ++i) skip_string();
  at += 4;
  // The fixed fields take 84 bytes and the list's count the next 4, with 4 bytes per entry after
  // it: an empty list gives at + 88, three entries give at + 100.
  return at + 64 + 8 + 4 + 4 + 4 + 4 + 4 * static_cast<size_t>(int_at(at + 84));
}

// Keyed by file name, so a file added, removed or altered makes two results differ; subfolders are
// not looked into.
std::map<std::string, std::string> folder_bytes(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) out[entry.path().filename().string()] = vm_test::read_file(entry.path().string());
  return out;
}
}  // namespace

TEST(Mission_Maps, a_baked_mission_map_starts_in_preview) {
  vm_e2e::Game_Home home = home_without_loading_wait();
  vm_e2e::Game_Run run(home, {"-preview_map", "base::mission.vl.1", "city"});
  ASSERT_TRUE(run.wait_for_line("<WARNING> > preview_map base::mission.vl.1 city "));
  ASSERT_TRUE(run.wait_for_line("Collecting mission atoms..."));
  ASSERT_GE(run.wait_for_line_starting("<WARNING> Loading time: "), 0);
  ASSERT_TRUE(run.wait_for_line("<WARNING> [Gog_Manager::OnOperationalStateChanged] signed: 1, logged: 1"));
  EXPECT_TRUE(run.running());
  run.send_signal(SIGTERM);
  ASSERT_EQ(run.finish(), 0) << run.errors();
  EXPECT_FALSE(vm_e2e::has_error_line(run.lines())) << ::testing::PrintToString(run.lines());
  EXPECT_EQ(run.errors().find("Assertion triggered"), std::string::npos) << run.errors();
}

TEST(Mission_Maps, a_map_cut_inside_its_game_record_is_refused_and_loses_nothing) {
  const std::string bytes = vm_test::read_file(baked_map);
  ASSERT_GT(bytes.size(), 1000u);
  const size_t game_at = game_record_offset(bytes);
  // With more than 40 bytes past the record's start, the cut at 30 surely falls inside the file
  // and drops something.
  ASSERT_LT(game_at + 40, bytes.size());

  vm_e2e::Game_Home home = home_without_loading_wait();
  vm_test::write_file(home.config() + "vars.ini", vm_test::read_file(home.config() + "vars.ini") + "v_warp 2\n");
  const std::string saves = home.config() + "save/";
  std::filesystem::create_directories(saves);
  vm_test::write_file(saves + "cut.zsf", bytes.substr(0, game_at + 30));
  vm_test::write_file(saves + "whole.zsf", bytes);
  const auto before = folder_bytes(saves);
  {
    vm_e2e::Game_Run run(home, {"-load", "cut"});
    ASSERT_TRUE(run.wait_for_line("<ERROR> [Z_Whale::load_scene] The scene file is damaged."));
    ASSERT_TRUE(run.wait_for_line("<WARNING> [Gog_Manager::OnOperationalStateChanged] signed: 1, logged: 1"));
    EXPECT_TRUE(run.running());
    run.send_signal(SIGTERM);
    ASSERT_EQ(run.finish(), 0) << run.errors();
    // The text after the prefix varies, so the line is picked from the log and then used whole in
    // the order check.
    std::string map_line;
    for (const auto& line : run.lines())
      if (line.rfind("<ERROR> [Game::load] Bad record field: ", 0) == 0) map_line = line;
    ASSERT_FALSE(map_line.empty()) << ::testing::PrintToString(run.lines());
    std::string missing;
    EXPECT_TRUE(vm_e2e::lines_in_order(run.lines(),
                                       {"<WARNING> > load cut ", map_line, "<ERROR> Cannot load scene.",
                                        "<ERROR> [Z_Whale::load_scene] The scene file is damaged."},
                                       &missing))
        << missing;
    EXPECT_EQ(run.errors().find("Assertion triggered"), std::string::npos) << run.errors();
  }
  EXPECT_EQ(folder_bytes(saves), before);
  // The test wrote the value as 2, so this longer form is found only if the game has written its
  // settings out again with the value kept.
  EXPECT_NE(vm_test::read_file(home.config() + "vars.ini").find("\nv_warp 2.000000\n"), std::string::npos);

  vm_e2e::Game_Run run(home, {"-load", "whole"});
  ASSERT_GE(run.wait_for_line_starting("<WARNING> Loading time: "), 0);
  ASSERT_TRUE(run.wait_for_line("<WARNING> [Gog_Manager::OnOperationalStateChanged] signed: 1, logged: 1"));
  run.send_signal(SIGTERM);
  ASSERT_EQ(run.finish(), 0) << run.errors();
  EXPECT_FALSE(vm_e2e::has_error_line(run.lines())) << ::testing::PrintToString(run.lines());
}
