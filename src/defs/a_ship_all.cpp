// Ships: their skins, and the trade and fishing ships built on a common base.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_ship_all.h"

A_Ship_Skin::A_Ship_Skin(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Ship_Skin::~A_Ship_Skin() = default;
bool A_Ship_Skin::load(Z_Lua& lua) { return Z_Atom::load(lua); }

A_Ship_All::A_Ship_All(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Ship_All::~A_Ship_All() = default;
bool A_Ship_All::load(Z_Lua& lua) { return Z_Atom::load(lua); }

A_Ship_Trade::A_Ship_Trade(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Ship_All(system, name, type) {}
A_Ship_Trade::~A_Ship_Trade() = default;
bool A_Ship_Trade::load(Z_Lua& lua) { return A_Ship_All::load(lua); }

A_Ship_Fishing::A_Ship_Fishing(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Ship_All(system, name, type) {}
A_Ship_Fishing::~A_Ship_Fishing() = default;
bool A_Ship_Fishing::load(Z_Lua& lua) { return A_Ship_All::load(lua); }
