// The base of everything that walks the map's roads. Houses and jobs make walkers, the game owns
// them through its walker registry and deletes them when the map is torn down.
#pragma once

#include <cstdint>
#include <vector>

class A_Walker;
class Tile;

class Walker {
 public:
  // A new walker takes the game's next walker id (pass -1); a read one keeps its saved id.
  Walker(int32_t id, A_Walker* atom);
  virtual ~Walker();
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  // Whether nothing else still holds the walker, so that it may be deleted.
  virtual bool can_be_freed() const { return true; }
  // Takes the walker off every tile it is drawn over.
  void leave_tiles();

  int32_t id_ = 0;
  A_Walker* atom_ = nullptr;
  // The tiles that list the walker for drawing.
  std::vector<Tile*> tiles_;
};
