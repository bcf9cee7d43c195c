// Monument categories: sizes, objectives and the prestige icon, and the size checks after linking.
#include "defs/a_mn_category.h"

#include "data/z_atom_system.h"
#include "defs/a_mn_group.h"

A_Mn_Category::A_Mn_Category(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Mn_Category::~A_Mn_Category() = default;

bool A_Mn_Category::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_text_key(lua, "name", name_key_)) return false;
  if (!read(lua, "max_size", max_size_, &Z_Lua::get_positive_int_pair)) return false;
  if (!read(lua, "min_size", min_size_, &Z_Lua::get_positive_int_pair)) return false;
  if (!read(lua, "objective_parts", objective_parts_, &Z_Lua::get_positive_int)) return false;
  if (!read(lua, "objective_height", objective_height_, &Z_Lua::get_positive_int)) return false;
  // Both objective lists may be left out, but entry i of one belongs to entry i of the other, so
  // post_link() compares their lengths.
  if (!read_reference_list(lua, "objective_piece_groups", objective_piece_groups_names_, false)) return false;
  if (!read(lua, "objective_piece_amount", objective_piece_amount_, &Z_Lua::get_positive_int_list, false)) return false;
  return read_mode_flat_texture(lua, "prestige_icon", prestige_icon_);
}

bool A_Mn_Category::link() {
  if (!Z_Atom::link()) return false;
  return link_atoms("objective_piece_groups", objective_piece_groups_names_, objective_piece_groups_);
}

// Must run after link(), because the length check below counts the resolved groups, not their
// names.
bool A_Mn_Category::post_link() {
  if (!Z_Atom::post_link()) return false;
  // Each axis is compared on its own, not the area: a minimum of 2 by 6 under a maximum of 5 by 5
  // is refused, although 12 tiles are fewer than 25. Equal sizes pass.
  if (min_size_.x > max_size_.x || min_size_.y > max_size_.y) {
    system_->report_error("Monument min size cannot be larger than max size in the atom [" + name_ + "].");
    return false;
  }
  // Two groups with one amount are refused; two empty lists match and leave no special-piece
  // objective.
  if (objective_piece_groups_.size() != objective_piece_amount_.size()) {
    system_->error_arrays_size_mismatch(name_, "objective_piece_groups", "objective_piece_amount");
    return false;
  }
  return true;
}
