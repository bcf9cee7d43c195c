// The report of a failed internal check: error output, the crash log block and the log file.
#include "core/z_check.h"

#include <allegro5/allegro.h>

#include <cstdio>
#include <ctime>
#include <iostream>

#include "core/z_text_utils.h"
#include "core/build_constants.h"
#include "core/z_console.h"
#include "core/z_user_folder.h"

namespace {
std::string report_file_name(const std::string& file_text) {
  size_t cut = file_text.find_last_of("/\\");
  std::string name = cut == std::string::npos ? file_text : file_text.substr(cut + 1);
  if (!name.empty()) name.pop_back();  // the closing double quote of the literal
  return name;
}

// Where the crash log lives; empty while the configuration folder cannot be known (before the
// windowing library is up), in which case the crash log is skipped without a word.
std::string crash_log_path() {
  if (!al_is_system_installed()) return {};
  const std::string folder = config_folder_path();
  return folder.empty() ? std::string() : folder + "vm_crash.log";
}
}  // namespace

std::string assertion_exception_text(const std::string& file_text, const std::string& line_text,
                                     const std::string& code_text) {
  return "Assert exception. File: " + file_text + ", line: " + line_text + ", code: " + code_text;
}

void report_assertion(const std::string& file_text, const std::string& line_text, const std::string& code_text) {
  const std::string line1 = " ----- Assertion triggered: " + code_text;
  const std::string line2 = " ----- File: " + report_file_name(file_text) + " Line: " + line_text;
  std::cerr << line1 << '\n' << line2 << '\n' << std::flush;

  const std::string path = crash_log_path();
  if (!path.empty()) {
    if (std::FILE* f = std::fopen(native_path(path).c_str(), "a")) {
      const std::string dashes(60, '-');
      std::time_t now = std::time(nullptr);
      std::fprintf(f, "\n\n%s\n%s%s\nversion: %s\ngit rev: %s\nsvn rev: %s\nbuild time: %s\n%s\n\n%s\n%s\n\n",
                   dashes.c_str(), std::ctime(&now), dashes.c_str(), build::game_version, build::git_revision,
                   build::build_number, build::build_date, dashes.c_str(), line1.c_str(), line2.c_str());
      std::fclose(f);
    }
  }

  if (Z_Console::instance_ && Z_Console::instance_->log_open()) {
    Z_Console::instance_->write_log_raw(line1);
    Z_Console::instance_->write_log_raw(line2);
  }
}

void assertion_failed(const std::string& file_text, const std::string& line_text, const std::string& code_text) {
  report_assertion(file_text, line_text, code_text);
  throw std::runtime_error(assertion_exception_text(file_text, line_text, code_text));
}
