// Pasture animals and the herds a pasture keeps.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Pasture_Animal : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_pasture_animal;
  A_Pasture_Animal(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Pasture_Animal() override;
  bool load(Z_Lua& lua) override;
};

class A_Pasture_Herd : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_pasture_herd;
  A_Pasture_Herd(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Pasture_Herd() override;
  bool load(Z_Lua& lua) override;
};
