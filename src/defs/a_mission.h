// Missions: one playable map with its objectives, content sets and briefing.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Mission : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mission;
  A_Mission(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mission() override;
  bool load(Z_Lua& lua) override;
};
