// The child-process helpers of the end-to-end tests. Output is read through blocking pipe reads,
// so a test waits exactly as long as the game takes; CTest's time limit ends a game that hangs.
#include "game_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/test_home.h"

// Starts the game and a private X server as child processes, collects what the game prints and
// checks it against expected lines. A run's standard output goes through a pipe into buffer_, is
// cut at newlines into lines_, and the waiting calls search lines_ before reading on. Standard
// error goes to a file instead, so only one stream has to be drained. pid_, reaped_ and status_
// carry the child's state between polling, signalling, the final wait and the destructor.
extern char** environ;

namespace vm_e2e {
namespace {
// Deadlines are counted on the steady clock, so a change of the system time neither shortens nor
// stretches a wait.
double monotonic_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// The environment of the child: ours with the given names replaced.
std::vector<std::string> child_environment(const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    // The comparison includes the equals sign, so overriding HOME drops "HOME=/x" but keeps
    // "HOMEPAGE=/x".
    for (const auto& [name, value] : overrides)
      if (entry.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [name, value] : overrides) env.push_back(name + "=" + value);
  return env;
}

// The pointers lead into the strings of texts, so that vector must outlive the result and stay
// unchanged until exec. The closing null is the end mark that execve and execvp require.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}
}  // namespace

Game_Home::Game_Home() : path(vm_test::make_temp_dir("game_home")) {
  std::filesystem::create_directories(config());
  vm_test::write_file(config() + "vars.ini",
                      vm_test::read_file(std::string(VM_TEST_DATA_DIR) + "/e2e/fixtures/vars.ini"));
}

// Each entry gets its own newline, so {"a", "b"} is written as "a\nb\n" and an empty list gives an
// empty file.
Game_Home::Game_Home(const std::vector<std::string>& vars_lines) : path(vm_test::make_temp_dir("game_home")) {
  std::filesystem::create_directories(config());
  std::string text;
  for (const std::string& line : vars_lines) text += line + "\n";
  vm_test::write_file(config() + "vars.ini", text);
}

Game_Run::Game_Run(const Game_Home& home, const std::vector<std::string>& args, const std::string& display)
    : Game_Run(home, args, display, {}) {}

Game_Run::Game_Run(const Game_Home& home, const std::vector<std::string>& args, const std::string& display,
                   const std::vector<std::pair<std::string, std::string>>& environment) {
  const std::string bin_dir = std::string(VM_BINARY_DIR) + "/bin";
  std::vector<std::string> argv_texts = {bin_dir + "/velmoria"};
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  // The GL driver is unloaded with the display, and what it leaks is then reported from a module
  // no suppression can name; leak checks of the game's own code run in the unit tests instead.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Our own sanitizer options are kept and extended: "x=1" becomes "x=1:detect_leaks=0".
  std::vector<std::pair<std::string, std::string>> overrides = {
      {"HOME", home.path}, {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"}};
  // With an empty display no override is added, and the child inherits whatever DISPLAY this
  // process has.
  if (!display.empty()) overrides.push_back({"DISPLAY", display});
  overrides.insert(overrides.end(), environment.begin(), environment.end());
  std::vector<std::string> env_texts = child_environment(overrides);
  std::vector<char*> argv = c_strings(argv_texts);
  std::vector<char*> envp = c_strings(env_texts);
  errors_path_ = vm_test::make_temp_dir("game_errors") + "/stderr.txt";

  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    // This file is opened after the pipe is on standard output, so messages to standard error
    // never mix into lines_.
    const int err = open(errors_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, STDERR_FILENO);
    const std::string& folder = home.working_folder.empty() ? bin_dir : home.working_folder;
    // _exit leaves without running the exit handlers or flushing the stdio buffers copied from the
    // test process. The codes 126 and 127 come back through finish().
    if (chdir(folder.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent must drop its copy of the write end, or read() would never report the end of output
  // after the game exits.
  close(fds[1]);
  out_fd_ = fds[0];
}

Game_Run::~Game_Run() {
  // Once a child is reaped its pid may belong to another process, so only an unreaped one is
  // killed. The waitpid keeps it from staying a zombie.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_fd_ >= 0) close(out_fd_);
}

// Moves one line from buffer_ to lines_, blocking until there is one. A read may bring several
// lines or part of one; the rest stays in buffer_ for the next call. False means the output has
// ended and nothing is left.
bool Game_Run::read_line() {
  while (true) {
    const size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      lines_.push_back(buffer_.substr(0, end));
      buffer_.erase(0, end + 1);
      return true;
    }
    if (out_fd_ < 0) return false;
    char chunk[4096];
    const ssize_t got = read(out_fd_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      close(out_fd_);
      out_fd_ = -1;
      if (buffer_.empty()) return false;
      // Text without a final newline still counts as a line; the next call then finds the pipe
      // closed and returns false.
      lines_.push_back(buffer_);
      buffer_.clear();
      return true;
    }
    buffer_.append(chunk, static_cast<size_t>(got));
  }
}

// Lines already read count too, so asking twice for the same text returns at once the second time.
bool Game_Run::wait_for_line(const std::string& text) {
  if (find_line(lines_, text) >= 0) return true;
  while (read_line())
    if (lines_.back() == text) return true;
  return false;
}

// Returns an index into lines_, or -1 when the output ends. To find the next match after one at
// index 4, pass 5 as from.
int Game_Run::wait_for_line_starting(const std::string& prefix, size_t from) {
  for (size_t i = from; i < lines_.size(); ++i)
    if (lines_[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  while (read_line())
    if (lines_.size() > from && lines_.back().rfind(prefix, 0) == 0) return static_cast<int>(lines_.size()) - 1;
  return -1;
}

int Game_Run::wait_for_line_starting(const std::string& prefix, size_t from, double seconds) {
  for (size_t i = from; i < lines_.size(); ++i)
    if (lines_[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  const double deadline = monotonic_seconds() + seconds;
  while (read_line_until(deadline))
    if (lines_.size() > from && lines_.back().rfind(prefix, 0) == 0) return static_cast<int>(lines_.size()) - 1;
  return -1;
}

// Polls before each read so that waiting ends at the deadline. A complete line already in buffer_
// is delivered even when the deadline has passed, and on a timeout a partial line stays there for
// later calls.
bool Game_Run::read_line_until(double deadline) {
  while (buffer_.find('\n') == std::string::npos && out_fd_ >= 0) {
    const double left = deadline - monotonic_seconds();
    if (left <= 0) return false;
    pollfd p{out_fd_, POLLIN, 0};
    // The added millisecond makes up for the truncation: with 0.0004 s left the timeout is 1, not
    // 0, which would spin.
    const int ready = poll(&p, 1, static_cast<int>(left * 1000.0) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    // Output waits: one read of it cannot block.
    char chunk[4096];
    const ssize_t got = read(out_fd_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    // At the end of output read_line() below meets the same end, closes the pipe and hands out any
    // unterminated text.
    if (got <= 0) break;
    buffer_.append(chunk, static_cast<size_t>(got));
  }
  return read_line();
}

bool Game_Run::running() {
  if (pid_ <= 0 || reaped_) return false;
  // WNOHANG gives 0 while the child lives. If it has exited, this call reaps it, so status_ is
  // kept for finish().
  const pid_t got = waitpid(pid_, &status_, WNOHANG);
  if (got == pid_) reaped_ = true;
  return got == 0;
}

bool Game_Run::exited_within(double seconds) {
  const double deadline = monotonic_seconds() + seconds;
  // Reading on also keeps the game from blocking on a full pipe, which would stop it from ever
  // exiting.
  while (read_line_until(deadline)) {
  }
  // The output ends before the process does: its last steps come after the log is closed.
  while (running()) {
    if (monotonic_seconds() >= deadline) return false;
    // Polling no descriptors is simply a 20 ms sleep.
    poll(nullptr, 0, 20);
  }
  return pid_ > 0;
}

void Game_Run::send_signal(int sig) {
  if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

// Output is drained before the wait, since a game stuck on a full pipe would never exit. The
// result is the exit code, or -1 if the game was never started or was ended by a signal. Further
// calls return the same value from status_.
int Game_Run::finish() {
  while (read_line()) {
  }
  if (pid_ <= 0) return -1;
  if (!reaped_) {
    while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
  }
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string Game_Run::errors() const { return vm_test::read_file(errors_path_); }

Own_X_Server::Own_X_Server(const std::vector<std::string>& extra_args) : Own_X_Server(extra_args, "1280x1024x24") {}

Own_X_Server::Own_X_Server(const std::vector<std::string>& extra_args, const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // -noreset: the server would start afresh whenever its last client left (a game between two
  // runs), and a client connecting meanwhile would get no display.
  std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                   "-nolisten", "tcp",        "-noreset"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  std::vector<char*> argv = c_strings(args);
  pid_ = fork();
  if (pid_ == 0) {
    // Only the read end is closed here: the server inherits fds[1] under the number passed to
    // -displayfd.
    close(fds[0]);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execvp("Xvfb", argv.data());
    _exit(127);
  }
  // If the server cannot start, its exit closes the last write end, so the loop below ends with
  // number empty and display_ is not set.
  close(fds[1]);
  // The server writes its display number once it accepts connections.
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // A server that reports 7 gives the display ":7".
  if (!number.empty()) display_ = ":" + number;
}

Own_X_Server::~Own_X_Server() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

// Other lines may stand between the needles: a, x, b holds {a, b}, but for {b, a} it fails with a
// in missing. On success missing is left untouched.
bool lines_in_order(const std::vector<std::string>& lines, const std::vector<std::string>& needles,
                    std::string* missing) {
  size_t at = 0;
  for (const std::string& needle : needles) {
    while (at < lines.size() && lines[at] != needle) ++at;
    if (at == lines.size()) {
      if (missing) *missing = needle;
      return false;
    }
    // Steps past the match, so a needle listed twice needs two separate lines.
    ++at;
  }
  return true;
}

// Compares whole lines and returns the first match, or -1.
int find_line(const std::vector<std::string>& lines, const std::string& text) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == text) return static_cast<int>(i);
  return -1;
}

// Only a line that begins with the marker counts, not one that quotes it further in.
bool has_error_line(const std::vector<std::string>& lines) {
  for (const auto& line : lines)
    if (line.rfind("<ERROR> ", 0) == 0) return true;
  return false;
}

}  // namespace vm_e2e
