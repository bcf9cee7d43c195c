// Monument categories: how monuments are grouped in the build menu.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_mn_category.h"

A_Mn_Category::A_Mn_Category(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Mn_Category::~A_Mn_Category() = default;
bool A_Mn_Category::load(Z_Lua& lua) { return Z_Atom::load(lua); }
