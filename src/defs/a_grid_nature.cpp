// Nature grids: the five nature pieces that cover tiles whose corners carry nature.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_grid_nature.h"

A_Grid_Nature::A_Grid_Nature(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Grid_Nature::~A_Grid_Nature() = default;
bool A_Grid_Nature::load(Z_Lua& lua) { return Z_Atom::load(lua); }
