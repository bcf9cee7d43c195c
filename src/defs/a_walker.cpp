// Walker sprites: the pictures of the people who walk the map.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_walker.h"

A_Walker::A_Walker(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Walker::~A_Walker() = default;
bool A_Walker::load(Z_Lua& lua) { return Z_Atom::load(lua); }
