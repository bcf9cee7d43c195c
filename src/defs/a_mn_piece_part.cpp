// Monument piece parts: the steps of building one piece, with their prices.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_mn_piece_part.h"

A_Mn_Piece_Part::A_Mn_Piece_Part(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Mn_Piece_Part::~A_Mn_Piece_Part() = default;
bool A_Mn_Piece_Part::load(Z_Lua& lua) { return Z_Atom::load(lua); }
