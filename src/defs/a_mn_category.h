// Monument categories: the footprint of a monument kind and the objectives that complete it.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"
#include "core/z_point.h"

class A_Mn_Group;

class A_Mn_Category : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn_category;
  A_Mn_Category(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn_Category() override;
  std::string display_name() const override { return name_key_; }
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  // The language key of the category's name.
  std::string name_key_;
  // Footprint in tiles at rotation 0 (width and height swap at rotations 1 and 3).
  Z_Point max_size_;
  // Its area is the covered-area objective.
  Z_Point min_size_;
  int32_t objective_parts_ = 0;
  int32_t objective_height_ = 0;
  // Special-piece groups with the number of placed pieces each must reach, entry by entry.
  std::vector<A_Mn_Group*> objective_piece_groups_;
  std::vector<std::string> objective_piece_groups_names_;
  std::vector<int32_t> objective_piece_amount_;
  int32_t prestige_icon_ = 0;
};
