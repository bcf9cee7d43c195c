// The game binary starts under a real X server, runs its command line, and shuts down in order
// with every settings file written: after "exit", after a quit signal, and after a window that
// cannot be made.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "game_run.h"
#include "support/start_up_steps.h"
#include "support/test_home.h"
#include "support/text_lines.h"

namespace {
using vm_e2e::find_line;
using vm_e2e::Game_Home;
using vm_e2e::Game_Run;
using vm_e2e::lines_in_order;

const std::vector<std::string>& step_lines = vm_test::start_up_step_lines;

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Every sanitizer or failed-check report lands on standard error.
void expect_clean_errors(const Game_Run& run) {
  const std::string errors = run.errors();
  EXPECT_EQ(errors.find("Assertion triggered"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
}

void expect_settings_written(const Game_Home& home) {
  const std::string vars = vm_test::read_file(home.config() + "vars.ini");
  EXPECT_NE(vars.find("\nv_resolution 1024x768\n"), std::string::npos) << vars;
  EXPECT_NE(vars.find("\nv_windowed 1\n"), std::string::npos) << vars;
  EXPECT_NE(vm_test::read_file(home.config() + "controls.ini").find("move_left \"Left\""), std::string::npos);
}
}  // namespace

TEST(Game_Start_Stop, exit_runs_every_step_in_order_and_writes_every_file) {
  Game_Home home;
  Game_Run run(home, {"-exit"});
  ASSERT_EQ(run.finish(), 0) << run.errors();
  const auto& lines = run.lines();
  expect_clean_errors(run);

  // Each step line follows one empty line.
  for (const std::string& step : step_lines) {
    const int at = find_line(lines, step);
    ASSERT_GT(at, 0) << step;
    EXPECT_EQ(lines[at - 1], "") << step;
  }
  std::vector<std::string> order = {
      "Allegro init initialization...", "Console initialization...", "Game version: 1.0.9g",
      "Git revision: 9c2ebef2ef",       "SVN revision: 4695",        "Local files device initialization..."};
  order.insert(order.end(), step_lines.begin() + 3, step_lines.end());
  order.insert(order.end(), {"Game initialized.", "<WARNING> > exit "});
  std::string missing;
  EXPECT_TRUE(lines_in_order(lines, order, &missing)) << missing;

  // The five user folders are made between the device step and the settings.
  const int device = find_line(lines, "Local files device initialization...");
  const int vars = find_line(lines, "Vars loading...");
  const char* folders[] = {"save", "progress", "config", "screen", "mods"};
  for (size_t i = 0; i < 5; ++i) {
    const std::string prefix =
        std::string("[Z_File_Device_Local] User ") + folders[i] + " data directory structure created. [";
    EXPECT_TRUE(starts_with(lines[device + 1 + i], prefix)) << lines[device + 1 + i];
  }
  EXPECT_EQ(vars, device + 7);

  // The audio system comes up on the null device inside the window step.
  const int window = find_line(lines, "Window initialization...");
  const int audio = find_line(lines, "<WARNING> Allegro audio instalation...");
  EXPECT_GT(audio, window);
  bool installed = false;
  for (const std::string& line : lines)
    if (line.size() > 24 && line.compare(line.size() - 24, 24, "installation successful.") == 0) installed = true;
  EXPECT_TRUE(installed);
  EXPECT_EQ(find_line(lines, "<ERROR> Cannot init audio player."), -1);

  // The log file opens right after "Console initialization...".
  const std::vector<std::string> log = vm_test::text_lines(vm_test::read_file(home.config() + "vm_log.log"));
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ(log[2], std::string(60, '-'));
  EXPECT_TRUE(vm_test::is_ctime_line(log[4])) << log[4];
  EXPECT_EQ(find_line(log, "Allegro init initialization..."), -1);
  EXPECT_EQ(find_line(log, "Console initialization..."), -1);
  std::vector<std::string> log_order = {"Game version: 1.0.9g"};
  log_order.insert(log_order.end(), step_lines.begin() + 2, step_lines.end());
  log_order.insert(log_order.end(), {"Game initialized.", "<WARNING> > exit "});
  EXPECT_TRUE(lines_in_order(log, log_order, &missing)) << missing;
  EXPECT_GT(find_line(log, "<WARNING> Allegro audio instalation..."), find_line(log, "Window initialization..."));
  EXPECT_EQ(find_line(log, "<ERROR> Cannot init audio player."), -1);

  expect_settings_written(home);
  EXPECT_TRUE(vm_test::file_exists(home.config() + "commands.ini"));
  // No mission is finished yet: a count of 0, locally and in the cloud folder.
  const std::string empty_progress(4, '\0');
  EXPECT_EQ(vm_test::read_file(home.config() + "save/progress/missions.zpf"), empty_progress);
  EXPECT_EQ(vm_test::read_file(home.cloud() + "GOG/save/progress/missions.zpf"), empty_progress);
}

// A command without its dash loses its first letter; the game goes on until a quit signal, which
// ends it like "exit".
TEST(Game_Start_Stop, unknown_command_keeps_running_until_a_quit_signal) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    Game_Home home;
    Game_Run run(home, {"exit"});
    ASSERT_TRUE(run.wait_for_line("<ERROR> unknown command"));
    // The platform's first answers arrive in the first frame: the loop runs.
    ASSERT_TRUE(run.wait_for_line("<WARNING> [Gog_Manager::OnOperationalStateChanged] signed: 1, logged: 1"));
    EXPECT_TRUE(run.running());
    run.send_signal(sig);
    ASSERT_EQ(run.finish(), 0) << run.errors();
    expect_clean_errors(run);
    std::string missing;
    EXPECT_TRUE(
        lines_in_order(run.lines(), {"Game initialized.", "<WARNING> > xit ", "<ERROR> unknown command"}, &missing))
        << missing;
    expect_settings_written(home);
    EXPECT_TRUE(vm_test::file_exists(home.config() + "commands.ini"));
    EXPECT_TRUE(vm_test::file_exists(home.config() + "save/progress/missions.zpf"));
  }
}

