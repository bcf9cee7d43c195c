// Monument floors: the layers of a monument.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Mn_Floor : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn_floor;
  A_Mn_Floor(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn_Floor() override;
  bool load(Z_Lua& lua) override;
};
