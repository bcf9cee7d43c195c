// Foreign cities of the trade map.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_City : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_city;
  A_City(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_City() override;
  bool load(Z_Lua& lua) override;
};
