// Monument floors: the five one-tile pieces a floor shows on a tile, by how many and which of the
// tile's corners carry it, with the floor's size and variant groups.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Mn_Group;
class A_Mn_Piece;

class A_Mn_Floor : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn_floor;
  // Pieces by role: one corner, two adjacent, two opposite, three, all four.
  static constexpr size_t piece_count = 5;

  A_Mn_Floor(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn_Floor() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  std::vector<A_Mn_Piece*> pieces_;
  std::vector<std::string> pieces_names_;
  // Of type "floor_size"; it also prices the floor's parts.
  A_Mn_Group* group_size_ = nullptr;
  std::string group_size_name_;
  // Of type "floor_variant".
  A_Mn_Group* group_variant_ = nullptr;
  std::string group_variant_name_;
};
