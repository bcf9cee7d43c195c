// The foundation's test stage: a console installed as the one the writers post to (with the
// windowing library's system started, which the user folders need), and a fixture with the
// registered variables whose "start-up finished" answer a test sets.
#pragma once

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/z_console.h"
#include "core/z_settings_text.h"
#include "core/z_var.h"
#include "core/z_var_manager.h"
#include "support/test_console.h"

namespace vm_test {

inline void reset_core_variables() {
  std::vector<Z_Var*> vars = registered_variables();
  vars.push_back(&v_ui_scale);
  for (Z_Var* v : vars) {
    v->value_ = v->default_value_;
    v->int_value_ = 0;
    v->float_value_ = 0.0f;
    if (v->type_ == Z_Var::type_int) settings_text::read_int(v->value_, v->int_value_);
    if (v->type_ == Z_Var::type_float) settings_text::read_float(v->value_, v->float_value_);
  }
}

}  // namespace vm_test

using Lines = std::vector<std::string>;

// The registered variables with a console; every variable is back at its default afterwards.
class Core_Var_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    vm_test::reset_core_variables();
    console_ = std::make_unique<Z_Console>();
    Z_Console::instance_ = console_.get();
    var_manager_ = std::make_unique<Z_Var_Manager>();
    var_manager_->register_all();
    var_hooks.started = [this] { return started_; };
  }

  void TearDown() override {
    var_hooks = Z_Var_Hooks();
    console_->shutdown();
    Z_Console::instance_ = nullptr;
    var_manager_.reset();
    console_.reset();
    vm_test::reset_core_variables();
  }

  // The lines logged since the last call.
  std::vector<std::string> lines() { return vm_test::take_log_texts(*console_); }

  std::unique_ptr<Z_Console> console_;
  std::unique_ptr<Z_Var_Manager> var_manager_;
  // What the variables' rules read as "start-up has finished".
  bool started_ = false;
};
