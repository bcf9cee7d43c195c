// Campaigns. Only the mission order and the epilogue are fingerprinted: texts and the picture can
// change under a saved game.
#include "defs/a_campaign.h"

#include "defs/a_description.h"
#include "defs/a_mission.h"

A_Campaign::A_Campaign(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Campaign::~A_Campaign() = default;

bool A_Campaign::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  return read_text_key(lua, "title", title_) && read_text_key(lua, "description", description_) &&
         read_path(lua, "title_map", title_map_) && read_reference_list(lua, "missions", missions_names_) &&
         read_reference(lua, "epilogue", epilogue_name_);
}

bool A_Campaign::link() {
  if (!Z_Atom::link()) return false;
  return link_atoms("missions", missions_names_, missions_) && link_atom("epilogue", epilogue_name_, epilogue_);
}
