// Prestige weights: how residents and revenue count toward a city's prestige.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Prestige : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_prestige;
  A_Prestige(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Prestige() override;
  bool load(Z_Lua& lua) override;
};
