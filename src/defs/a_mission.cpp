// Missions: the description, terrain content sets and map-file set, and the campaign lookup.
// The other keys stay unread for now and the link pass warns about them.
#include "defs/a_mission.h"

#include <algorithm>

#include "data/z_atom_system.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"

A_Mission::A_Mission(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Mission::~A_Mission() = default;

bool A_Mission::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_reference(lua, "description", description_name_)) return false;
  if (!read(lua, "base_mods", base_mods_, &Z_Lua::get_string_list)) return false;
  if (!read(lua, "map_mod_override", map_mod_override_, &Z_Lua::get_string, false)) return false;
  return true;
}

bool A_Mission::link() {
  if (!Z_Atom::link()) return false;
  if (description_) return true;
  return link_atom("description", description_name_, description_);
}

A_Campaign* A_Mission::campaign() const {
  for (const auto& atom : system_->atoms_) {
    if (!atom->atom_inherits(AT_campaign)) continue;
    auto* campaign = static_cast<A_Campaign*>(atom.get());
    if (std::find(campaign->missions_.begin(), campaign->missions_.end(), this) != campaign->missions_.end())
      return campaign;
  }
  return nullptr;
}
