// Monument pieces: a rectangle of monument parts with a height, optionally snapping to floor sizes
// or forming a special piece, and the geometry that finds the part under a tile of a turned piece.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"
#include "core/z_point.h"

class A_Mn_Group;
class A_Mn_Piece_Part;

// Monument heights are pixels above the ground. A piece is at most this tall, and a record or a
// plan naming a level above it is refused, so that a level plus a piece's height, or a top less
// one, never leaves an int.
inline constexpr int32_t max_mn_height = 1 << 20;

// Whether a top height read from a file suits an element of the given height: its bottom at or
// above the ground, its top at or below max_mn_height.
constexpr bool mn_top_in_range(int32_t top, int32_t height) { return top >= height && top <= max_mn_height; }

class A_Mn_Piece : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn_piece;
  A_Mn_Piece(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn_Piece() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  // The footprint of the piece turned by a rotation: (columns, rows), swapped for odd rotations.
  Z_Point size(int rotation) const;
  // The raw position of the part under a position of the footprint turned by a rotation 0..3.
  Z_Point rotate_position(Z_Point position, int rotation) const;
  // The part at a raw position.
  A_Mn_Piece_Part* part_at(Z_Point local) const;

  // Entry x of row y is the part at raw position (x, y).
  std::vector<std::vector<A_Mn_Piece_Part*>> parts_;
  std::vector<std::vector<std::string>> parts_names_;
  int32_t height_ = 0;
  A_Mn_Group* snap_side_ = nullptr;
  std::string snap_side_name_;
  A_Mn_Group* snap_side_opposite_ = nullptr;
  std::string snap_side_opposite_name_;
  // Set: a special piece, whose parts cost the group's price.
  A_Mn_Group* group_special_ = nullptr;
  std::string group_special_name_;

 private:
  // (columns, rows) of the parts as written.
  Z_Point raw_size() const;
};
