// Trade maps: the picture and the cities a mission trades with.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"

class A_City;

class A_Map : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_map;
  A_Map(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Map() override;
  bool load(Z_Lua& lua) override;

  // The foreign cities, in map order.
  std::vector<A_City*> cities_;
};
