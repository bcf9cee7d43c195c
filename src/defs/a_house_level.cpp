// House levels: name, room, stock, limits, the four sprites and the shield, and the level picture
// generated from the NE sprite once per level however many house kinds share it.
#include "defs/a_house_level.h"

#include "data/record_host.h"
#include "defs/a_goods_all.h"

A_House_Level::A_House_Level(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_House_Level::~A_House_Level() = default;

std::string A_House_Level::display_name() const { return name_key_; }

bool A_House_Level::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_text_key(lua, "name", name_key_)) return false;
  if (!read(lua, "residents", residents_, &Z_Lua::get_int)) return false;
  if (!read_reference_list_unhashed(lua, "stock", stock_names_)) return false;
  if (!read_unhashed(lua, "max_pollution", max_pollution_, &Z_Lua::get_float, false)) return false;
  if (!read_unhashed(lua, "min_amenity", min_amenity_, &Z_Lua::get_float, false)) return false;
  if (!read_masque(lua, "masque", masque_, 0)) return false;
  if (!read_masque(lua, "masque_SE", masque_SE_, 0, false)) return false;
  if (!read_masque(lua, "masque_SW", masque_SW_, 0, false)) return false;
  if (!read_masque(lua, "masque_NW", masque_NW_, 0, false)) return false;
  if (!read_mode_flat_texture(lua, "shield", shield_)) return false;
  return true;
}

bool A_House_Level::link() {
  if (!Z_Atom::link()) return false;
  return link_atoms("stock", stock_names_, stock_);
}

bool A_House_Level::post_link() {
  if (!Z_Atom::post_link()) return false;
  // The order matters, because NW copies SE after SE has had its own fallback. With only NE set to
  // 7, all four become 7; with NE 7 and SE 9, SW becomes 7 and NW becomes 9.
  if (is_nil(masque_SE_)) masque_SE_ = masque_;
  if (is_nil(masque_SW_)) masque_SW_ = masque_;
  if (is_nil(masque_NW_)) masque_NW_ = masque_SE_;
  Record_Host* host = record_host();
  Z_ASSERT(host);
  // The picture takes its size from the NE sprite, whose id is used directly as an index into the
  // host's masques.
  level_icon_ = host->add_mode_flat_texture("_Z_LUI," + name_, host->masques()[static_cast<size_t>(masque_)].size);
  // This id comes from no key, so it is added to the record's list by hand.
  mode_flat_ids_.push_back(level_icon_);
  return true;
}

// Call this only after post_link(); before that, a side without a sprite of its own still gives
// nil.
int32_t A_House_Level::masque(int32_t rotation) const {
  Z_ASSERT_AS((rotation >= 0) && (rotation <= 3), "(rotation >= 0) && (rotation <= 3)");
  switch (rotation) {
    case 0:
      return masque_;
    case 1:
      return masque_SE_;
    case 2:
      return masque_SW_;
    // The check above leaves only 3 for this branch.
    default:
      return masque_NW_;
  }
}
