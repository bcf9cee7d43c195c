// The driver of a mission's tutorial guide. Holds no guide yet: a map runs without one.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/z_point.h"

class A_Guide;
class Z_Stream;

class Guide_Manager {
 public:
  // The guide's part of the map record: the guide's name ("" for none), page, counter, finished
  // flag, then the position lists and the marked tiles (none while no guide is followed).
  void save(Z_Stream& stream) const;
  // False, with a line naming the field, when the record is cut short or names a guide that is
  // not loaded.
  bool load(Z_Stream& stream);
  // After a quarter turn of the map: the guide's positions go through the position table (old
  // index x + old_width * y). Nothing to turn while no guide is followed.
  void rotate(const std::vector<Z_Point>&, int32_t, int32_t) {}

  // The guide being followed; none yet.
  A_Guide* guide_ = nullptr;
  // The page shown.
  int page_ = 0;
  int counter_ = 0;
  bool finished_ = false;
};
