// Monument groups: sets of pieces that are coloured and built together.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Mn_Group : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn_group;
  A_Mn_Group(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn_Group() override;
  bool load(Z_Lua& lua) override;
};
