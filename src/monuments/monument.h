// A monument on the map: its kind, anchor, rotation and whether it is finished. The monument code
// makes it, enters it in the game's monument registry and links it to the tiles of its area.
#pragma once

#include <cstdint>

#include "shell/z_point.h"

class A_Mn;

class Monument {
 public:
  // A new monument takes the game's next monument id (pass -1).
  Monument(int32_t id, A_Mn* atom, Z_Point position, int32_t rotation);
  virtual ~Monument();
  Monument(const Monument&) = delete;
  Monument& operator=(const Monument&) = delete;

  Z_Point pos_;
  int32_t rotation_ = 0;
  A_Mn* atom_ = nullptr;
  int32_t id_ = 0;
  bool finished_ = false;
};
