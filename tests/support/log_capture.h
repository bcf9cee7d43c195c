// A test-local console installed as the one the writers post to, so the lines that code under
// test logs can be read back. The console is emptied before it is destroyed, as the real
// shut-down does, and the console before it is put back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/z_console.h"

namespace vm_test {
class Log_Capture {
 public:
  Log_Capture() : console_(std::make_unique<Z_Console>()), previous_(Z_Console::instance_) {
    Z_Console::instance_ = console_.get();
  }
  ~Log_Capture() {
    console_->shutdown();
    Z_Console::instance_ = previous_;
  }
  Log_Capture(const Log_Capture&) = delete;
  Log_Capture& operator=(const Log_Capture&) = delete;

  // Every line as "<type>|<text>" (0 message, 1 warning, 2 error), oldest first.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const Log_Entry& e : console_->logs()) out.push_back(std::to_string(e.type) + "|" + e.text);
    return out;
  }
  void clear() { console_->shutdown(); }

 private:
  std::unique_ptr<Z_Console> console_;
  Z_Console* previous_;
};
}  // namespace vm_test
