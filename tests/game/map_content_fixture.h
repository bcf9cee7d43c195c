// The stage the map's tests stand on, without the application: a console the writers post to, the
// registered variables, the local files device in a fresh HOME, the mods, a stand-in window, and the
// content singleton holding a small set of hand-made records.
#pragma once

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/core_fixture.h"
#include "core/z_console.h"
#include "core/z_settings_text.h"
#include "core/z_var.h"
#include "core/z_var_manager.h"
#include "data/z_atom_system.h"
#include "data/z_file_device_local.h"
#include "defs/a_description.h"
#include "defs/a_goods_all.h"
#include "defs/a_grid.h"
#include "defs/a_mission.h"
#include "defs/a_resident.h"
#include "defs/a_surface.h"
#include "game/hand_made_records.h"
#include "game/map_hooks.h"
#include "game/tile_scene.h"
#include "media/ui_window_double.h"
#include "media/z_scene.h"
#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "support/test_home.h"
#include "support/test_console.h"

using Lines = std::vector<std::string>;

class Map_Content_Test : public ::testing::Test, public Hand_Made_Records {
 protected:
  void SetUp() override {
    vm_test::reset_core_variables();
    console_ = std::make_unique<Z_Console>();
    Z_Console::instance_ = console_.get();
    var_manager_ = std::make_unique<Z_Var_Manager>();
    var_manager_->register_all();
    al_init();
    local_device_ = std::make_unique<Z_File_Device_Local>();
    ASSERT_TRUE(local_device_->init());
    window_ = std::make_unique<vm_test::Test_Ui_Window>();
    // The map's interface items tell the window's scenes when they die, display or not.
    set_ui_window(window_.get());
    mod_manager_ = std::make_unique<Mod_Manager>();
    game_data_ = std::make_unique<Game_Data>();
    game_data_->mod_manager_ = mod_manager_.get();

    add_hand_made_records();
    lines();
  }

  void TearDown() override {
    if (window_) {
      if (window_->get_scene()) window_->destroy_scene();
      if (window_->get_bottom_scene()) window_->destroy_bottom_scene();
    }
    set_ui_window(nullptr);
    Tile_Scene::factory_ = nullptr;
    Tile_Scene::instance_ = nullptr;
    map_hooks = Map_Hooks();
    if (game_data_) game_data_->clear();
    game_data_.reset();
    mod_manager_.reset();
    window_.reset();
    local_device_.reset();
    var_hooks = Z_Var_Hooks();
    var_manager_.reset();
    if (console_) console_->shutdown();
    if (Z_Console::instance_ == console_.get()) Z_Console::instance_ = nullptr;
    console_.reset();
    vm_test::reset_core_variables();
  }

  // The lines logged since the last call (the console keeps at most 250).
  std::vector<std::string> lines() { return vm_test::take_log_texts(*console_); }
  // Whether one of the lines holds `part` anywhere in it.
  static bool any_line_has(const std::vector<std::string>& lines, const std::string& part) {
    return vm_test::any_line_has(lines, part);
  }

  Game_Data& records_data() override { return *game_data_; }

  vm_test::Test_Ui_Window& window() { return *window_; }

  vm_test::Fresh_Home home_;
  std::unique_ptr<Z_Console> console_;
  std::unique_ptr<Z_Var_Manager> var_manager_;
  std::unique_ptr<Z_File_Device_Local> local_device_;
  std::unique_ptr<vm_test::Test_Ui_Window> window_;
  std::unique_ptr<Mod_Manager> mod_manager_;
  std::unique_ptr<Game_Data> game_data_;
};
