// Trade maps: the picture and the cities a mission trades with.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_map.h"

A_Map::A_Map(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Map::~A_Map() = default;
bool A_Map::load(Z_Lua& lua) { return Z_Atom::load(lua); }
