// A real start loads the start-up content and the rules content without an error line; a broken
// text-style file or a broken mod is reported and the game still ends normally.
#include <gtest/gtest.h>

#include <filesystem>

#include "game_run.h"
#include "support/test_home.h"

namespace {
namespace fs = std::filesystem;
using vm_e2e::find_line;
using vm_e2e::Game_Home;
using vm_e2e::Game_Run;

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

std::vector<std::string> lines_starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (starts_with(l, prefix)) out.push_back(l);
  return out;
}

bool has_line_starting(const std::vector<std::string>& lines, const std::string& prefix) {
  return !lines_starting(lines, prefix).empty();
}

void add_setting(const Game_Home& home, const std::string& line) {
  vm_test::write_file(home.config() + "vars.ini", vm_test::read_file(home.config() + "vars.ini") + line + "\n");
}

// An installation beside the real one: its data folder links every part of the real data except
// the text-style file, which the test writes.
std::string installation_with_fonts(const std::string& fonts_text) {
  const fs::path real_data = fs::path(VM_SOURCE_DIR) / "data";
  const fs::path root = vm_test::make_temp_dir("install");
  const fs::path data = root / "data";
  fs::create_directories(root / "build" / "bin");
  fs::create_directories(data / "ui" / "def");
  for (const auto& entry : fs::directory_iterator(real_data))
    if (entry.path().filename() != "ui") fs::create_directory_symlink(entry.path(), data / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(real_data / "ui"))
    if (entry.path().filename() != "def")
      fs::create_directory_symlink(entry.path(), data / "ui" / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(real_data / "ui" / "def"))
    if (entry.path().filename() != "fonts.lua")
      fs::create_symlink(entry.path(), data / "ui" / "def" / entry.path().filename());
  vm_test::write_file((data / "ui" / "def" / "fonts.lua").string(), fonts_text);
  return (root / "build" / "bin").string();
}
}  // namespace

TEST(Game_Content_Start, start_up_and_rules_content_load_without_error_lines) {
  struct Case {
    const char* name;
    const char* extra_setting;
  };
  // Every text of the content is checked, with each variant set on and off.
  const Case cases[] = {{"plain", "v_locale_verbose 1"},
                        {"4k interface", "v_ui_4k 1"},
                        {"big walkers", "v_walker_size big"},
                        {"no grid", "v_no_grid 1"},
                        {"no carpet", "v_no_carpet 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game_Home home;
    add_setting(home, "v_locale_verbose 1");
    add_setting(home, c.extra_setting);
    {
      // A first run finds no progress file yet and says so; the second one must be clean.
      Game_Run first(home, {"-exit"});
      ASSERT_EQ(first.finish(), 0) << first.errors();
    }
    Game_Run run(home, {"-exit"});
    ASSERT_EQ(run.finish(), 0) << run.errors();
    const auto& lines = run.lines();
    EXPECT_TRUE(has_line_starting(lines, "Total non-mode atoms: "));
    const int mods = find_line(lines, "<WARNING> Loading mods configurations...");
    const int initialized = find_line(lines, "Game initialized.");
    ASSERT_GE(mods, 0);
    ASSERT_GT(initialized, mods);
    // The rules content load comes after start-up and ends with the texture counts.
    EXPECT_GT(find_line(lines, "<WARNING> Textures stats"), initialized);
    EXPECT_EQ(lines_starting(lines, "<ERROR> "), std::vector<std::string>{});
    for (const auto& l : lines) {
      EXPECT_EQ(l.find("Missing localization"), std::string::npos) << l;
      EXPECT_EQ(l.find("Unknwon member"), std::string::npos) << l;
    }
  }
}

TEST(Game_Content_Start, broken_text_style_file_ends_start_up_with_a_failure_status) {
  Game_Home home;
  home.working_folder = installation_with_fonts("atom_names = { '::fonts' \n");
  Game_Run run(home, {"-exit"});
  ASSERT_EQ(run.finish(), 1) << run.errors();
  const auto& lines = run.lines();
  EXPECT_GE(find_line(lines, "<ERROR> Cannot init game data."), 0);
  EXPECT_EQ(find_line(lines, "Game initialized."), -1);
  EXPECT_TRUE(has_line_starting(lines, "<ERROR> LUA error: "));
  EXPECT_EQ(run.errors().find("Sanitizer"), std::string::npos) << run.errors();
  // Settings read before the failure are still written.
  EXPECT_TRUE(vm_test::file_exists(home.config() + "vars.ini"));
}

TEST(Game_Content_Start, broken_mod_is_skipped_and_the_content_reloaded) {
  Game_Home home;
  const std::string mod = home.config() + "mods/broken/";
  fs::create_directories(mod + "def");
  vm_test::write_file(mod + "mod.lua",
                      "atom ('mod.info',\n{\n\ttitle = \"broken\",\n\tdescription = \"d\",\n\tauthor = \"a\",\n"
                      "\thomepage = \"\",\n\tmod_version = \"1.0\",\n\tgame_version = \"1.0.9\",\n"
                      "\tplatform_public = false,\n\tplatform_id = \"x\",\n})\n");
  vm_test::write_file(mod + "def/city.lua", "atom 'm' {\n");
  add_setting(home, "v_active_mods ,local:broken,");
  Game_Run run(home, {"-exit"});
  ASSERT_EQ(run.finish(), 0) << run.errors();
  const auto& lines = run.lines();
  const auto lua_errors = lines_starting(lines, "<ERROR> LUA error: ");
  ASSERT_FALSE(lua_errors.empty());
  const int skipping = find_line(lines, "<ERROR> --- Active mods contains errors. Skipping mods.");
  ASSERT_GE(skipping, 3) << "no skip lines";
  EXPECT_EQ(lines[skipping - 1], "<ERROR> --------");
  EXPECT_EQ(lines[skipping + 1], "<ERROR> --------");
  EXPECT_GT(skipping, find_line(lines, lua_errors.front()));
  // The content is loaded again without the mod and its counts are logged after the skip.
  int stats_after = -1;
  for (size_t i = static_cast<size_t>(skipping); i < lines.size(); ++i)
    if (lines[i] == "<WARNING> Textures stats") stats_after = static_cast<int>(i);
  EXPECT_GT(stats_after, skipping);
}
