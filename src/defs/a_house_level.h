// House levels: what a house of one level looks like and what its residents need to rise.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_House_Level : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_house_level;
  A_House_Level(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_House_Level() override;
  bool load(Z_Lua& lua) override;
};
