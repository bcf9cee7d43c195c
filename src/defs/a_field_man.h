// Field workers: the sprites and speeds of the people who sow and harvest the fields.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Field_Man : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_field_man;
  A_Field_Man(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Field_Man() override;
  bool load(Z_Lua& lua) override;
};
