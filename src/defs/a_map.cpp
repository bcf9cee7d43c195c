// Trade maps. The home city and the list of cities are fingerprinted: a saved game's trade state
// holds one entry per listed city, in order.
#include "defs/a_map.h"

#include "data/z_atom_system.h"
#include "defs/a_city.h"

A_Map::A_Map(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Map::~A_Map() = default;

bool A_Map::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_path(lua, "map", map_)) return false;
  if (!read_reference(lua, "home", home_name_)) return false;
  return read_reference_list(lua, "cities", city_names_);
}

bool A_Map::link() {
  if (!Z_Atom::link()) return false;
  if (!link_atom("home", home_name_, home_)) return false;
  return link_atoms("cities", city_names_, cities_);
}
