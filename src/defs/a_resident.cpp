// Residents: name, icon and walkers, and the resident id taken when the active content is set up.
#include "defs/a_resident.h"

#include "data/record_host.h"
#include "defs/a_walker.h"

// Loads a class of residents, links its two walkers and registers it with the record host. Loading
// and linking leave the id at -1; only activation assigns it.
A_Resident::A_Resident(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Resident::~A_Resident() = default;

bool A_Resident::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_text_key(lua, "name", name_key_)) return false;
  if (!read_mode_flat_texture(lua, "icon", icon_)) return false;
  if (!read_reference_unhashed(lua, "incoming", incoming_name_)) return false;
  if (!read_reference_unhashed(lua, "leaving", leaving_name_)) return false;
  return true;
}

bool A_Resident::link() {
  if (!Z_Atom::link()) return false;
  if (!link_atom("incoming", incoming_name_, incoming_)) return false;
  return link_atom("leaving", leaving_name_, leaving_);
}

bool A_Resident::activate() {
  // An id already held means the record was activated before; a second registration would give it
  // two places in the table.
  Z_ASSERT_AS(is_nil(resident_id_), "is_nil(resident_id_)");
  Z_ASSERT(record_host());
  // The host must be set before activation, because it hands out the id.
  resident_id_ = record_host()->index_resident(this);
  return true;
}
