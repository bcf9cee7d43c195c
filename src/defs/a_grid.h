// Grid kinds: what one corner of a tile is made of (water or land, its water level, the subsoils
// buildings may stand on). The content loader also makes the built-in grid "_red_grid".
#pragma once

#include <cstdint>
#include <string>

#include "data/z_atom.h"

class A_Grid : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_grid;
  A_Grid(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Grid() override;
  std::string display_name() const override { return name_key_; }
  bool load(Z_Lua& lua) override;
  bool link() override;

  // Whether a building may put the subsoil character on a corner of this kind.
  bool supports(char subsoil) const { return supported_subsoils_.find(subsoil) != std::string::npos; }

  // Display text key (Z_Atom::name_ is the full record name).
  std::string name_key_;
  bool is_water_ = false;
  int32_t water_power_ = 0;
  bool water_repellent_ = false;
  std::string supported_subsoils_;
  // The grid kind that stands for this one when a tile's surface is chosen; null for itself.
  A_Grid* surface_representant_ = nullptr;
  std::string surface_representant_name_;
};
