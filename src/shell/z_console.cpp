// Console lines, the standard output echo and the log file.
#include "shell/z_console.h"

#include <ctime>
#include <iostream>

#include "shell/z_check.h"
#include "shell/z_whale.h"

namespace {
// Log lines end up in add_log, which stores them in a list of at most max_logs entries and echoes
// them to standard output and, when one is open, to the log file. Z_Console_Wr builds one line
// through its << operators and delivers it from its destructor, so a line appears when its writer
// is destroyed. Without a console the line goes to standard error instead.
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
  // logs_count_ mirrors the length of logs_: at the limit the oldest entry makes room and the
  // count stays, otherwise it grows by one. Code that changes the list must keep both in step, as
  // shutdown does.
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
    // Flushed after each line, so the lines before a crash are already out of the program's own
    // buffer.
    std::fflush(log_file_);
  }
  scroll_to_bottom_ = true;
}

bool Z_Console::open_log(const std::string& path) {
  if (log_file_) std::fclose(log_file_);
  log_file_ = std::fopen(path.c_str(), "w");
  if (!log_file_) return true;  // a log that cannot be opened is silent
  const std::string dashes(60, '-');
  std::time_t now = std::time(nullptr);
  // The text from std::ctime already ends in a newline, which is why no line break stands between
  // the time and the dashes after it.
  std::fprintf(log_file_, "\n\n%s\n%s\n%s%s\n%s\n\n", dashes.c_str(), dashes.c_str(), std::ctime(&now),
               dashes.c_str(), dashes.c_str());
  std::fflush(log_file_);
  return true;
}

void Z_Console::write_log_raw(const std::string& line) {
  if (!log_file_) return;
  std::fputs(line.c_str(), log_file_);
  std::fputc('\n', log_file_);
  std::fflush(log_file_);
}

bool Z_Console::init() { return true; }

// Has to run before the destructor, which reports an assertion when entries are left.
void Z_Console::shutdown() {
  logs_.clear();
  logs_count_ = 0;
}

Z_Console_Wr::Z_Console_Wr(int type) : type_(type) {
  if (whale_instance) console_ = whale_instance->console_.get();
}

Z_Console_Wr::~Z_Console_Wr() {
  if (console_)
    console_->add_log(text_.str(), type_);
  else
    std::cerr << (type_ == 1 ? "<WARNING> " : type_ == 2 ? "<ERROR> " : "") << text_.str() << '\n' << std::flush;
}

// Puts one space between neighbouring values but none next to a literal. Writing "at " and then
// two points gives "at ZP{1,2} ZP{3,4}": the literal suppresses the first space, and the second
// point gets one.
void Z_Console_Wr::separate() {
  if (after_literal_)
    after_literal_ = false;
  else if (!first_item_)
    text_ << ' ';
  first_item_ = false;
}

// A null pointer adds no text but still counts as a literal, so the next value gets no space
// before it.
Z_Console_Wr& Z_Console_Wr::operator<<(const char* literal) {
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
