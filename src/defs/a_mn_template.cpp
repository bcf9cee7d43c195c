// Monument templates: the monument and the plan name. The other keys stay unread for now and the
// link pass warns about them.
#include "defs/a_mn_template.h"

#include "defs/a_mn.h"

A_Mn_Template::A_Mn_Template(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Mn_Template::~A_Mn_Template() = default;

bool A_Mn_Template::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_reference(lua, "monument", monument_name_)) return false;
  return read(lua, "template_name", template_name_, &Z_Lua::get_string);
}

bool A_Mn_Template::link() {
  if (!Z_Atom::link()) return false;
  if (monument_) return true;
  return link_atom("monument", monument_name_, monument_);
}
