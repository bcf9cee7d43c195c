// Spread profiles: how amenity and pollution fall off with distance.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_spread.h"

A_Spread::A_Spread(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Spread::~A_Spread() = default;
bool A_Spread::load(Z_Lua& lua) { return Z_Atom::load(lua); }
