// A console installed as the one the writers post to, so that a test can read the lines the code
// under test logged, without an application object. Also starts the windowing library's system
// (no display), which the user-folder paths need.
#pragma once

#include <allegro5/allegro.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/z_console.h"

namespace vm_test {

// The texts of the lines in a console's list, oldest first.
inline std::vector<std::string> log_texts(const Z_Console& console) {
  std::vector<std::string> out;
  for (const auto& e : console.logs()) out.push_back(e.text);
  return out;
}
// Whether one of the lines holds `part` anywhere in it.
inline bool any_line_has(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& line : lines)
    if (line.find(part) != std::string::npos) return true;
  return false;
}
// The texts as log_texts gives them, and the list is emptied: the next call gives only the lines
// logged after this one.
inline std::vector<std::string> take_log_texts(Z_Console& console) {
  std::vector<std::string> out = log_texts(console);
  console.shutdown();
  return out;
}

class Test_Console {
 public:
  Test_Console() : console_(std::make_unique<Z_Console>()), previous_(Z_Console::instance_) {
    al_init();
    Z_Console::instance_ = console_.get();
  }
  ~Test_Console() {
    console_->shutdown();
    Z_Console::instance_ = previous_;
  }
  Test_Console(const Test_Console&) = delete;
  Test_Console& operator=(const Test_Console&) = delete;

  Z_Console& console() { return *console_; }
  const Z_Console& console() const { return *console_; }
  // Puts a fresh console in place of the first one, as a second run of the program would.
  void replace() {
    console_ = std::make_unique<Z_Console>();
    Z_Console::instance_ = console_.get();
  }

  // The texts of the lines in the console's list, oldest first.
  std::vector<std::string> lines() const { return log_texts(*console_); }
  bool has_line(const std::string& text) const {
    const auto all = lines();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  // Forgets the lines logged so far.
  void clear() { console_->shutdown(); }

 private:
  std::unique_ptr<Z_Console> console_;
  Z_Console* previous_;
};

}  // namespace vm_test
