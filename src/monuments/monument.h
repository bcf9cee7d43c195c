// A monument on the map: its kind, anchor, rotation and whether it is finished. The monument code
// makes it, enters it in the game's monument registry and links it to the tiles of its area.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/z_point.h"

class A_Mn;

class Monument {
 public:
  // A new monument takes the game's next monument id (pass -1).
  Monument(int32_t id, A_Mn* atom, Z_Point position, int32_t rotation);
  virtual ~Monument();
  Monument(const Monument&) = delete;
  Monument& operator=(const Monument&) = delete;

  // After a quarter turn of the map: the position table (old index x + old_width * y), the old
  // map width and the turn (+1, -1). The monument's kinds rebuild their parts and pictures.
  virtual void rebuild_drawing(const std::vector<Z_Point>&, int32_t, int32_t) {}

  Z_Point pos_;
  int32_t rotation_ = 0;
  A_Mn* atom_ = nullptr;
  int32_t id_ = 0;
  bool finished_ = false;
};
