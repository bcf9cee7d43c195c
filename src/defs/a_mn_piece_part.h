// Monument piece parts: the steps of building one piece, with their prices.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Mn_Piece_Part : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mn_piece_part;
  A_Mn_Piece_Part(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mn_Piece_Part() override;
  bool load(Z_Lua& lua) override;
};
