// Monument details: decorations the player puts into the detail slots of monument parts, one sprite
// and one anchor point per rotation.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"
#include "core/z_point.h"

class A_Mn_Group;

class A_Mn_Detail : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn_detail;
  A_Mn_Detail(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn_Detail() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  // The sprite and the point of it that lies on the slot, for a drawing rotation 0..3.
  int32_t masque(int rotation) const;
  Z_Point origin(int rotation) const;

  int32_t masque_ = -1;
  int32_t masque_SE_ = -1;
  int32_t masque_SW_ = -1;
  int32_t masque_NW_ = -1;
  // Set: the detail always turns with its part, whatever rotation it was placed with.
  bool fixed_rotation_ = false;
  std::vector<Z_Point> origin_;
  A_Mn_Group* group_detail_ = nullptr;
  std::string group_detail_name_;
};
