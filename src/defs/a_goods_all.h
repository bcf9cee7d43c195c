// Goods and services: everything a house consumes or a shrine makes and hands out, with the id each
// record holds in the active content's goods table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Walker;

// What goods and services share: a name, three icons and the run-time goods id. Never created by
// itself.
class A_Goods_All : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_goods_all;
  A_Goods_All(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Goods_All() override;
  std::string display_name() const override;
  bool load(Z_Lua& lua) override;
  // Takes the next goods id of the active content; material goods are activated before services.
  bool activate() override;

  int32_t id() const { return goods_id_; }

  // Position in Game_Data::all_goods_ while the record is active; -1 otherwise.
  int32_t goods_id_ = -1;
  // Language key of the name.
  std::string name_key_;
  // Ids in Game_Data::mode_flat_textures_: the icon, its shadowed form (the goods picture of the
  // interface) and the shadowed form at 40 pixels.
  int32_t icon_ = 0;
  int32_t icon_shadow_ = 0;
  int32_t icon_shadow_40_ = 0;
};

// A material good: carried by transport walkers and kept in warehouses.
class A_Goods : public A_Goods_All {
 public:
  static constexpr int32_t type_id = AT_goods;
  A_Goods(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Goods() override;
  bool load(Z_Lua& lua) override;
  bool link() override;

  // The transport walker's sprite while it carries this goods, and while it walks empty.
  A_Walker* full_transport_walker_ = nullptr;
  std::string full_transport_walker_name_;
  A_Walker* empty_transport_walker_ = nullptr;
  std::string empty_transport_walker_name_;
  // Mode zoom texture ids: entry n - 1 draws a storage place holding n units.
  std::vector<int32_t> storage_textures_;
};

// A supply that houses keep in stock like a good but that nobody carries or stores.
class A_Service : public A_Goods_All {
 public:
  static constexpr int32_t type_id = AT_service;
  A_Service(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Service() override;
};
