// Nature grids: the five nature pieces that cover tiles whose corners carry nature.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Build_Nature_Grid;

class A_Grid_Nature : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_grid_nature;
  // Drawn at rotation 0 the pieces cover the corner sets {0}, {0, 1}, {0, 2}, {0, 1, 2} and
  // {0, 1, 2, 3}; the map turns a piece to cover the same pattern at another rotation.
  static constexpr size_t piece_count = 5;

  A_Grid_Nature(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Grid_Nature() override;
  std::string display_name() const override { return name_key_; }
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  std::string name_key_;
  std::vector<A_Build_Nature_Grid*> pieces_;
  std::vector<std::string> pieces_names_;
};
