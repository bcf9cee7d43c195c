// Demands: goods a foreign city asks of the player.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_demand.h"

A_Demand::A_Demand(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Demand::~A_Demand() = default;
bool A_Demand::load(Z_Lua& lua) { return Z_Atom::load(lua); }
