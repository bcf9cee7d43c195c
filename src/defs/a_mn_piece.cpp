// Monument pieces: the part grid, height and groups, the shape and group checks, the price hand-out
// of special pieces, and the rotation geometry.
#include "defs/a_mn_piece.h"

#include "data/z_atom_system.h"
#include "defs/a_mn_group.h"
#include "defs/a_mn_piece_part.h"

A_Mn_Piece::A_Mn_Piece(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Mn_Piece::~A_Mn_Piece() = default;

Z_Point A_Mn_Piece::raw_size() const {
  if (parts_.empty()) return {0, 0};
  return {static_cast<int32_t>(parts_.front().size()), static_cast<int32_t>(parts_.size())};
}

Z_Point A_Mn_Piece::size(int rotation) const {
  const Z_Point raw = raw_size();
  return (rotation & 1) ? Z_Point(raw.y, raw.x) : raw;
}

// Rotation 0 shows the rows bottom up (the first row written is the far edge of the footprint); each
// further rotation turns the previous view by a quarter, so the footprint position (x, y) at
// rotation r shows what (y, h - 1 - x) showed at rotation r - 1, h being that view's height.
Z_Point A_Mn_Piece::rotate_position(Z_Point position, int rotation) const {
  const Z_Point size_raw = raw_size();
  const int32_t x = position.x;
  const int32_t y = position.y;
  Z_Point result(-1, -1);
  switch (rotation) {
    case 0:
      result = {x, size_raw.y - 1 - y};
      break;
    case 1:
      result = {y, x};
      break;
    case 2:
      result = {size_raw.x - 1 - x, y};
      break;
    case 3:
      result = {size_raw.x - 1 - y, size_raw.y - 1 - x};
      break;
    default:
      break;
  }
  Z_ASSERT(result.x >= 0);
  Z_ASSERT(result.y >= 0);
  Z_ASSERT(result.x < size_raw.x);
  Z_ASSERT(result.y < size_raw.y);
  return result;
}

A_Mn_Piece_Part* A_Mn_Piece::part_at(Z_Point local) const {
  const Z_Point size_raw = raw_size();
  Z_ASSERT(local.x >= 0);
  Z_ASSERT(local.y >= 0);
  Z_ASSERT(local.x < size_raw.x);
  Z_ASSERT(local.y < size_raw.y);
  return parts_[static_cast<size_t>(local.y)][static_cast<size_t>(local.x)];
}

bool A_Mn_Piece::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_reference_lists(lua, "parts", parts_names_)) return false;
  if (!read(lua, "height", height_, &Z_Lua::get_positive_int)) return false;
  if (height_ > max_mn_height) {
    system_->error_wrong_range(name_, "height");
    return false;
  }
  if (!read_reference(lua, "snap_side", snap_side_name_, false)) return false;
  if (!read_reference(lua, "snap_side_opposite", snap_side_opposite_name_, false)) return false;
  return read_reference(lua, "group_special", group_special_name_, false);
}

bool A_Mn_Piece::link() {
  if (!Z_Atom::link()) return false;
  if (!link_atom_lists("parts", parts_names_, parts_)) return false;
  if (!link_optional("snap_side", snap_side_name_, snap_side_)) return false;
  if (!link_optional("snap_side_opposite", snap_side_opposite_name_, snap_side_opposite_)) return false;
  return link_optional("group_special", group_special_name_, group_special_);
}

bool A_Mn_Piece::post_link() {
  if (!Z_Atom::post_link()) return false;
  if (parts_.empty()) {
    system_->error_piece_shape(name_, "parts");
    return false;
  }
  if (snap_side_ && snap_side_->type_ != A_Mn_Group::floor_size) {
    system_->error_monument_group_type(name_, "snap_side");
    return false;
  }
  if (snap_side_opposite_ && snap_side_opposite_->type_ != A_Mn_Group::floor_size) {
    system_->error_monument_group_type(name_, "snap_side_opposite");
    return false;
  }
  if (group_special_ && group_special_->type_ != A_Mn_Group::piece_special) {
    system_->error_monument_group_type(name_, "group_special_");
    return false;
  }
  if (snap_side_opposite_ && !snap_side_) {
    system_->report_error("Monument piece [" + name_ + "] cannot have opposite snap without snap.");
    return false;
  }
  // A row without entries would leave the footprint without a column, which the geometry cannot
  // address: such a piece is as malformed as one with ragged rows.
  for (const auto& row : parts_) {
    if (row.empty() || row.size() != parts_.front().size()) {
      system_->error_piece_shape(name_, "parts");
      return false;
    }
  }
  if (group_special_) {
    for (const auto& row : parts_)
      for (A_Mn_Piece_Part* part : row)
        if (!part->assign_prices(*group_special_)) return false;
  }
  return true;
}
