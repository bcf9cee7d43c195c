// Monument details: decorations placed on a monument.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_mn_detail.h"

A_Mn_Detail::A_Mn_Detail(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Mn_Detail::~A_Mn_Detail() = default;
bool A_Mn_Detail::load(Z_Lua& lua) { return Z_Atom::load(lua); }
