// Worker kinds: the common base of the workers shrines employ, and one class per kind of work.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_hero_all.h"

A_Hero_All::A_Hero_All(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Hero_All::~A_Hero_All() = default;
bool A_Hero_All::load(Z_Lua& lua) { return Z_Atom::load(lua); }

A_Hero_Transport::A_Hero_Transport(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Hero_All(system, name, type) {}
A_Hero_Transport::~A_Hero_Transport() = default;
bool A_Hero_Transport::load(Z_Lua& lua) { return A_Hero_All::load(lua); }

A_Hero_Production::A_Hero_Production(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Hero_All(system, name, type) {}
A_Hero_Production::~A_Hero_Production() = default;
bool A_Hero_Production::load(Z_Lua& lua) { return A_Hero_All::load(lua); }

A_Hero_Service::A_Hero_Service(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Hero_All(system, name, type) {}
A_Hero_Service::~A_Hero_Service() = default;
bool A_Hero_Service::load(Z_Lua& lua) { return A_Hero_All::load(lua); }

A_Hero_Farmer::A_Hero_Farmer(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Hero_All(system, name, type) {}
A_Hero_Farmer::~A_Hero_Farmer() = default;
bool A_Hero_Farmer::load(Z_Lua& lua) { return A_Hero_All::load(lua); }

A_Hero_Shepherd::A_Hero_Shepherd(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Hero_All(system, name, type) {}
A_Hero_Shepherd::~A_Hero_Shepherd() = default;
bool A_Hero_Shepherd::load(Z_Lua& lua) { return A_Hero_All::load(lua); }

A_Hero_Caravan::A_Hero_Caravan(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Hero_All(system, name, type) {}
A_Hero_Caravan::~A_Hero_Caravan() = default;
bool A_Hero_Caravan::load(Z_Lua& lua) { return A_Hero_All::load(lua); }
