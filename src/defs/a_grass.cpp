// Grass overlays drawn between two water levels of a tile's corners.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_grass.h"

A_Grass::A_Grass(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Grass::~A_Grass() = default;
bool A_Grass::load(Z_Lua& lua) { return Z_Atom::load(lua); }
