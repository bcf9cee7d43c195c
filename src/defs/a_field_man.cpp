// Field workers: the sprites and speeds of the people who sow and harvest the fields.
// No property is read yet: every key stays unread and the link pass warns about it.
#include "defs/a_field_man.h"

A_Field_Man::A_Field_Man(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Field_Man::~A_Field_Man() = default;
bool A_Field_Man::load(Z_Lua& lua) { return Z_Atom::load(lua); }
