// Walker sprites: the sprite with its four direction runs, the followers and the speed figures,
// checked once linked so that a walker never meets a follower list it cannot pair.
#include "defs/a_walker.h"

#include "data/z_atom_system.h"
#include "defs/a_goods_all.h"

A_Walker::A_Walker(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Walker::~A_Walker() = default;

bool A_Walker::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_masque(lua, "masque", masque_, masque_scheme)) return false;
  if (!read_unhashed(lua, "offsets", offsets_, &Z_Lua::get_int_pair_list, false)) return false;
  if (!read(lua, "slave_offsets", slave_offsets_, &Z_Lua::get_positive_int_list, false)) return false;
  if (!read_reference_list(lua, "slave_walkers", slave_walkers_names_, false)) return false;
  if (!read_reference_unhashed(lua, "info_goods", info_goods_name_, false)) return false;
  if (!read_unhashed(lua, "speed", speed_, &Z_Lua::get_float, false)) return false;
  if (!read_unhashed(lua, "speed_tolerance", speed_tolerance_, &Z_Lua::get_float, false)) return false;
  return true;
}

bool A_Walker::link() {
  if (!Z_Atom::link()) return false;
  if (!link_atoms("slave_walkers", slave_walkers_names_, slave_walkers_)) return false;
  return link_atom("info_goods", info_goods_name_, info_goods_, false);
}

bool A_Walker::post_link() {
  if (!Z_Atom::post_link()) return false;
  if (offsets_.size() != 4) {
    system_->error_wrong_format(name_, "offsets");
    return false;
  }
  // A walker that changes kind pairs each follower with its distance.
  if (slave_offsets_.size() != slave_walkers_.size()) {
    system_->error_arrays_size_mismatch(name_, "slave_offsets", "slave_walkers");
    return false;
  }
  if (!(speed_ > 0.0f)) {
    system_->error_wrong_range(name_, "speed");
    return false;
  }
  if (speed_tolerance_ < 0.0f || !(speed_tolerance_ < 1.0f)) {
    system_->error_wrong_range(name_, "speed_tolerance");
    return false;
  }
  return true;
}
