// Pasture animals and herds. Nothing of them counts in the fingerprint: a pasture's record keeps
// its animals by their place in the herd, and one that no longer fits the herd is refused by it.
#include "defs/a_pasture_herd.h"

#include "data/z_atom_system.h"

// Loads animal kinds and the herds built from them, and refuses herds whose numbers or lists do
// not fit together. A herd passes through three stages in order: load reads names and numbers,
// link turns the names into animal pointers, and post_link compares the finished lists.
A_Pasture_Animal::A_Pasture_Animal(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Pasture_Animal::~A_Pasture_Animal() = default;

bool A_Pasture_Animal::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_masque(lua, "masque_idle_up", masque_idle_up_, sprite_scheme)) return false;
  // The trailing false makes a sprite optional, as it is for the three after it: a missing key
  // leaves the field at -1, while the idle-up sprite above must be present.
  if (!read_masque(lua, "masque_down", masque_down_, sprite_scheme, false)) return false;
  if (!read_masque(lua, "masque_idle_down", masque_idle_down_, sprite_scheme, false)) return false;
  if (!read_masque(lua, "masque_up", masque_up_, sprite_scheme, false)) return false;
  if (!read_masque(lua, "masque_walk", masque_walk_, sprite_scheme, false)) return false;
  return read_unhashed(lua, "offset", offset_, &Z_Lua::get_positive_int_pair);
}

A_Pasture_Herd::A_Pasture_Herd(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Pasture_Herd::~A_Pasture_Herd() = default;

bool A_Pasture_Herd::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_reference_list_unhashed(lua, "animals", animals_names_)) return false;
  if (!read_unhashed(lua, "animal_offsets", animal_offsets_, &Z_Lua::get_int_pair_list)) return false;
  if (!read_unhashed(lua, "animal_count", animal_count_, &Z_Lua::get_float)) return false;
  if (!read_unhashed(lua, "movement_speed", movement_speed_, &Z_Lua::get_float)) return false;
  if (!read_unhashed(lua, "movement_period", movement_period_, &Z_Lua::get_int)) return false;
  return read_unhashed(lua, "idle_period", idle_period_, &Z_Lua::get_int);
}

bool A_Pasture_Herd::link() { return link_atoms("animals", animals_names_, animals_); }

bool A_Pasture_Herd::post_link() {
  if (!Z_Atom::post_link()) return false;
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  // Fractions pass, since the count is a mean: 2.5 is valid.
  if (!(animal_count_ > 0.0f)) {
    system_->error_wrong_range(name_, "animal_count");
    return false;
  }
  if (!(movement_speed_ > 0.0f)) {
    system_->error_wrong_range(name_, "movement_speed");
    return false;
  }
  // Slots pair the two lists by index, so three animals with two offsets would leave slot 2
  // without a place. The test uses the linked pointers and therefore has to come after link.
  if (animals_.size() != animal_offsets_.size()) {
    system_->error_arrays_size_mismatch(name_, "animals", "animal_offsets");
    return false;
  }
  return true;
}