// Without GLX no display can be made: start-up stops at the window, and shut-down saves the
// settings it read but leaves the history and the progress, which it never read, as they were.
TEST(Game_Start_Stop, window_failure_keeps_unread_files) {
  vm_e2e::Own_X_Server server({"-extension", "GLX"});
  ASSERT_FALSE(server.display().empty());
  Game_Home home;
  const std::string history = "v_warp 2\nload city\n";
  const std::string progress(
      "\x01\x00\x00\x00\x07\x00\x00\x00"
      "base::m",
      15);
  vm_test::write_file(home.config() + "commands.ini", history);
  std::filesystem::create_directories(home.config() + "save/progress");
  std::filesystem::create_directories(home.cloud() + "GOG/save/progress");
  vm_test::write_file(home.config() + "save/progress/missions.zpf", progress);
  vm_test::write_file(home.cloud() + "GOG/save/progress/missions.zpf", progress);

  Game_Run run(home, {"-exit"}, server.display());
  ASSERT_EQ(run.finish(), 1) << run.errors();  // a failed start is not a success
  expect_clean_errors(run);
  std::string missing;
  EXPECT_TRUE(lines_in_order(run.lines(), {"Window initialization...", "<ERROR> Cannot init window."}, &missing))
      << missing;
  EXPECT_EQ(find_line(run.lines(), "Console window initialization..."), -1);
  EXPECT_EQ(find_line(run.lines(), "Game initialized."), -1);

  expect_settings_written(home);
  EXPECT_EQ(vm_test::read_file(home.config() + "commands.ini"), history);
  EXPECT_EQ(vm_test::read_file(home.config() + "save/progress/missions.zpf"), progress);
  EXPECT_EQ(vm_test::read_file(home.cloud() + "GOG/save/progress/missions.zpf"), progress);
}
