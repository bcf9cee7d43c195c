// Grass overlays drawn between two water levels of a tile's corners.
#pragma once

#include <allegro5/color.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/z_atom.h"

class A_Grass : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_grass;
  A_Grass(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Grass() override;
  bool load(Z_Lua& lua) override;

  // Masque k - 1 is the picture for corner pattern k (1..15).
  std::vector<int32_t> masques_;
  // The two corner water levels between which the grass is drawn.
  std::pair<int32_t, int32_t> transition_{0, 0};
  // The average colour of each masque's picture.
  std::vector<ALLEGRO_COLOR> average_colors_;
};
