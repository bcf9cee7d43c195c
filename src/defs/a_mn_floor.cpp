// Monument floors: the five pieces and two groups, the checks that the monument may rely on the
// shape of its floor pieces, and the price hand-out to their parts.
#include "defs/a_mn_floor.h"

#include "data/z_atom_system.h"
#include "defs/a_mn_group.h"
#include "defs/a_mn_piece.h"
#include "defs/a_mn_piece_part.h"

A_Mn_Floor::A_Mn_Floor(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Mn_Floor::~A_Mn_Floor() = default;

bool A_Mn_Floor::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_reference_list(lua, "pieces", pieces_names_)) return false;
  if (!read_reference(lua, "group_size", group_size_name_)) return false;
  return read_reference(lua, "group_variant", group_variant_name_);
}

bool A_Mn_Floor::link() {
  if (!Z_Atom::link()) return false;
  if (!link_atoms("pieces", pieces_names_, pieces_)) return false;
  if (!link_atom("group_size", group_size_name_, group_size_)) return false;
  return link_atom("group_variant", group_variant_name_, group_variant_);
}

bool A_Mn_Floor::post_link() {
  if (!Z_Atom::post_link()) return false;
  if (group_size_->type_ != A_Mn_Group::floor_size) {
    system_->error_monument_group_type(name_, "group_size");
    return false;
  }
  if (group_variant_->type_ != A_Mn_Group::floor_variant) {
    system_->error_monument_group_type(name_, "group_variant");
    return false;
  }
  if (pieces_.size() != piece_count) {
    system_->error_piece_count(name_, "pieces");
    return false;
  }
  for (const A_Mn_Piece* piece : pieces_) {
    if (piece->parts_.size() != 1 || piece->parts_.front().size() != 1) {
      system_->error_size_1_1(name_, "pieces");
      return false;
    }
  }
  for (const A_Mn_Piece* piece : pieces_) {
    if (piece->height_ != pieces_.front()->height_) {
      system_->error_piece_height(name_, "pieces");
      return false;
    }
  }
  for (const A_Mn_Piece* piece : pieces_) {
    if (piece->group_special_) {
      system_->error_floor_special_piece(name_, "pieces");
      return false;
    }
  }
  // Floors are checked before the groups (file order), so the size group's price lists are handed
  // out as loaded; a group that then fails its own checks fails the whole content load.
  for (const A_Mn_Piece* piece : pieces_)
    if (!piece->parts_.front().front()->assign_prices(*group_size_)) return false;
  return true;
}
