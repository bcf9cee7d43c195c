// Prestige weights: how residents and revenue count toward a city's prestige.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_prestige.h"

A_Prestige::A_Prestige(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Prestige::~A_Prestige() = default;
bool A_Prestige::load(Z_Lua& lua) { return Z_Atom::load(lua); }
