// Grass overlays drawn between two water levels of a tile's corners.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Grass : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_grass;
  A_Grass(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Grass() override;
  bool load(Z_Lua& lua) override;
};
