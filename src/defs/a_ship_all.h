// Ships: their skins, and the trade and fishing ships built on a common base.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Ship_Skin : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_ship_skin;
  A_Ship_Skin(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Ship_Skin() override;
  bool load(Z_Lua& lua) override;
};

class A_Ship_All : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_ship_all;
  A_Ship_All(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Ship_All() override;
  bool load(Z_Lua& lua) override;
};

class A_Ship_Trade : public A_Ship_All {
 public:
  static constexpr int32_t type_id = AT_ship_trade;
  A_Ship_Trade(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Ship_Trade() override;
  bool load(Z_Lua& lua) override;
};

class A_Ship_Fishing : public A_Ship_All {
 public:
  static constexpr int32_t type_id = AT_ship_fishing;
  A_Ship_Fishing(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Ship_Fishing() override;
  bool load(Z_Lua& lua) override;
};
