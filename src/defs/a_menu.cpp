// Build-menu entries. Nothing of an entry reaches a saved game, so its fingerprint is its name and
// type alone: no key feeds it.
#include "defs/a_menu.h"

A_Menu::A_Menu(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Menu::~A_Menu() = default;

bool A_Menu::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  return read_text_key(lua, "name", name_key_) && read_mode_flat_texture(lua, "icon_default", icon_default_) &&
         read_mode_flat_texture(lua, "icon_hover", icon_hover_) &&
         read_mode_flat_texture(lua, "icon_active", icon_active_) &&
         read_unhashed(lua, "editor_only", editor_only_, &Z_Lua::get_bool, false);
}
