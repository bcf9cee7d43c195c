// The game binary starts under a real X server, runs its command line, and shuts down in order
// with every settings file written: after "exit", after a quit signal, after a window that cannot
// be made, and before an audio teardown that never ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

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

// A named pipe as the sound device's output file (OpenAL's wave writer, chosen by ALSOFT_CONF): a
// thread drains it while the pipe is open, so the sound flows; held, the pipe fills and the
// device's writer thread waits in its write, and so does whatever closes the device.
class Sound_Pipe {
 public:
  Sound_Pipe() : folder_(vm_test::make_temp_dir("sound_pipe")), path_(folder_ + "/sound.wav") {
    vm_test::write_file(config(), "[general]\ndrivers=wave\n[wave]\nfile=" + path_ + "\n");
    // With a reader present the game's open for writing does not wait.
    if (mkfifo(path_.c_str(), 0600) == 0) fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    drainer_ = std::thread([this] {
      char chunk[65536];
      while (!stop_.load()) {
        pollfd p{fd_, POLLIN, 0};
        if (held_.load() || fd_ < 0 || poll(&p, 1, 5) <= 0 || read(fd_, chunk, sizeof chunk) <= 0) poll(nullptr, 0, 5);
      }
    });
  }
  ~Sound_Pipe() {
    stop_.store(true);
    drainer_.join();
    if (fd_ >= 0) close(fd_);
  }
  Sound_Pipe(const Sound_Pipe&) = delete;
  Sound_Pipe& operator=(const Sound_Pipe&) = delete;

  bool ready() const { return fd_ >= 0; }
  std::string config() const { return folder_ + "/alsoft.conf"; }
  void hold(bool held) { held_.store(held); }
  // Whether the pipe is full and a thread of the process waits in a write to it.
  bool writer_waits(pid_t pid) const {
    int queued = 0;
    const int size = fcntl(fd_, F_GETPIPE_SZ);
    if (ioctl(fd_, FIONREAD, &queued) != 0 || size <= 0 || queued < size) return false;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task", ec)) {
      unsigned long call = 0, fd = 0;
      // The call in progress and its first argument: write is 1 on this machine.
      if (std::sscanf(vm_test::read_file(task.path().string() + "/syscall").c_str(), "%lu %lx", &call, &fd) != 2 ||
          call != 1)
        continue;
      if (std::filesystem::read_symlink(proc + "/fd/" + std::to_string(fd), ec) == path_) return true;
    }
    return false;
  }

 private:
  std::string folder_;
  std::string path_;
  int fd_ = -1;
  std::atomic<bool> held_{false};
  std::atomic<bool> stop_{false};
  std::thread drainer_;
};

double seconds_now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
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

// The audio device and the display are the libraries' to close, and a close can wait for ever (the
// sound device's writer stuck, a wake-up lost): the quit writes the settings, the key bindings, the
// history and the progress before either goes, so a game killed there has kept them. Here the sound
// goes into a pipe that the test stops draining, so the audio's teardown waits until it drains
// again.
TEST(Game_Start_Stop, a_quit_whose_audio_teardown_waits_has_written_every_file_first) {
  Game_Home home;
  Sound_Pipe sound;
  ASSERT_TRUE(sound.ready());
  Game_Run run(home, {"exit"}, "", {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", sound.config()}});
  ASSERT_TRUE(run.wait_for_line("<WARNING> [Gog_Manager::OnOperationalStateChanged] signed: 1, logged: 1"));
  sound.hold(true);
  double deadline = seconds_now() + 60.0;
  while (!sound.writer_waits(run.pid()) && seconds_now() < deadline) run.exited_within(0.02);
  ASSERT_TRUE(sound.writer_waits(run.pid())) << "the sound device's writer never waited on the full pipe";

  run.send_signal(SIGTERM);
  const auto written = [&] {
    // The home's file names two variables; the game writes every one, v_active_mods among them.
    return vm_test::read_file(home.config() + "vars.ini").find("v_active_mods ") != std::string::npos &&
           vm_test::file_exists(home.config() + "controls.ini") &&
           vm_test::file_exists(home.config() + "commands.ini") &&
           vm_test::file_exists(home.config() + "save/progress/missions.zpf");
  };
  deadline = seconds_now() + 60.0;
  while (!written() && seconds_now() < deadline) run.exited_within(0.02);
  EXPECT_TRUE(written()) << "the files wait for the audio";
  EXPECT_TRUE(run.running()) << "the audio's teardown did not wait for the pipe";
  sound.hold(false);
  ASSERT_EQ(run.finish(), 0) << run.errors();
  expect_clean_errors(run);
  expect_settings_written(home);
}
