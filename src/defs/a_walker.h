// Walker sprites: the pictures of the people who walk the map.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Walker : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_walker;
  A_Walker(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Walker() override;
  bool load(Z_Lua& lua) override;
};
