// The base of the ships that sail the map's open water. The game owns them through its ship
// registry; a ship stands on one tile at a time, which draws it with its other items.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/z_point.h"

class Tile;

class Ship {
 public:
  // A new ship takes the game's next ship id (pass -1); a read one keeps its saved id.
  explicit Ship(int32_t id);
  virtual ~Ship();
  Ship(const Ship&) = delete;
  Ship& operator=(const Ship&) = delete;

  // Stands on the tile (null takes it off the map).
  void set_tile(Tile* tile);
  void leave_tile() { set_tile(nullptr); }
  // After a quarter turn of the map: the position table (old index x + old_width * y), the old
  // map width and the turn. The tile itself turns with the map, so the base keeps it; kinds that
  // store positions move them through the table.
  virtual void remap(const std::vector<Z_Point>&, int32_t, int32_t) {}

  int32_t id_ = 0;
  Tile* tile_ = nullptr;
};
