// A test application object with a console and the registered variables, so tests can run
// console commands and read the logged lines. Every variable is back at its default afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "shell/z_var_commands.h"
#include "game/tile_scene.h"
#include "core/core_fixture.h"
#include "menus/menu_main_scene.h"
#include "menus/menu_scenes.h"
#include "core/z_settings_text.h"
#include "core/z_var.h"
#include "core/z_var_manager.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"
#include "support/test_home.h"

class Whale_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    vm_test::reset_core_variables();
    whale_ = std::make_unique<Z_Whale>(0, nullptr);
    install_menu_builder(*whale_);
    whale_->console_ = std::make_unique<Z_Console>();
    Z_Console::instance_ = whale_->console_.get();
    whale_->var_manager_ = std::make_unique<Z_Var_Manager>();
    whale_->var_manager_->register_all();
    register_commands(*whale_->var_manager_);
    whale_->set_var_hooks();
    whale_instance = whale_.get();
  }

  void TearDown() override {
    Tile_Scene::instance_ = nullptr;
    var_hooks = Z_Var_Hooks();
    whale_->console_->shutdown();
    whale_instance = nullptr;
    whale_.reset();
    vm_test::reset_core_variables();
  }

  // The lines logged since the last call (the console keeps at most 250).
  std::vector<std::string> lines() { return vm_test::take_log_texts(*whale_->console_); }
  // Whether one of the lines holds `part` anywhere in it.
  static bool any_line_has(const std::vector<std::string>& lines, const std::string& part) {
    return vm_test::any_line_has(lines, part);
  }

  // Queues the texts and runs them as the window loop would at the next event.
  std::vector<std::string> run(const std::vector<std::string>& texts) {
    lines();
    for (const auto& t : texts) whale_->queue_command(t);
    whale_->process_commands();
    return lines();
  }

  // A save refused for one bad record: from `line` on, the logged lines are that line and the
  // load's own two; no map runs, the main menu shows, and the file on disk is still `bytes`. The
  // menu's notice is cleared for the next load.
  void expect_refused(const std::vector<std::string>& logged, const std::string& line, const std::string& file,
                      const std::string& bytes) {
    const auto from = std::find(logged.begin(), logged.end(), line);
    EXPECT_EQ(std::vector<std::string>(from, logged.end()),
              (std::vector<std::string>{line, "Cannot load scene.", "[Z_Whale::load_scene] The scene file is damaged."}))
        << ::testing::PrintToString(logged);
    EXPECT_EQ(tscene(), nullptr);
    EXPECT_TRUE(dynamic_cast<Menu_Main_Scene*>(whale_->window_->get_bottom_scene()));
    EXPECT_EQ(vm_test::read_file(file), bytes);
    whale_->menu_notice_ = notice_none;
  }

  std::unique_ptr<Z_Whale> whale_;
};

using Lines = std::vector<std::string>;
