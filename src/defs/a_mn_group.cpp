// Monument groups: type, name, icon and part price, and the price checks after linking.
#include "defs/a_mn_group.h"

#include "data/z_atom_system.h"
#include "defs/a_goods_all.h"

namespace {
// An entry's position becomes type_, so the order must stay that of Group_Type: "piece_special"
// stands at 2, the value a special piece requires of its group.
constexpr const char* group_type_names[] = {"floor_size", "floor_variant", "piece_special", "detail"};
constexpr size_t max_price_goods = 2;
}  // namespace

A_Mn_Group::A_Mn_Group(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Mn_Group::~A_Mn_Group() = default;

bool A_Mn_Group::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_text_key(lua, "name", name_key_)) return false;
  if (!read_mode_flat_texture(lua, "icon", icon_)) return false;
  if (!read_reference_list(lua, "part_price_goods", part_price_goods_names_, false)) return false;
  if (!read(lua, "part_price_amount", part_price_amount_, &Z_Lua::get_positive_int_list, false)) return false;

  // The fingerprint takes the type's position, not its spelling.
  std::string type_name;
  if (!read_unhashed(lua, "type", type_name, &Z_Lua::get_string)) return false;
  // The match is exact, case included. The bound repeats the number of names above, so a new type
  // needs it raised too.
  for (int32_t i = 0; i < 4; ++i) {
    if (type_name != group_type_names[i]) continue;
    type_ = i;
    hash_.add_int(type_);
    return true;
  }
  system_->error_unknown_value(name_, "type");
  return false;
}

bool A_Mn_Group::link() {
  if (!Z_Atom::link()) return false;
  return link_atoms("part_price_goods", part_price_goods_names_, part_price_goods_);
}

// Checks the lists without changing them: parts may already hold the addresses of these two
// vectors, handed out by assign_prices().
bool A_Mn_Group::post_link() {
  if (!Z_Atom::post_link()) return false;
  if (part_price_goods_.size() != part_price_amount_.size()) {
    system_->error_arrays_size_mismatch(name_, "part_price_goods", "part_price_amount");
    return false;
  }
  // Three goods with three amounts pass the comparison above and are refused here; two empty lists
  // pass both checks, giving a group without a price.
  if (part_price_goods_.size() > max_price_goods) {
    system_->error_array_too_big(name_, "part_price_goods");
    return false;
  }
  return true;
}
