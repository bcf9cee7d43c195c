// The small state through which a map object shows an animated sprite: the chosen alternative,
// where its bitmap lies in the world, and its frame offset against the sprite's running animation.
// Owners (buildings, walkers, ships, animals, monuments) keep it by value.
#pragma once

#include "media/z_masque_var.h"
#include "shell/z_point.h"

struct Z_Masque_Form {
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
