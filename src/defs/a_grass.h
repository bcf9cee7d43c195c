// Grass overlays drawn between two water levels of a tile's corners: one picture per corner
// pattern 1..15 (bit i set when corner i carries the first level).
#pragma once

#include <allegro5/color.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/z_atom.h"
#include "core/z_point.h"

class A_Grass : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_grass;
  static constexpr size_t pattern_count = 15;

  A_Grass(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Grass() override;
  bool load(Z_Lua& lua) override;
  bool post_link() override;
  // Measures every picture for the minimap.
  bool activate() override;

  // The picture and minimap colour of a corner pattern 1..15; pattern 0 has no picture.
  int32_t transition_masque(int32_t transition) const;
  ALLEGRO_COLOR transition_color(int32_t transition) const;

  std::vector<int32_t> masques_;
  // The two corner water levels between which the grass is drawn.
  Z_Point transition_;
  std::vector<ALLEGRO_COLOR> average_colors_;
};
