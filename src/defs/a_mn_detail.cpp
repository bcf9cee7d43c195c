// Monument details: four sprites, four anchor points and the detail group.
#include "defs/a_mn_detail.h"

#include "data/z_atom_system.h"
#include "defs/a_mn_group.h"

A_Mn_Detail::A_Mn_Detail(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Mn_Detail::~A_Mn_Detail() = default;

int32_t A_Mn_Detail::masque(int rotation) const {
  Z_ASSERT_AS((rotation >= 0) && (rotation <= 3), "(rotation >= 0) && (rotation <= 3)");
  const int32_t by_rotation[4] = {masque_, masque_SE_, masque_SW_, masque_NW_};
  return by_rotation[rotation];
}

Z_Point A_Mn_Detail::origin(int rotation) const {
  Z_ASSERT_AS((rotation >= 0) && (rotation <= 3), "(rotation >= 0) && (rotation <= 3)");
  return origin_[static_cast<size_t>(rotation)];
}

bool A_Mn_Detail::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  // No rotation stands in for another: every sprite must be drawn for its own view.
  int32_t* by_rotation[4] = {&masque_, &masque_SE_, &masque_SW_, &masque_NW_};
  if (!read_rotations("masque",
                      [&](const std::string& key, int r) { return read_masque(lua, key, *by_rotation[r], 0); }))
    return false;
  if (!read_unhashed(lua, "fixed_rotation", fixed_rotation_, &Z_Lua::get_bool)) return false;
  if (!read(lua, "origin", origin_, &Z_Lua::get_int_pair_list)) return false;
  return read_reference(lua, "group_detail", group_detail_name_);
}

bool A_Mn_Detail::link() {
  if (!Z_Atom::link()) return false;
  // Any group will do: the monument window files the detail under whatever group it names.
  return link_atom("group_detail", group_detail_name_, group_detail_);
}

bool A_Mn_Detail::post_link() {
  if (!Z_Atom::post_link()) return false;
  if (origin_.size() != 4) {
    system_->error_wrong_format(name_, "origin");
    return false;
  }
  return true;
}
