// Monuments: the record of one monument kind and the list of construction-kit records it reaches.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Mn : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn;
  A_Mn(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn() override;
  bool load(Z_Lua& lua) override;

  // Fills dependencies_ with the monument records reachable from this one; runs once per monument
  // after every rules content load, while the list is still empty.
  void collect_dependencies();

  std::vector<Z_Atom*> dependencies_;
};
