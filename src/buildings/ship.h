// The base of the ships that sail the map's open water. The game owns them through its ship
// registry; a ship stands on one tile at a time, which draws it with its other items.
#pragma once

#include <cstdint>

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

  int32_t id_ = 0;
  Tile* tile_ = nullptr;
};
