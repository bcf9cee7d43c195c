// Goods and services: everything a house consumes or a shrine makes and hands out, with the id each
// record holds in the active content's goods table.
#pragma once

#include <cstdint>
#include <string>

#include "data/z_atom.h"

class A_Goods_All : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_goods_all;
  A_Goods_All(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Goods_All() override;
  bool load(Z_Lua& lua) override;

  int32_t id() const { return goods_id_; }

  // Position in Game_Data::all_goods_ while the record is active; -1 otherwise.
  int32_t goods_id_ = -1;
  // Flat texture id of the icon, and the mode flat texture id of its shadowed form; -1 for none.
  int32_t icon_ = -1;
  int32_t icon_shadow_ = -1;
};

class A_Goods : public A_Goods_All {
 public:
  static constexpr int32_t type_id = AT_goods;
  A_Goods(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Goods() override;
  bool load(Z_Lua& lua) override;
};

class A_Service : public A_Goods_All {
 public:
  static constexpr int32_t type_id = AT_service;
  A_Service(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Service() override;
  bool load(Z_Lua& lua) override;
};
