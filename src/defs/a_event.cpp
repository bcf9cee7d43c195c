// Timed events of a mission.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_event.h"

A_Event::A_Event(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Event::~A_Event() = default;
bool A_Event::load(Z_Lua& lua) { return Z_Atom::load(lua); }
