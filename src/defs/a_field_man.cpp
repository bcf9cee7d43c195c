// Field workers. Only pictures: nothing counts in the fingerprint.
#include "defs/a_field_man.h"

A_Field_Man::A_Field_Man(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Field_Man::~A_Field_Man() = default;

bool A_Field_Man::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_masque(lua, "masque", masque_, 0)) return false;
  return read_unhashed(lua, "offset", offset_, &Z_Lua::get_int_pair);
}
