// The trade map page of the adviser: the length and pieces of the trade routes drawn between the
// home city and the foreign cities, the bar picture of a ratio, and the height its panels share.
#pragma once

#include <cstdint>
#include <vector>

#include "core/z_point.h"

class A_Ui_Texture;

// A quadratic curve from `start` (t = 0) to `end` (t = 1), bent towards `control`.
struct Bezier_Curve {
  Z_Point end;
  Z_Point start;
  Z_Point control;
};

// The curve's length in pixels as the sum of 32 chords, in single precision. The operation order
// is fixed so that every build measures a route the same, to the last bit.
float bezier_length(const Bezier_Curve& curve);

// One piece of a route: its centre in map-picture pixels and its rotation in radians.
struct Bezier_Piece {
  Z_Point pos_;
  float angle_ = 0.0f;
  bool operator==(const Bezier_Piece&) const = default;
};

// The pieces laid along a scaled curve, evenly in t, the first nearest the start; their count
// comes from the unscaled `length`, one piece per 22 pixels and at least one.
std::vector<Bezier_Piece> route_pieces(const Bezier_Curve& scaled, float length);

// The relation and prestige bars' picture for a ratio: five steps of 0.2, bounds inclusive.
int32_t A_Ui_Texture::*texture_by_ratio(float ratio);

class Adviser_Map {
 public:
  // The page-area height of the trade map in unscaled pixels: one less than the city page's.
  static int panel_height(Z_Point screen_size);
};
