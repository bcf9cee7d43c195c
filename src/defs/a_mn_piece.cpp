// Monument pieces: the blocks a monument floor is built from.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_mn_piece.h"

A_Mn_Piece::A_Mn_Piece(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Mn_Piece::~A_Mn_Piece() = default;
bool A_Mn_Piece::load(Z_Lua& lua) { return Z_Atom::load(lua); }
