// Monument details: decorations placed on a monument.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Mn_Detail : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn_detail;
  A_Mn_Detail(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn_Detail() override;
  bool load(Z_Lua& lua) override;
};
