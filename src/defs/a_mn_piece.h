// Monument pieces: the blocks a monument floor is built from.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Mn_Piece : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn_piece;
  A_Mn_Piece(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn_Piece() override;
  bool load(Z_Lua& lua) override;
};
