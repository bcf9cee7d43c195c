// Build-menu entries: the groups of the build bar, each with a name and three icon pictures.
#pragma once

#include <cstdint>
#include <string>

#include "data/z_atom.h"

class A_Menu : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_menu;
  A_Menu(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Menu() override;
  std::string display_name() const override { return name_key_; }
  bool load(Z_Lua& lua) override;

  // Language key of the entry's name (Z_Atom::name_ is the full record name).
  std::string name_key_;
  // Mode flat texture ids of the icon: normal, under the pointer, selected.
  int32_t icon_default_ = 0;
  int32_t icon_hover_ = 0;
  int32_t icon_active_ = 0;
  // The build bar shows the entry only while a map is being edited.
  bool editor_only_ = false;
};
