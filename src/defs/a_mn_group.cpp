// Monument groups: sets of pieces that are coloured and built together.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_mn_group.h"

A_Mn_Group::A_Mn_Group(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Mn_Group::~A_Mn_Group() = default;
bool A_Mn_Group::load(Z_Lua& lua) { return Z_Atom::load(lua); }
