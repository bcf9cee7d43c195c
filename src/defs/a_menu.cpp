// Build-menu entries: the groups of the build bar.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_menu.h"

A_Menu::A_Menu(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Menu::~A_Menu() = default;
bool A_Menu::load(Z_Lua& lua) { return Z_Atom::load(lua); }
