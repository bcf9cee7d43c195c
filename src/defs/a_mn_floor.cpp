// Monument floors: the layers of a monument.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_mn_floor.h"

A_Mn_Floor::A_Mn_Floor(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Mn_Floor::~A_Mn_Floor() = default;
bool A_Mn_Floor::load(Z_Lua& lua) { return Z_Atom::load(lua); }
