// Timed events of a mission.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Event : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_event;
  A_Event(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Event() override;
  bool load(Z_Lua& lua) override;
};
