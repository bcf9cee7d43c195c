// Monuments. No property is read yet: every key stays unread and the link pass warns about it, and a
// monument without pieces reaches no other record.
#include "defs/a_mn.h"

A_Mn::A_Mn(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Mn::~A_Mn() = default;
bool A_Mn::load(Z_Lua& lua) { return Z_Atom::load(lua); }

void A_Mn::collect_dependencies() {}
