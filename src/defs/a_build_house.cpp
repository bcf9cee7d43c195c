// House kinds: the resident kind, the supply and immigration figures and the ordered levels, with
// the checks that a new house has a level to start at that needs nothing in stock.
#include "data/z_atom_system.h"
#include "defs/a_build_all.h"
#include "defs/a_house_level.h"
#include "defs/a_resident.h"

A_Build_House::A_Build_House(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_House::~A_Build_House() = default;

bool A_Build_House::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  if (!read_reference(lua, "resident", resident_name_)) return false;
  if (!read_unhashed(lua, "consumption", consumption_, &Z_Lua::get_positive_int)) return false;
  if (!read_unhashed(lua, "capacity", capacity_, &Z_Lua::get_float)) return false;
  if (!read_unhashed(lua, "incoming_mult", incoming_mult_, &Z_Lua::get_positive_int)) return false;
  return read_reference_list(lua, "levels", levels_names_);
}

bool A_Build_House::link() {
  if (!A_Build_All::link()) return false;
  if (!link_atom("resident", resident_name_, resident_)) return false;
  return link_atoms("levels", levels_names_, levels_);
}

bool A_Build_House::post_link() {
  if (!A_Build_All::post_link()) return false;
  if (levels_.empty()) {
    system_->report_error("House atom [" + name_ + "] with no levels.");
    return false;
  }
  if (!levels_.front()->stock_.empty()) {
    system_->report_error("House atom [" + name_ + "] with non-empty first level stock.");
    return false;
  }
  return true;
}
