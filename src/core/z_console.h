// The console: the newest log lines for the on-screen window, the standard output echo, the log
// file, and the command history. Message writers (z_message, z_warning, z_error) collect one line
// on the stack and post it to the console when they are destroyed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <sstream>
#include <string>
#include <string_view>

#include "core/z_point.h"

struct Log_Entry {
  std::string text;
  int type = 0;
};

class Z_Console {
 public:
  static constexpr int max_logs = 250;
  static constexpr int max_commands = 32;
  // The console the writers and the failed-check reports post to; the application sets it when
  // it makes its console (a test that reads log lines sets its own). None: lines go to stderr.
  static inline Z_Console* instance_ = nullptr;

  Z_Console();
  // Requires the list to be empty (shutdown empties it).
  virtual ~Z_Console();

  // Appends one line; only the writers call it.
  void add_log(const std::string& text, int type);

  // Creates the configuration folder and opens "vm_log.log" in it; always true. A log that
  // cannot be opened is silent.
  bool init();
  // Opens the log file at an explicit path and writes its header.
  bool open_log(const std::string& path);
  bool log_open() const { return log_file_ != nullptr; }
  // Writes a raw line to the log file only (assertion reports use it).
  void write_log_raw(const std::string& line);

  // Stores the window geometry and reads commands.ini; always true.
  bool init_window(Z_Point size, Z_Point pos);
  // The console window, inside a Dear ImGui frame; nothing while v_console is 0.
  void draw_window();
  // Reads a history file: its first 32 lines that hold a word, newest first. Replaces the history.
  void load_history(const std::string& path);
  // Writes the history, newest first, one entry a line; false (logged) when it failed.
  bool save_history(const std::string& path) const;

  // The Enter rule of the input line: an empty text or one that begins with a blank is not a
  // command; any other text is entered into the history unless it equals the newest entry
  // (dropping the oldest beyond 32). Always leaves the history position at -1. True when the
  // text is to be queued as a command.
  bool submit_input(const std::string& text);
  // Up (older) or Down (newer) in the history; the input text becomes the entry shown, or the
  // empty text past the newest. False, with the input unchanged, when the history is empty.
  bool navigate_history(bool up, std::string& input);

  const std::list<Log_Entry>& logs() const { return logs_; }
  int logs_count() const { return logs_count_; }
  const std::list<std::string>& command_history() const { return command_history_; }
  int commands_count() const { return commands_count_; }
  int command_history_id() const { return command_history_id_; }
  Z_Point window_size() const { return window_size_; }
  Z_Point window_pos() const { return window_pos_; }
  bool scroll_to_bottom() const { return scroll_to_bottom_; }

  // Writes commands.ini, but only when it was read in this run, so that a start-up that failed
  // early does not wipe the stored history. The application calls it early in its shut-down;
  // shutdown then leaves the file alone.
  void write_history();
  // Empties the list and writes commands.ini as write_history does, unless that already ran.
  void shutdown();

 private:
  std::FILE* log_file_ = nullptr;
  Z_Point window_size_{-1, -1};
  Z_Point window_pos_{-1, -1};
  std::list<Log_Entry> logs_;
  int logs_count_ = 0;
  std::list<std::string> command_history_;
  int commands_count_ = 0;
  int command_history_id_ = -1;
  bool scroll_to_bottom_ = false;
  bool history_read_ = false;
  bool history_written_ = false;
};

// Base of the three writers. A literal is appended as it is; any other item is preceded by one
// blank unless it is the first item or follows a literal.
class Z_Console_Wr {
 public:
  explicit Z_Console_Wr(int type);
  virtual ~Z_Console_Wr();
  Z_Console_Wr(const Z_Console_Wr&) = delete;
  Z_Console_Wr& operator=(const Z_Console_Wr&) = delete;

  Z_Console_Wr& operator<<(const char* literal);
  Z_Console_Wr& operator<<(const std::string& s);
  Z_Console_Wr& operator<<(std::string_view s) { return *this << std::string(s); }
  Z_Console_Wr& operator<<(char c);
  Z_Console_Wr& operator<<(bool v) { return item(static_cast<int>(v)); }
  Z_Console_Wr& operator<<(int v) { return item(v); }
  Z_Console_Wr& operator<<(unsigned v) { return item(v); }
  Z_Console_Wr& operator<<(long v) { return item(v); }
  Z_Console_Wr& operator<<(unsigned long v) { return item(v); }
  Z_Console_Wr& operator<<(long long v) { return item(v); }
  Z_Console_Wr& operator<<(unsigned long long v) { return item(v); }
  Z_Console_Wr& operator<<(short v) { return item(v); }
  Z_Console_Wr& operator<<(unsigned short v) { return item(v); }
  Z_Console_Wr& operator<<(float v) { return item(v); }
  Z_Console_Wr& operator<<(double v) { return item(v); }
  Z_Console_Wr& operator<<(const Z_Point& p);
  Z_Console_Wr& operator<<(const Z_Grid_Point& p);

  const std::string text() const { return text_.str(); }

 protected:
  template <typename T>
  Z_Console_Wr& item(const T& v) {
    separate();
    text_ << v;
    return *this;
  }
  void separate();

  Z_Console* console_ = nullptr;
  int type_ = 0;
  std::ostringstream text_;
  bool first_item_ = true;
  bool after_literal_ = false;
};

class z_message : public Z_Console_Wr {
 public:
  z_message() : Z_Console_Wr(0) {}
};
class z_warning : public Z_Console_Wr {
 public:
  z_warning() : Z_Console_Wr(1) {}
};
class z_error : public Z_Console_Wr {
 public:
  z_error() : Z_Console_Wr(2) {}
};
