// Console lines, the standard output echo and the log file.
#include "core/z_console.h"

#include <allegro5/allegro.h>
#include <sys/stat.h>

#include <ctime>
#include <iostream>

#include "core/z_text_utils.h"
#include "core/z_check.h"
#include "core/z_file_write.h"
#include "core/z_settings_text.h"
#include "core/z_user_folder.h"

namespace {
// Keeps the recent console lines in memory and copies each one to standard output and, when open,
// to the log file. Z_Console_Wr gathers one message piece by piece and passes it to add_log when
// it is destroyed. Alongside the log runs a command history, newest entry first, which init_window
// loads and shutdown stores. shutdown has to come before the console's destructor, which reports a
// line list that is not empty.
const char* type_prefix(int type) {
  switch (type) {
    case 1:
      return "<WARNING> ";
    case 2:
      return "<ERROR> ";
    default:
      return "";
  }
}
}  // namespace

Z_Console::Z_Console() = default;

Z_Console::~Z_Console() {
  if (log_file_) std::fclose(log_file_);
  log_file_ = nullptr;
  // Destructors must not throw; a non-empty list here is reported but not thrown.
  if (!logs_.empty()) report_assertion(Z_CHECK_STR(__FILE__), Z_CHECK_STR(__LINE__), "logs_.empty()");
}

void Z_Console::add_log(const std::string& text, int type) {
  // At the limit the oldest line makes room and the count stays as it is; below it the count grows
  // with the list.
  if (logs_count_ == max_logs)
    logs_.pop_front();
  else
    ++logs_count_;
  logs_.push_back({text, type});
  const char* prefix = type_prefix(type);
  std::cout << prefix << text << '\n' << std::flush;
  if (log_file_) {
    std::fputs(prefix, log_file_);
    std::fputs(text.c_str(), log_file_);
    std::fputc('\n', log_file_);
    // Flushed after each line, so the file holds the latest messages even if the program dies
    // right afterwards.
    std::fflush(log_file_);
  }
  scroll_to_bottom_ = true;
}

bool Z_Console::open_log(const std::string& path) {
  if (log_file_) std::fclose(log_file_);
  // Mode "w" discards the log of the previous run.
  log_file_ = std::fopen(path.c_str(), "w");
  if (!log_file_) return true;  // a log that cannot be opened is silent
  const std::string dashes(60, '-');
  std::time_t now = std::time(nullptr);
  // ctime ends its text with a newline, which is why the format has none between the date and the
  // dashes after it.
  std::fprintf(log_file_, "\n\n%s\n%s\n%s%s\n%s\n\n", dashes.c_str(), dashes.c_str(), std::ctime(&now), dashes.c_str(),
               dashes.c_str());
  std::fflush(log_file_);
  return true;
}

// Writes to the file alone, leaving the line list and standard output untouched; report_assertion
// uses it after printing the same lines to the error output.
void Z_Console::write_log_raw(const std::string& line) {
  if (!log_file_) return;
  std::fputs(line.c_str(), log_file_);
  std::fputc('\n', log_file_);
  std::fflush(log_file_);
}

bool Z_Console::init() {
  const std::string folder = config_folder_path();
  if (folder.empty()) return true;
  // The first run has no configuration folder yet; make it so that its log is not lost.
  al_make_directory(native_path(folder).c_str());
  return open_log(folder + "vm_log.log");
}

bool Z_Console::init_window(Z_Point size, Z_Point pos) {
  window_size_ = size;
  window_pos_ = pos;
  const std::string folder = config_folder_path();
  if (folder.empty()) return true;
  const std::string path = folder + "commands.ini";
  struct stat st {};
  if (stat(native_path(path).c_str(), &st) != 0) {
    // The flag also permits write_history to create the file at shutdown.
    history_read_ = true;  // nothing stored, nothing to lose
    return true;
  }
  load_history(path);
  return true;
}

void Z_Console::load_history(const std::string& path) {
  // A history that cannot be read (a pipe, a huge file) is left alone: history_read_ stays false,
  // so shut-down does not write over it.
  std::string bytes;
  if (settings_text::read_file(path, bytes) != settings_text::File_Read::ok) return;
  command_history_.clear();
  commands_count_ = 0;
  command_history_id_ = -1;
  for (const auto& words : settings_text::word_lines(bytes)) {
    // The file lists the newest command first, so stopping at the limit drops the oldest ones.
    if (commands_count_ >= max_commands) break;
    std::string line;
    bool has_word = false;
    for (size_t i = 0; i < words.size(); ++i) {
      if (i > 0) line += ' ';
      line += words[i];
      has_word = has_word || !words[i].empty();
    }
    // A line without a single non-empty word would become a blank history entry.
    if (!has_word) continue;
    command_history_.push_back(line);
    ++commands_count_;
  }
  history_read_ = true;
}

