// Monument groups: named sets of the construction kit (floor sizes, floor variants, special pieces,
// details) with the part price the pieces of a group's floors and special pieces cost.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Goods;

class A_Mn_Group : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn_group;
  // The four group types, in the order of their names in definition files.
  enum Group_Type : int32_t { floor_size = 0, floor_variant = 1, piece_special = 2, detail = 3 };

  A_Mn_Group(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn_Group() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  int32_t type_ = floor_size;
  // The language key of the group's name.
  std::string name_key_;
  int32_t icon_ = 0;
  // The part price: at most two goods with one amount each. Piece parts point at these two lists,
  // so they never change after loading.
  std::vector<A_Goods*> part_price_goods_;
  std::vector<std::string> part_price_goods_names_;
  std::vector<int32_t> part_price_amount_;
};
