// Nature grids: the five nature pieces that cover tiles whose corners carry nature.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Grid_Nature : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_grid_nature;
  A_Grid_Nature(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Grid_Nature() override;
  bool load(Z_Lua& lua) override;
};
