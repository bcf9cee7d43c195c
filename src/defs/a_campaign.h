// Campaigns: ordered lists of missions.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Campaign : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_campaign;
  A_Campaign(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Campaign() override;
  bool load(Z_Lua& lua) override;
};
