// Monument templates: the construction plans a monument can be built from.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Mn_Template : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn_template;
  A_Mn_Template(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn_Template() override;
  bool load(Z_Lua& lua) override;
};
