// Demands: goods a foreign city asks of the player.
#pragma once

#include <cstdint>
#include <string>

#include "data/z_atom.h"

class A_Goods;

class A_Demand : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_demand;
  A_Demand(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Demand() override;
  bool load(Z_Lua& lua) override;

  A_Goods* demand_goods_ = nullptr;
  int32_t demand_amount_ = 0;
};
