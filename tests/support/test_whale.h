// An application object with only a console, installed as whale_instance while it lives, so that
// a test can read the lines the code under test logged. Also starts the windowing library's
// system (no display), which the user-folder paths need. Fresh_Home comes with it from test_home.h.
#pragma once

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "shell/z_whale.h"
#include "test_console.h"
#include "test_home.h"

namespace vm_test {

class Test_Whale {
 public:
  Test_Whale() : whale_(0, nullptr) {
    al_init();
    whale_.console_ = std::make_unique<Z_Console>();
    Z_Console::instance_ = whale_.console_.get();
    whale_instance = &whale_;
  }
  ~Test_Whale() {
    whale_.console_->shutdown();
    whale_instance = nullptr;
  }
  Test_Whale(const Test_Whale&) = delete;
  Test_Whale& operator=(const Test_Whale&) = delete;

  Z_Whale& whale() { return whale_; }
  Z_Console& console() { return *whale_.console_; }

  // The texts of the lines in the console's list, oldest first.
  std::vector<std::string> lines() const { return log_texts(*whale_.console_); }
  bool has_line(const std::string& text) const {
    const auto all = lines();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  // Forgets the lines logged so far.
  void clear() { whale_.console_->shutdown(); }

 private:
  Z_Whale whale_;
};

}  // namespace vm_test
