// Spread profiles: how amenity and pollution fall off with distance.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Spread : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_spread;
  A_Spread(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Spread() override;
  bool load(Z_Lua& lua) override;
};
