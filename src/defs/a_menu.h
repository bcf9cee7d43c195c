// Build-menu entries: the groups of the build bar.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Menu : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_menu;
  A_Menu(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Menu() override;
  bool load(Z_Lua& lua) override;
};
