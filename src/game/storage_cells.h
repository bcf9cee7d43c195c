// The map's storage buildings (shrines, warehouses, monument stores) filed by area, so that a new
// one is measured against the buildings near it instead of against every one of the map.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/z_point.h"

class Building;

class Storage_Cells {
 public:
  // Files the building at its anchor; filing one twice is a no-op.
  void add(Building* building);
  void remove(Building* building);
  // Forgets every building, after a turn of the map moved them or a read map made them unheard.
  void clear();
  size_t size() const { return filed_at_.size(); }
  // Every filed building whose footprint may reach within `reach` tiles of the footprint at
  // anchor/size, and some that do not: the caller tests each. In no particular order.
  void near(Z_Point anchor, Z_Point size, int32_t reach, std::vector<Building*>& out) const;

 private:
  static Z_Point cell_of(Z_Point anchor);
  static int64_t key(Z_Point cell);

  std::unordered_map<int64_t, std::vector<Building*>> cells_;
  // Where each building was filed, so that it leaves the same cell after its anchor moved.
  std::unordered_map<const Building*, Z_Point> filed_at_;
  // The largest footprint (width plus depth) filed since the last clear.
  int32_t widest_ = 0;
};
