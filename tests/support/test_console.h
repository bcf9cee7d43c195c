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
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& e : console_->logs()) out.push_back(e.text);
    return out;
  }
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
