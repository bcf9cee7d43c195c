// Grid kinds. The class defaults alone make the built-in grid; properties from files are not read
// yet, so every key stays unread and the link pass warns about it.
#include "defs/a_grid.h"

A_Grid::A_Grid(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Grid::~A_Grid() = default;
bool A_Grid::load(Z_Lua& lua) { return Z_Atom::load(lua); }
