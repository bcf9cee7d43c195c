// Grid kinds. Only the subsoil letters count in the fingerprint: they decide where the buildings
// of a saved map may stand, while water and pictures can change freely between versions.
#include "defs/a_grid.h"

A_Grid::A_Grid(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Grid::~A_Grid() = default;

bool A_Grid::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_text_key(lua, "name", name_key_)) return false;
  if (!read_unhashed(lua, "is_water", is_water_, &Z_Lua::get_bool, false)) return false;
  if (!read_unhashed(lua, "water_power", water_power_, &Z_Lua::get_positive_int, false)) return false;
  if (!read_unhashed(lua, "water_repellent", water_repellent_, &Z_Lua::get_bool, false)) return false;
  if (!read(lua, "supported_subsoils", supported_subsoils_, &Z_Lua::get_string)) return false;
  return read_reference_unhashed(lua, "surface_representant", surface_representant_name_, false);
}

bool A_Grid::link() {
  surface_representant_ = nullptr;
  return link_atom("surface_representant", surface_representant_name_, surface_representant_, false);
}
