// A building window that remembers the tiles picked for it, for the tests of the tools that pick
// tiles for a window.
#pragma once

#include <vector>

#include "buildings/building.h"
#include "game/popup.h"
#include "game/tile.h"

// A window that shows a building and remembers the tiles picked for it.
class Picking_Popup : public Popup {
 public:
  explicit Picking_Popup(Building* source) : Popup({0, 0}), source_(source) {}
  Building* source() const override { return source_; }
  void refresh_route_highlight(Z_Point pos) override { picked_.push_back(pos); }

  Building* source_;
  std::vector<Z_Point> picked_;
};
