// Trade maps: the picture a mission trades on, the player's home city and the foreign cities in
// the order the game makes their trade records.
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
  bool link() override;

  // Full path of the picture: the writing content set's folder and the value.
  std::string map_;
  A_City* home_ = nullptr;
  std::string home_name_;
  std::vector<A_City*> cities_;
  std::vector<std::string> city_names_;
};
