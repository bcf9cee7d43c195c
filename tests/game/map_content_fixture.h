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
#include "game/map_hooks.h"
#include "game/tile_scene.h"
#include "media/ui_window_double.h"
#include "media/z_scene.h"
#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "support/test_home.h"

using Lines = std::vector<std::string>;

class Map_Content_Test : public ::testing::Test {
 protected:
  // Every registered variable back at its default.
  static void reset_variables() {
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

  void SetUp() override {
    reset_variables();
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

    Game_Data& data = *game_data_;
    base_folder_ = vm_test::make_temp_dir("base_set") + "/";
    data.mode_path_mapping_["base"] = base_folder_;
    data.red_grid_ = add<A_Grid>("_red_grid");
    data.empty_surface_ = add<A_Surface>("__empty_surface");
    data.red_surface_ = add<A_Surface>("__red_surface");
    grid_ = add<A_Grid>("base::grass");
    other_grid_ = add<A_Grid>("other::sand");
    surface_ = add<A_Surface>("base::meadow");
    // Tiles show their ground's sprite: each surface gets a one-picture masque.
    for (A_Surface* s : {data.empty_surface_, data.red_surface_, surface_})
      s->masque_ = data.make_built_in_surface_masque("fixture/" + s->name()).masque;
    surface_->grid_ = grid_;
    description_ = add<A_Description_Mission>("base::m1.text");
    mission_ = add<A_Mission>("base::m1");
    mission_->base_mods_ = {"base"};
    mission_->description_ = description_;
    wheat_ = add<A_Goods>("base::wheat");
    people_ = add<A_Resident>("base::people");
    for (Z_Atom* linked : std::initializer_list<Z_Atom*>{description_, wheat_, people_})
      mission_->links_.insert(linked);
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
    reset_variables();
  }

  // The lines logged since the last call (the console keeps at most 250).
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const auto& entry : console_->logs()) out.push_back(entry.text);
    console_->shutdown();
    return out;
  }
  // Whether one of the lines holds `part` anywhere in it.
  static bool any_line_has(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  template <class T>
  T* add(const std::string& name) {
    Z_Atom_System& system = game_data_->atom_system_;
    EXPECT_TRUE(system.add_atom<T>(name)) << name;
    return static_cast<T*>(system.find_atom(name));
  }
  // A building kind that stands on the fixture's grass and shows the meadow's picture.
  template <class T>
  T* building_kind(const std::string& name, Z_Point size = {1, 1}, int32_t price = 0) {
    T* k = add<T>(name);
    k->size_ = size;
    k->price_ = price;
    k->masques_ = {surface_->masque_, surface_->masque_, surface_->masque_, surface_->masque_};
    k->subsoil_.assign(static_cast<size_t>((size.x + 1) * (size.y + 1)), 'g');
    return k;
  }

  vm_test::Test_Ui_Window& window() { return *window_; }

  vm_test::Fresh_Home home_;
  std::unique_ptr<Z_Console> console_;
  std::unique_ptr<Z_Var_Manager> var_manager_;
  std::unique_ptr<Z_File_Device_Local> local_device_;
  std::unique_ptr<vm_test::Test_Ui_Window> window_;
  std::unique_ptr<Mod_Manager> mod_manager_;
  std::unique_ptr<Game_Data> game_data_;
  std::string base_folder_;
  A_Grid* grid_ = nullptr;
  A_Grid* other_grid_ = nullptr;
  A_Surface* surface_ = nullptr;
  A_Description_Mission* description_ = nullptr;
  A_Mission* mission_ = nullptr;
  A_Goods* wheat_ = nullptr;
  A_Resident* people_ = nullptr;
};
