// The small state through which a map object shows an animated sprite: the chosen alternative,
// where its bitmap lies in the world, and its frame offset against the sprite's running animation.
// Owners (buildings, walkers, ships, animals, monuments) keep it by value.
#pragma once

#include <cstdint>
#include <functional>

#include "media/z_masque_var.h"
#include "core/z_point.h"

struct Z_Masque_Form {
  // The draws of a masque change: the running map's generator, set by the map code. Forms get
  // masques only while a map runs, so a change without it is a failed check.
  static std::function<uint32_t()> random_;

  // Shows the sprite of that masque index. A new sprite picks its alternative (the first when
  // first is set; a random one when the alternative count changed; else the one shown) and a random
  // starting frame; the sprite already shown changes nothing and draws nothing.
  void set_masque(int index, bool first);
  // Stands the bitmap on the point, centred.
  void set_position(Z_Point p);
  // Puts the bitmap's lower left corner on the point.
  void set_position_bottom_left(Z_Point p);
  // Shows frame f now; the form then advances with the animation.
  void set_frame(int frame);
  int frame_count() const;
  // The frame shown now: (the var's running frame + frame_) modulo its frame count.
  int shown_frame() const;

  const Mode_Masque* masque_ = nullptr;
  const Z_Masque_Var* masque_var_ = nullptr;
  Z_Point position_;
  int frame_ = 0;
};
