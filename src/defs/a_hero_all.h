// Worker kinds: the common base of the workers shrines employ, and one class per kind of work.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Goods;
class A_Goods_All;

class A_Hero_All : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_hero_all;
  A_Hero_All(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Hero_All() override;
  bool load(Z_Lua& lua) override;
};

class A_Hero_Transport : public A_Hero_All {
 public:
  static constexpr int32_t type_id = AT_hero_transport;
  A_Hero_Transport(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Hero_Transport() override;
  bool load(Z_Lua& lua) override;
};

class A_Hero_Production : public A_Hero_All {
 public:
  static constexpr int32_t type_id = AT_hero_production;
  A_Hero_Production(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Hero_Production() override;
  bool load(Z_Lua& lua) override;
};

class A_Hero_Service : public A_Hero_All {
 public:
  static constexpr int32_t type_id = AT_hero_service;
  A_Hero_Service(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Hero_Service() override;
  bool load(Z_Lua& lua) override;

  // The goods or service the walker hands to houses, and the goods it takes from the shrine for it.
  A_Goods_All* provide_ = nullptr;
  A_Goods* consumption_ = nullptr;
};

class A_Hero_Farmer : public A_Hero_All {
 public:
  static constexpr int32_t type_id = AT_hero_farmer;
  A_Hero_Farmer(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Hero_Farmer() override;
  bool load(Z_Lua& lua) override;
};

class A_Hero_Shepherd : public A_Hero_All {
 public:
  static constexpr int32_t type_id = AT_hero_shepherd;
  A_Hero_Shepherd(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Hero_Shepherd() override;
  bool load(Z_Lua& lua) override;
};

class A_Hero_Caravan : public A_Hero_All {
 public:
  static constexpr int32_t type_id = AT_hero_caravan;
  A_Hero_Caravan(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Hero_Caravan() override;
  bool load(Z_Lua& lua) override;
};
