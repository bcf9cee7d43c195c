// Surfaces: the picture of a tile whose corners carry one grid kind (or a transition between two),
// its grasses, and its average colour for the minimap. The content loader also makes the built-in
// surfaces "__empty_surface" and "__red_surface".
#pragma once

#include <allegro5/allegro.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Grid;
class A_Grass;

// The mean of the fully opaque pixels of a picture, each channel divided by the count of those
// pixels plus one (so an empty picture is black and one white pixel gives 127).
struct Average_Rgb {
  uint32_t r = 0;
  uint32_t g = 0;
  uint32_t b = 0;
  // Opaque pixels plus one.
  uint32_t n = 1;
};
Average_Rgb average_opaque_rgb(ALLEGRO_BITMAP* bitmap);
// The built bitmap of the first picture of a sprite's first alternative; null while the active
// content's pictures are not built.
ALLEGRO_BITMAP* masque_first_bitmap(int32_t masque);

class A_Surface : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_surface;
  A_Surface(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Surface() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  // Measures the picture for the minimap.
  bool activate() override;

  A_Grid* grid_ = nullptr;
  std::string grid_name_;
  // Masque index of the tile picture.
  int32_t masque_ = 0;
  A_Grid* transition_grid_ = nullptr;
  std::string transition_grid_name_;
  // Bit i set: corner i carries grid_; only meaningful with a transition grid.
  int32_t transition_type_ = -1;
  // Linked lists hold only real grasses: an empty name in the file is left out.
  std::vector<A_Grass*> grass_;
  std::vector<std::string> grass_names_;
  std::vector<A_Grass*> grass_ending_;
  std::vector<std::string> grass_ending_names_;
  ALLEGRO_COLOR average_color_ = {0.0f, 0.0f, 0.0f, 0.0f};
};
