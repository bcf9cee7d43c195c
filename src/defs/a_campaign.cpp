// Campaigns: ordered lists of missions.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_campaign.h"

A_Campaign::A_Campaign(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Campaign::~A_Campaign() = default;
bool A_Campaign::load(Z_Lua& lua) { return Z_Atom::load(lua); }
