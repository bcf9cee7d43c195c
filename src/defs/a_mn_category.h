// Monument categories: how monuments are grouped in the build menu.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Mn_Category : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn_category;
  A_Mn_Category(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn_Category() override;
  bool load(Z_Lua& lua) override;
};
