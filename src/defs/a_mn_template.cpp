// Monument templates: the construction plans a monument can be built from.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_mn_template.h"

A_Mn_Template::A_Mn_Template(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Mn_Template::~A_Mn_Template() = default;
bool A_Mn_Template::load(Z_Lua& lua) { return Z_Atom::load(lua); }
