// Runs the real game binary as a child process: a fresh HOME with the test settings, the game's
// standard output read line by line through a pipe, signals, and the exit status. Also starts a
// private X server when a test needs one with other extensions than the test run's own.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace vm_e2e {

// A new HOME holding the configuration folder with the test's vars.ini (windowed, 1024x768).
struct Game_Home {
  Game_Home();
  // The same HOME with vars.ini holding exactly these lines.
  explicit Game_Home(const std::vector<std::string>& vars_lines);
  std::string path;
  // The configuration folder, ending with "/".
  std::string config() const { return path + "/KorrowinGames/Velmoria/"; }
  std::string cloud() const { return config() + "cloud_storage/"; }
  // The game's working folder when not empty (its data is then "../../data" from there); the
  // installation's build*/bin otherwise.
  std::string working_folder;
};

class Game_Run {
 public:
  // Starts build*/bin/velmoria with the arguments, in its working folder, with HOME set; display
  // empty keeps the test run's own.
  Game_Run(const Game_Home& home, const std::vector<std::string>& args, const std::string& display = "");
  // The same with extra environment entries (name, value), which replace inherited ones.
  Game_Run(const Game_Home& home, const std::vector<std::string>& args, const std::string& display,
           const std::vector<std::pair<std::string, std::string>>& environment);
  ~Game_Run();
  Game_Run(const Game_Run&) = delete;
  Game_Run& operator=(const Game_Run&) = delete;

  // Reads output until a line equal to the text has been seen (now or before); false when the
  // output ended first.
  bool wait_for_line(const std::string& text);
  // Reads output until a line beginning with the text has been seen at index `from` or later;
  // its index, or -1 when the output ended first.
  int wait_for_line_starting(const std::string& prefix, size_t from = 0);
  // The same, but -1 also when no such line came within the seconds.
  int wait_for_line_starting(const std::string& prefix, size_t from, double seconds);
  // Whether the child has not exited yet.
  bool running();
  // Reads output until the child has exited or the seconds have passed; whether it exited (a hang
  // in its shut-down shows as false, and the child is left to the destructor).
  bool exited_within(double seconds);
  void send_signal(int sig);
  // Reads the rest of the output and waits for the child; its exit status, or -1 when a signal
  // ended it.
  int finish();

  const std::vector<std::string>& lines() const { return lines_; }
  // The child's process id, -1 when it could not be started.
  pid_t pid() const { return pid_; }
  // The child's standard error (sanitizer and check reports land there).
  std::string errors() const;

 private:
  // One more line into lines_; false at the end of the output.
  bool read_line();
  // The same, but false also when no output came before the deadline (seconds on the monotonic clock).
  bool read_line_until(double deadline);

  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::string buffer_;
  std::vector<std::string> lines_;
  std::string errors_path_;
  bool reaped_ = false;
  int status_ = 0;
};

// A private X server on a free display, started with extra arguments (such as "-extension GLX"
// to make every OpenGL display fail); stopped when the object goes.
class Own_X_Server {
 public:
  explicit Own_X_Server(const std::vector<std::string>& extra_args);
  // A server whose screen is given as "WIDTHxHEIGHTxDEPTH".
  Own_X_Server(const std::vector<std::string>& extra_args, const std::string& screen);
  ~Own_X_Server();
  Own_X_Server(const Own_X_Server&) = delete;
  Own_X_Server& operator=(const Own_X_Server&) = delete;

  // ":N", or empty when the server could not be started.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Whether the needles appear in the lines in this order (other lines may come between).
bool lines_in_order(const std::vector<std::string>& lines, const std::vector<std::string>& needles,
                    std::string* missing = nullptr);
// The index of the first line equal to the text, or -1.
int find_line(const std::vector<std::string>& lines, const std::string& text);
// Whether any line is an error line.
bool has_error_line(const std::vector<std::string>& lines);

}  // namespace vm_e2e
