// Spread profiles: how amenity and pollution fall off with distance from a building.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Spread : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_spread;
  // The longest profile, in ring distances.
  static constexpr int max_distance = 16;

  A_Spread(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Spread() override;
  bool load(Z_Lua& lua) override;
  // Checks the strength class and builds the profile.
  bool post_link() override;

  // The strength at ring distance d is c - (d / a)^b while it stays above 0.
  float a_ = 0;
  float b_ = 0;
  float c_ = 0;
  // Strength class 1 to 3 that the build menu shows.
  int32_t ui_power_ = 0;
  // Strength by ring distance (index 0: the building's own tiles); at most max_distance entries,
  // each above 0.
  std::vector<float> profile_;
};
