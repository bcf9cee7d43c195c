// Campaigns: their mission lists. The other keys stay unread for now and the link pass warns
// about them.
#include "defs/a_campaign.h"

#include "defs/a_mission.h"

A_Campaign::A_Campaign(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Campaign::~A_Campaign() = default;

bool A_Campaign::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  return read_reference_list(lua, "missions", missions_names_);
}

bool A_Campaign::link() {
  if (!Z_Atom::link()) return false;
  if (missions_names_.empty()) return true;
  return link_atoms("missions", missions_names_, missions_);
}
