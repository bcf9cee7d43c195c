// House levels: what a house of one level looks like and what its residents need to rise.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_house_level.h"

A_House_Level::A_House_Level(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_House_Level::~A_House_Level() = default;
bool A_House_Level::load(Z_Lua& lua) { return Z_Atom::load(lua); }
