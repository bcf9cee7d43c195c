// Hostile files in the user's folders: a window size no driver can make, a pipe or a huge file in
// place of the command history, mods that loop for ever, and a damaged progress file. The game
// starts, says what it refused, and leaves nothing lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "game_run.h"
#include "support/test_home.h"

namespace {
namespace fs = std::filesystem;
using vm_e2e::find_line;
using vm_e2e::Game_Home;
using vm_e2e::Game_Run;
using vm_e2e::lines_in_order;

void expect_clean_errors(const Game_Run& run) {
  const std::string errors = run.errors();
  EXPECT_EQ(errors.find("Assertion triggered"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
}

bool has_line_containing(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

std::string le_int(int32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return out;
}
std::string le_string(const std::string& s) { return le_int(static_cast<int32_t>(s.size())) + s; }

const char* const mod_info =
    "atom ('mod.info',\n{\n\ttitle = \"looping\",\n\tdescription = \"d\",\n\tauthor = \"a\",\n"
    "\thomepage = \"\",\n\tmod_version = \"1.0\",\n\tgame_version = \"1.0.9\",\n"
    "\tplatform_public = false,\n\tplatform_id = \"x\",\n})\n";
}  // namespace

// A size beyond any display is refused by the setting's rule, and the game starts at the default.
TEST(Game_Hostile_Files, oversized_resolution_falls_back_to_the_default) {
  Game_Home home;
  vm_test::write_file(home.config() + "vars.ini", "v_windowed 1\nv_resolution 32767x32767\n");
  Game_Run run(home, {"-exit"});
  ASSERT_EQ(run.finish(), 0) << run.errors();
  expect_clean_errors(run);
  std::string missing;
  EXPECT_TRUE(
      lines_in_order(run.lines(),
                     {"<ERROR> Screen resolution must be in format '[res_x]x[res_y]'",
                      "<ERROR> Unknown or invalid resolution. Trying automatic detection...", "Game initialized."},
                     &missing))
      << missing;
  EXPECT_EQ(vm_test::read_file(home.config() + "vars.ini").find("32767"), std::string::npos);
}

// A history file that cannot be read is refused with its line and left exactly as it was.
TEST(Game_Hostile_Files, unreadable_history_is_left_alone) {
  struct Case {
    const char* name;
    const char* line_end;
  } cases[] = {{"pipe", "]"}, {"huge", "] is too large to read."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game_Home home;
    const std::string path = home.config() + "commands.ini";
    const bool pipe = std::string(c.name) == "pipe";
    if (pipe) {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else {
      vm_test::write_file(path, "v_warp 2\n");
      fs::resize_file(path, uint64_t{2} << 30);
    }
    Game_Run run(home, {"-exit"});
    ASSERT_EQ(run.finish(), 0) << run.errors();
    expect_clean_errors(run);
    EXPECT_GE(find_line(run.lines(), "Game initialized."), 0);
    const std::string line = pipe
                                 ? "<ERROR> [Z_Stream_Local::open_read] Cannot open file for read [" + path + c.line_end
                                 : "<ERROR> Settings file [" + path + c.line_end;
    EXPECT_GE(find_line(run.lines(), line), 0) << line;
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    if (pipe)
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
    else
      EXPECT_EQ(static_cast<uint64_t>(st.st_size), uint64_t{2} << 30);
  }
}

// An active mod whose definition file loops for ever and an inactive one whose mod.lua does: each
// ends at the instruction budget, the mods are skipped and the game starts and exits normally.
TEST(Game_Hostile_Files, looping_mods_end_at_the_budget) {
  Game_Home home;
  const std::string active = home.config() + "mods/looping/";
  fs::create_directories(active + "def");
  vm_test::write_file(active + "mod.lua", mod_info);
  vm_test::write_file(active + "def/city.lua", "while true do end\n");
  const std::string inactive = home.config() + "mods/idle/";
  fs::create_directories(inactive);
  vm_test::write_file(inactive + "mod.lua", "while true do end\n");
  vm_test::write_file(home.config() + "vars.ini",
                      vm_test::read_file(home.config() + "vars.ini") + "v_active_mods ,local:looping,\n");
  Game_Run run(home, {"-exit"});
  ASSERT_EQ(run.finish(), 0) << run.errors();
  expect_clean_errors(run);
  const auto& lines = run.lines();
  EXPECT_GE(find_line(lines, "<ERROR> LUA error: " + inactive + "mod.lua: instruction budget of 50 million exceeded"),
            0);
  EXPECT_TRUE(has_line_containing(lines, "looping/def/city.lua: instruction budget of 50 million exceeded"));
  EXPECT_GE(find_line(lines, "<ERROR> --- Active mods contains errors. Skipping mods."), 0);
  EXPECT_GE(find_line(lines, "Game initialized."), 0);
}

// A progress file cut inside a name: the names before the cut stay, the damaged bytes are kept
// beside it, and shut-down writes what could be read.
TEST(Game_Hostile_Files, damaged_progress_keeps_every_readable_name) {
  Game_Home home;
  const std::string folder = home.config() + "save/progress/";
  fs::create_directories(folder);
  const std::string damaged = le_int(3) + le_string("base::m1") + le_string("base::m2") + le_int(20) + "base::";
  vm_test::write_file(folder + "missions.zpf", damaged);
  Game_Run run(home, {"-exit"});
  ASSERT_EQ(run.finish(), 0) << run.errors();
  expect_clean_errors(run);
  EXPECT_GE(find_line(run.lines(), "<ERROR> [Z_Whale::load_missions_progress] Cannot read missions progress file [" +
                                       folder + "missions.zpf]."),
            0);
  EXPECT_EQ(vm_test::read_file(folder + "missions.zpf.bad"), damaged);
  EXPECT_EQ(vm_test::read_file(folder + "missions.zpf"), le_int(2) + le_string("base::m1") + le_string("base::m2"));
}

// A progress file the game may not read is not written over. Root reads every file, so the case
// only runs for other users.
TEST(Game_Hostile_Files, progress_without_read_permission_is_left_as_it_was) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
  Game_Home home;
  const std::string folder = home.config() + "save/progress/";
  fs::create_directories(folder);
  const std::string bytes = le_int(1) + le_string("base::m1");
  vm_test::write_file(folder + "missions.zpf", bytes);
  fs::permissions(folder + "missions.zpf", fs::perms::none);
  Game_Run run(home, {"-exit"});
  ASSERT_EQ(run.finish(), 0) << run.errors();
  fs::permissions(folder + "missions.zpf", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(vm_test::read_file(folder + "missions.zpf"), bytes);
  EXPECT_FALSE(vm_test::file_exists(folder + "missions.zpf.bad"));
}
