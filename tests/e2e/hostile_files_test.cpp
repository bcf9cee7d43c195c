// Hostile files in the user's folders: a window size no driver can make, a pipe or a huge file in
// place of the command history, mods that loop for ever (and a quit signal over one), and a
// damaged progress file. The game starts, or stops when asked, says what it refused, and leaves
// nothing lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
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

// A mod in the user's mods folder whose message handler loops, ticked or not: its mod.lua runs at
// every start and ends at the instruction budget with its line, and the game reaches the menu.
TEST(Game_Hostile_Files, a_mod_whose_message_handler_loops_ends_at_the_budget) {
  // Far beyond a start with such a mod; without the bound the start never ends.
  constexpr double start_deadline = 180.0;
  for (const bool ticked : {false, true}) {
    SCOPED_TRACE(ticked ? "ticked" : "not ticked");
    Game_Home home;
    const std::string folder = home.config() + "mods/handler/";
    fs::create_directories(folder);
    vm_test::write_file(folder + "mod.lua", "xpcall(error, function() while true do end end)\n");
    if (ticked)
      vm_test::write_file(home.config() + "vars.ini",
                          vm_test::read_file(home.config() + "vars.ini") + "v_active_mods ,local:handler,\n");
    Game_Run run(home, {"-exit"});
    ASSERT_GE(run.wait_for_line_starting("<WARNING> Loading time: ", 0, start_deadline), 0) << "no menu";
    ASSERT_EQ(run.finish(), 0) << run.errors();
    expect_clean_errors(run);
    std::string missing;
    EXPECT_TRUE(lines_in_order(
        run.lines(),
        {"<WARNING> Loading mods configurations...",
         "<ERROR> LUA error: " + folder + "mod.lua: instruction budget of 50 million exceeded", "Game initialized."},
        &missing))
        << missing;
  }
}

// A quit signal ends start-up wherever it comes: between steps, while the content is read, or while
// a ticked mod's message handler loops over string work that only the time ceiling would end. The
// game ends soon after without a fault and before its first scene, and writes only what it read:
// the mods not yet checked stay ticked, and the progress it never read is not written.
TEST(Game_Hostile_Files, a_quit_signal_ends_start_up_at_any_point) {
  struct Case {
    const char* name;
    int sig;
    const char* line;  // the signal is sent when this line comes (the handler prints its own)
    bool in_mod;       // the signal stops the mod's run
  } cases[] = {
      {"at the window", SIGINT, "Window initialization...", false},
      {"while the content is read", SIGTERM, "Data initialization...", false},
      {"in a mod's message handler", SIGTERM, "in the handler", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game_Home home;
    const std::string folder = home.config() + "mods/spin/";
    fs::create_directories(folder);
    vm_test::write_file(folder + "mod.lua",
                        "local a, b = string.rep('x', 8 * 2^20), string.rep('x', 8 * 2^20)\n"
                        "xpcall(error, function()\n"
                        "  print('in the handler')\n"
                        "  while true do local same = (a == b) end\n"
                        "end)\n");
    vm_test::write_file(home.config() + "vars.ini",
                        vm_test::read_file(home.config() + "vars.ini") + "v_active_mods ,local:spin,\n");
    Game_Run run(home, {});
    ASSERT_TRUE(run.wait_for_line(c.line));
    run.send_signal(c.sig);
    ASSERT_TRUE(run.exited_within(30.0)) << "still running 30 seconds after the quit signal";
    ASSERT_EQ(run.finish(), 0) << run.errors();
    expect_clean_errors(run);
    const auto& lines = run.lines();
    EXPECT_GE(find_line(lines, "<WARNING> Start-up stopped by a quit signal."), 0);
    EXPECT_LT(find_line(lines, "Game initialized."), 0);
    if (c.in_mod) {
      EXPECT_GE(find_line(lines, "<ERROR> LUA error: " + folder + "mod.lua: stopped by a quit signal"), 0);
    }
    EXPECT_NE(("\n" + vm_test::read_file(home.config() + "vars.ini")).find("\nv_active_mods ,local:spin,\n"),
              std::string::npos);
    EXPECT_FALSE(vm_test::file_exists(home.config() + "save/progress/missions.zpf"));
  }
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
