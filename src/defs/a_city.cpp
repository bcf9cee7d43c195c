// Foreign cities of the trade map.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_city.h"

A_City::A_City(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_City::~A_City() = default;
bool A_City::load(Z_Lua& lua) { return Z_Atom::load(lua); }
