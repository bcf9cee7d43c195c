// Missions: one playable map with its objectives, content sets and briefing.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_mission.h"

A_Mission::A_Mission(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Mission::~A_Mission() = default;
bool A_Mission::load(Z_Lua& lua) { return Z_Atom::load(lua); }
