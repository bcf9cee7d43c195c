// The small set of hand-made records that the map's fixtures and the application's stand on: two
// grids, a meadow, mission m1 with its text, wheat and people; and the helpers that add more.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/z_point.h"
#include "data/z_atom_system.h"
#include "defs/a_description.h"
#include "defs/a_goods_all.h"
#include "defs/a_grid.h"
#include "defs/a_mission.h"
#include "defs/a_resident.h"
#include "defs/a_surface.h"
#include "sets/game_data.h"
#include "support/test_home.h"

class Hand_Made_Records {
 protected:
  virtual ~Hand_Made_Records() = default;
  // The content the records go to: each fixture keeps its own.
  virtual Game_Data& records_data() = 0;

  // The base set's folder in a fresh temporary folder, and the records every map of m1 needs.
  void add_hand_made_records() {
    Game_Data& data = records_data();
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
  }

  template <class T>
  T* add(const std::string& name) {
    Z_Atom_System& system = records_data().atom_system_;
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

  std::string base_folder_;
  A_Grid* grid_ = nullptr;
  A_Grid* other_grid_ = nullptr;
  A_Surface* surface_ = nullptr;
  A_Description_Mission* description_ = nullptr;
  A_Mission* mission_ = nullptr;
  A_Goods* wheat_ = nullptr;
  A_Resident* people_ = nullptr;
};
