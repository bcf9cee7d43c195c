// Pasture animals and the herds a pasture keeps.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_pasture_herd.h"

A_Pasture_Animal::A_Pasture_Animal(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Pasture_Animal::~A_Pasture_Animal() = default;
bool A_Pasture_Animal::load(Z_Lua& lua) { return Z_Atom::load(lua); }

A_Pasture_Herd::A_Pasture_Herd(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Pasture_Herd::~A_Pasture_Herd() = default;
bool A_Pasture_Herd::load(Z_Lua& lua) { return Z_Atom::load(lua); }
