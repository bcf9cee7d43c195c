// Monument piece parts: pictures, colour overlays and detail slots, the slot checks after linking
// and the price hand-out from groups.
#include "defs/a_mn_piece_part.h"

#include "data/record_host.h"
#include "data/z_atom_system.h"
#include "defs/a_mn_detail.h"
#include "defs/a_mn_group.h"

namespace {
// A part is one tile: its picture may be no wider than a tile.
constexpr int32_t max_part_width = 104;
}  // namespace

A_Mn_Piece_Part::A_Mn_Piece_Part(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Mn_Piece_Part::~A_Mn_Piece_Part() = default;

int32_t A_Mn_Piece_Part::masque(int rotation) const {
  Z_ASSERT_AS((rotation >= 0) && (rotation <= 3), "(rotation >= 0) && (rotation <= 3)");
  return masques_[static_cast<size_t>(rotation)];
}

int32_t A_Mn_Piece_Part::color_masque(int rotation, int which) const {
  Z_ASSERT_AS((rotation >= 0) && (rotation <= 3), "(rotation >= 0) && (rotation <= 3)");
  const unsigned index = static_cast<unsigned>(rotation) + 4u * static_cast<unsigned>(which);
  if (index > 7u) return -1;
  return index < 4u ? color_a_masques_[index] : color_b_masques_[index - 4u];
}

Z_Point A_Mn_Piece_Part::detail_slot(int rotation, size_t slot) const {
  Z_ASSERT_AS((rotation >= 0) && (rotation <= 3), "(rotation >= 0) && (rotation <= 3)");
  return detail_slots_[slot][static_cast<size_t>(rotation)];
}

bool A_Mn_Piece_Part::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_rotations("masque", [&](const std::string& key, int r) { return read_masque(lua, key, masques_[r], 0); }))
    return false;
  if (!read_rotations("color_a_masque", [&](const std::string& key, int r) {
        return read_masque(lua, key, color_a_masques_[r], 0, false);
      }))
    return false;
  if (!read_rotations("color_b_masque", [&](const std::string& key, int r) {
        return read_masque(lua, key, color_b_masques_[r], 0, false);
      }))
    return false;
  // Nothing of a part reaches a saved game, so none of its keys is fingerprinted.
  if (!read_reference_lists_unhashed(lua, "detail_atoms", detail_atoms_names_, false)) return false;
  if (!read_unhashed(lua, "detail_slots", detail_slots_, &Z_Lua::get_int_pair_lists, false)) return false;
  if (!read_unhashed(lua, "detail_uppers", detail_uppers_, &Z_Lua::get_bool_list, false)) return false;
  return read_unhashed(lua, "detail_pins_hidden", detail_pins_hidden_, &Z_Lua::get_bool_lists, false);
}

bool A_Mn_Piece_Part::link() {
  if (!Z_Atom::link()) return false;
  return link_atom_lists("detail_atoms", detail_atoms_names_, detail_atoms_);
}

bool A_Mn_Piece_Part::post_link() {
  if (!Z_Atom::post_link()) return false;
  const Record_Host& data = *record_host();
  for (int r = 0; r < 4; ++r) {
    const auto& masque = data.masques()[static_cast<size_t>(masques_[r])];
    if (masque.size.x > max_part_width) {
      system_->error_masque_width(name_, rotation_key("masque", r));
      return false;
    }
  }
  const size_t slots = detail_atoms_.size();
  if (detail_slots_.size() != slots) {
    system_->error_arrays_size_mismatch(name_, "detail_atoms", "detail_slots");
    return false;
  }
  if (detail_uppers_.size() != slots) {
    system_->error_arrays_size_mismatch(name_, "detail_atoms", "detail_uppers");
    return false;
  }
  if (detail_pins_hidden_.size() != slots) {
    system_->error_arrays_size_mismatch(name_, "detail_atoms", "detail_pins_hidden");
    return false;
  }
  for (const auto& points : detail_slots_) {
    if (points.size() != 4) {
      system_->error_wrong_format(name_, "detail_slots");
      return false;
    }
  }
  for (const auto& flags : detail_pins_hidden_) {
    if (flags.size() != 4) {
      system_->error_wrong_format(name_, "detail_pins_hidden");
      return false;
    }
  }
  return true;
}

bool A_Mn_Piece_Part::assign_prices(const A_Mn_Group& group) {
  // A part shared by several floors or special pieces is built once whichever of them placed it, so
  // they must all charge the same price for it.
  if ((price_goods_ && *price_goods_ != group.part_price_goods_) ||
      (price_amounts_ && *price_amounts_ != group.part_price_amount_)) {
    system_->error_piece_part_prices(name_);
    return false;
  }
  price_goods_ = &group.part_price_goods_;
  price_amounts_ = &group.part_price_amount_;
  return true;
}