bool Z_Console::save_history(const std::string& path) const {
  std::string bytes;
  // Written front to back, so load_history's push_back restores the same order.
  for (const auto& entry : command_history_) bytes += entry + "\n";
  return write_file_replacing(path, bytes, "Z_Console::shutdown");
}

bool Z_Console::submit_input(const std::string& text) {
  // Any submission, even a refused one, ends browsing; the next step up starts at the newest entry
  // again.
  command_history_id_ = -1;
  if (text.empty() || text.front() == ' ') return false;
  // Only a repeat of the newest entry is skipped: entering a, b, a stores all three. A skipped
  // repeat still returns true.
  if (command_history_.empty() || command_history_.front() != text) {
    if (commands_count_ == max_commands) {
      command_history_.pop_back();
      --commands_count_;
    }
    command_history_.push_front(text);
    ++commands_count_;
  }
  return true;
}

bool Z_Console::navigate_history(bool up, std::string& input) {
  if (command_history_.empty()) return false;
  if (up) {
    // Index -1 means no entry is selected and 0 is the newest. With three entries, going up gives
    // 0, 1, 2 and stays at 2; going down gives 1, 0, then -1, which clears the input.
    if (command_history_id_ < commands_count_ - 1) ++command_history_id_;
  } else {
    command_history_id_ = command_history_id_ <= 0 ? -1 : command_history_id_ - 1;
  }
  if (command_history_id_ == -1) {
    input.clear();
    return true;
  }
  Z_ASSERT_AS(command_history_id_ >= 0, "console->command_history_id_ >= 0");
  Z_ASSERT_AS(command_history_id_ < commands_count_, "console->command_history_id_ < console->commands_count_");
  input = *std::next(command_history_.begin(), command_history_id_);
  return true;
}

void Z_Console::write_history() {
  if (!history_read_ || history_written_) return;
  // Set before saving, so the history is written at most once, even when the save fails.
  history_written_ = true;
  const std::string folder = config_folder_path();
  if (!folder.empty()) save_history(folder + "commands.ini");
}

void Z_Console::shutdown() {
  // The history goes first: a failure to write it is logged, and the list must end empty.
  write_history();
  logs_.clear();
  // Reset together with the list: a count left at max_logs would make the next add_log pop from an
  // empty list.
  logs_count_ = 0;
}

Z_Console_Wr::Z_Console_Wr(int type) : type_(type) {
  console_ = Z_Console::instance_;
}

Z_Console_Wr::~Z_Console_Wr() {
  // The message goes out as one whole line here; without a console it falls back to the error
  // output with the same prefixes.
  if (console_)
    console_->add_log(text_.str(), type_);
  else
    std::cerr << (type_ == 1 ? "<WARNING> " : type_ == 2 ? "<ERROR> " : "") << text_.str() << '\n' << std::flush;
}

// Puts a space between neighbouring values but none after a literal: two points in a row give
// "ZP{1,2} ZP{3,4}", while "at" followed by a point gives "atZP{1,2}".
void Z_Console_Wr::separate() {
  if (after_literal_)
    after_literal_ = false;
  else if (!first_item_)
    text_ << ' ';
  first_item_ = false;
}

Z_Console_Wr& Z_Console_Wr::operator<<(const char* literal) {
  // Literals bring their own spacing, so separate is not called; a null pointer adds no text but
  // still counts as a literal.
  text_ << (literal ? literal : "");
  first_item_ = false;
  after_literal_ = true;
  return *this;
}

Z_Console_Wr& Z_Console_Wr::operator<<(const std::string& s) { return item(s); }
Z_Console_Wr& Z_Console_Wr::operator<<(char c) { return item(c); }

Z_Console_Wr& Z_Console_Wr::operator<<(const Z_Point& p) {
  separate();
  text_ << "ZP{" << p.x << "," << p.y << "}";
  return *this;
}

Z_Console_Wr& Z_Console_Wr::operator<<(const Z_Grid_Point& p) {
  separate();
  text_ << "ZGP{" << p.x << "," << p.y << "}";
  return *this;
}
