// Sprite records of the content: the animated alternatives of a map sprite (Z_Masque_Var), the
// sprite itself (Mode_Masque), animated interface images (Ui_Masque), and where the items that
// show them find their bitmaps. The content singleton owns the tables and fills the lookups.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "core/z_point.h"

class Z_Flat_Texture;
class Z_Texture;

// One animated interface image: count frames with consecutive ids from first, in the flat or the
// zoom table; the running game advances current_frame.
struct Ui_Masque {
  int index = -1;
  bool zoom = false;
  int first = -1;
  int count = 1;
  Z_Point size;
  int current_frame = 0;
};

// One animated alternative of a sprite, or a part chained to one. The texture of variant v,
// frame f is first + v * frame_count + f.
class Z_Masque_Var {
 public:
  // Chains the part drawn together with this one; a var has at most one.
  void set_next(Z_Masque_Var* next);
  // The mode zoom texture id of a variant's frame.
  int texture_id(int variant, int frame) const { return first + variant * frame_count + frame; }

  int first = -1;
  int layer = -1;
  int frame_count = 1;
  int current_frame = 0;
  Z_Masque_Var* next_ = nullptr;
  // Where a chained part lies inside the sprite; (-1, -1) for every var that is not one.
  Z_Point offset{-1, -1};
};

// One sprite of the content sets: its alternatives (indices into the var table), the size of its
// first bitmap, its number of variants and the last texture id registered for it.
struct Mode_Masque {
  int index = -1;
  std::vector<int> vars;
  Z_Point size;
  int variant_count = 1;
  int last = -1;
};

// The id range an owning record adds to its mode zoom ranges: the first texture of the sprite's
// first alternative and its last texture.
std::pair<int, int> masque_texture_range(const Mode_Masque& masque, const std::vector<Z_Masque_Var>& vars);

// Where the sprite and image items find bitmaps by id. Empty lookups find nothing.
struct Z_Texture_Lookup {
  std::function<const Z_Flat_Texture*(int)> flat;  // start-up interface images
  std::function<const Z_Texture*(int)> zoom;       // start-up zoom images
  std::function<Z_Point(int)> mode_zoom_size;      // the size of a sprite frame (known before it is built)
  std::function<const Mode_Masque*(int)> masque;   // a sprite by masque index
  std::function<Z_Masque_Var*(int)> masque_var;    // an alternative by its index in the var table
};
extern Z_Texture_Lookup texture_lookup;

const Z_Flat_Texture* lookup_flat_texture(int id);
const Z_Texture* lookup_zoom_texture(int id);
Z_Point lookup_mode_zoom_size(int id);
const Mode_Masque* lookup_masque(int index);
Z_Masque_Var* lookup_masque_var(int index);
