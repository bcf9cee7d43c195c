// Worker kinds: the common base of the workers shrines employ, and one class per kind of work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Goods;
class A_Goods_All;
class A_Resident;
class A_Walker;

// What every worker kind has: how many residents of which kind it employs, and a portrait. Never
// created by itself.
class A_Hero_All : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_hero_all;
  A_Hero_All(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Hero_All() override;
  bool load(Z_Lua& lua) override;
  bool link() override;

  A_Resident* resident_ = nullptr;
  std::string resident_name_;
  // Id in Game_Data::mode_flat_textures_.
  int32_t portrait_ = 0;
  int32_t employees_ = 0;
};

// Carries goods from a producer to a consumer.
class A_Hero_Transport : public A_Hero_All {
 public:
  static constexpr int32_t type_id = AT_hero_transport;
  A_Hero_Transport(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Hero_Transport() override;
};

// Makes one unit of its product from one unit of each consumed goods.
class A_Hero_Production : public A_Hero_All {
 public:
  static constexpr int32_t type_id = AT_hero_production;
  A_Hero_Production(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Hero_Production() override;
  bool load(Z_Lua& lua) override;
  bool link() override;

  A_Goods* product_ = nullptr;
  std::string product_name_;
  std::vector<A_Goods*> consumption_;
  std::vector<std::string> consumption_names_;
};

// Sends a walker that supplies houses with a goods or a service, taking a goods from the store
// for it when it hands out a material one.
class A_Hero_Service : public A_Hero_All {
 public:
  static constexpr int32_t type_id = AT_hero_service;
  A_Hero_Service(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Hero_Service() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  A_Walker* walker_ = nullptr;
  std::string walker_name_;
  A_Goods_All* provide_ = nullptr;
  std::string provide_name_;
  // Null when the supply takes nothing from the store.
  A_Goods* consumption_ = nullptr;
  std::string consumption_name_;
};

// Works a field.
class A_Hero_Farmer : public A_Hero_All {
 public:
  static constexpr int32_t type_id = AT_hero_farmer;
  A_Hero_Farmer(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Hero_Farmer() override;
};

// Tends pastures.
class A_Hero_Shepherd : public A_Hero_All {
 public:
  static constexpr int32_t type_id = AT_hero_shepherd;
  A_Hero_Shepherd(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Hero_Shepherd() override;
};

// Carries one goods of its list between warehouses, with the walker of the same position.
class A_Hero_Caravan : public A_Hero_All {
 public:
  static constexpr int32_t type_id = AT_hero_caravan;
  A_Hero_Caravan(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Hero_Caravan() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  std::vector<A_Goods*> goods_;
  std::vector<std::string> goods_names_;
  std::vector<A_Walker*> walkers_;
  std::vector<std::string> walkers_names_;
};
