// Field workers. Only pictures: nothing counts in the fingerprint.
#include "defs/a_field_man.h"

#include "defs/interim_readers.h"

A_Field_Man::A_Field_Man(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Field_Man::~A_Field_Man() = default;

bool A_Field_Man::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  return interim::unhashed(*this, [&] {
    if (!interim::read_masque(*this, lua, "masque", masque_, 0)) return false;
    return read(lua, "offset", offset_, &Z_Lua::get_int_pair);
  });
}
