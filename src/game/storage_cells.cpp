// Storage buildings by area of the map.
#include "game/storage_cells.h"

#include <algorithm>

#include "buildings/building.h"
#include "core/tiles_geometry_impl.h"

namespace {
// A cell spans 32 columns and 64 rows: one step of a walk moves at most one column and two rows.
constexpr int32_t cell_columns = 32;
constexpr int32_t cell_rows = 64;
}  // namespace

Z_Point Storage_Cells::cell_of(Z_Point anchor) {
  return {static_cast<int32_t>(floor_div(anchor.x, cell_columns)),
          static_cast<int32_t>(floor_div(anchor.y, cell_rows))};
}

int64_t Storage_Cells::key(Z_Point cell) {
  return (static_cast<int64_t>(cell.y) << 32) | static_cast<uint32_t>(cell.x);
}

void Storage_Cells::add(Building* building) {
  if (filed_at_.count(building)) return;
  const Z_Point cell = cell_of(building->pos_);
  cells_[key(cell)].push_back(building);
  filed_at_.emplace(building, cell);
  widest_ = std::max(widest_, building->size_.x + building->size_.y);
}

void Storage_Cells::remove(Building* building) {
  const auto at = filed_at_.find(building);
  if (at == filed_at_.end()) return;
  std::vector<Building*>& cell = cells_[key(at->second)];
  std::erase(cell, building);
  filed_at_.erase(at);
}

void Storage_Cells::clear() {
  cells_.clear();
  filed_at_.clear();
  widest_ = 0;
}

void Storage_Cells::near(Z_Point anchor, Z_Point size, int32_t reach, std::vector<Building*>& out) const {
  // Two footprints within reach are joined by a walk of at most the grown footprint's two sides
  // (the reach on each end and the anchor's offset of the reach) plus the other's two sides.
  const int32_t steps = 5 * reach + size.x + size.y + widest_ + 2;
  const Z_Point from = cell_of({anchor.x - steps, anchor.y - 2 * steps});
  const Z_Point to = cell_of({anchor.x + steps, anchor.y + 2 * steps});
  for (int32_t y = from.y; y <= to.y; ++y)
    for (int32_t x = from.x; x <= to.x; ++x)
      if (const auto cell = cells_.find(key({x, y})); cell != cells_.end())
        out.insert(out.end(), cell->second.begin(), cell->second.end());
}
