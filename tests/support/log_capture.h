// A test-local application object with a console, so the lines that code under test logs can be
// read back. The console is emptied before it is destroyed, as the real shut-down does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/z_console.h"
#include "shell/z_whale.h"

namespace vm_test {
class Log_Capture {
 public:
  Log_Capture() {
    whale_instance = new Z_Whale(0, nullptr);
    whale_instance->console_ = std::make_unique<Z_Console>();
  }
  ~Log_Capture() {
    whale_instance->console_->shutdown();
    delete whale_instance;
    whale_instance = nullptr;
  }
  Log_Capture(const Log_Capture&) = delete;
  Log_Capture& operator=(const Log_Capture&) = delete;

  // Every line as "<type>|<text>" (0 message, 1 warning, 2 error), oldest first.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const Log_Entry& e : whale_instance->console_->logs()) out.push_back(std::to_string(e.type) + "|" + e.text);
    return out;
  }
  void clear() { whale_instance->console_->shutdown(); }
};
}  // namespace vm_test
