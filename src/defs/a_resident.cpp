// Residents. No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_resident.h"

A_Resident::A_Resident(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Resident::~A_Resident() = default;
bool A_Resident::load(Z_Lua& lua) { return Z_Atom::load(lua); }
