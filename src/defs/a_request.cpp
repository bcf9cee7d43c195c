// Requests: timed asks of goods with their rewards.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_request.h"

A_Request::A_Request(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Request::~A_Request() = default;
bool A_Request::load(Z_Lua& lua) { return Z_Atom::load(lua); }
