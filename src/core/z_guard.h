// A scope guard: runs one callable when it goes out of scope, however the scope is left (a command
// that stops early still clears its temporary registry).
#pragma once

#include <functional>
#include <utility>

#include "core/z_check.h"

class Z_Guard {
 public:
  explicit Z_Guard(std::function<void()> action) : action_(std::move(action)) {}
  Z_Guard(const Z_Guard&) = delete;
  Z_Guard& operator=(const Z_Guard&) = delete;
  // A guard without an action is a programming error; it is reported, not thrown, because a
  // destructor may run while another exception unwinds.
  virtual ~Z_Guard() {
    if (action_)
      action_();
    else
      report_assertion(Z_CHECK_STR(__FILE__), Z_CHECK_STR(__LINE__), "action_");
    action_ = nullptr;
  }

 private:
  std::function<void()> action_;
};
