// The water of the grid corners, recomputed from nothing: terrain water, the pumps' channel
// networks, then the seep over the grid, one level lost per corner, stopped by repellent ground.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "buildings/building_kinds.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"

namespace {
bool repellent(const Grid& cell) { return cell.atom_ && cell.atom_->water_repellent_; }

// The channel piece or channel bridge on the tile, or null.
Irrig* piece_at(const Tile_Scene& scene, Z_Point pos) {
  const Tile* tile = scene.tile_at(pos);
  if (!tile || !tile->building_) return nullptr;
  const int32_t type = tile->building_->atom_->atom_type();
  if (type != AT_build_irrig && type != AT_build_irrig_bridge) return nullptr;
  return static_cast<Irrig*>(tile->building_);
}

// One pump's flood over its network. Pieces an earlier pump made flowing cost nothing and give no
// water again, but the flood passes through them.
// `taken` holds, by the anchor tile's index, the number of the last flood that queued the piece:
// one array for all pumps, so that no flood allocates a set of its own.
void flood(Tile_Scene& scene, const Irrig_Pump& pump, std::vector<int32_t>& taken, int32_t number) {
  int32_t budget = atom_cast<A_Build_Irrig_Pump>(pump.atom_)->water_production_;
  Irrig* first = piece_at(scene, pump_outflow_tile(pump.pos_, pump.rotation_));
  if (!first) return;
  const auto slot = [&](const Irrig* piece) -> int32_t& {
    return taken[static_cast<size_t>(piece->pos_.y) * static_cast<size_t>(scene.tile_x_) +
                 static_cast<size_t>(piece->pos_.x)];
  };
  std::deque<Irrig*> queue{first};
  slot(first) = number;
  while (!queue.empty()) {
    Irrig* piece = queue.front();
    queue.pop_front();
    if (!piece->flowing_) {
      piece->flowing_ = true;
      budget -= piece->water_consumption();
      const int32_t power = piece->water_power();
      for (int32_t c = 0; c < 4; ++c) {
        Grid& cell = scene.grid_at_corner(piece->pos_, c);
        if (!repellent(cell)) cell.current_water_ = std::max(cell.current_water_, power);
      }
      if (budget <= 0) return;
    }
    for (int32_t d : {0, 2, 4, 6})
      if (Irrig* next = piece_at(scene, tile_step(piece->pos_, d)); next && slot(next) != number) {
        slot(next) = number;
        queue.push_back(next);
      }
  }
}
}  // namespace

Z_Point pump_outflow_tile(Z_Point anchor, int32_t rotation) { return tile_step(anchor, 2 * ((rotation + 2) % 4)); }

void Tile_Scene::update_water() {
  const size_t cells = grid_.size();
  // The repellent flags once, so that the seep reads a flat array.
  std::vector<char> dry(cells, 0);
  for (size_t i = 0; i < cells; ++i) {
    grid_[i].current_water_ = grid_[i].atom_ ? grid_[i].atom_->water_power_ : 0;
    dry[i] = repellent(grid_[i]) ? 1 : 0;
  }

  std::vector<Irrig_Pump*> pumps;
  pumps.reserve(game_.pumps_.size());
  for (const auto& [id, pump] : game_.pumps_) pumps.push_back(pump);
  std::sort(pumps.begin(), pumps.end(), [](const Irrig_Pump* a, const Irrig_Pump* b) {
    return a->pos_.x != b->pos_.x ? a->pos_.x < b->pos_.x : a->pos_.y < b->pos_.y;
  });
  for (const auto& [id, piece] : game_.irrigs_) static_cast<Irrig*>(piece)->flowing_ = false;
  {
    std::vector<int32_t> taken(static_cast<size_t>(tile_x_) * static_cast<size_t>(tile_y_), 0);
    int32_t number = 0;
    for (const Irrig_Pump* pump : pumps) flood(*this, *pump, taken, ++number);
  }
  for (const auto& [id, piece] : game_.irrigs_) piece->refresh_graphics();

  // The seep, on flat arrays, row by row as they lie in memory. A corner is queued again only when
  // its level rises.
  const int32_t gx = grid_x_, gy = grid_y_;
  std::vector<int32_t> level(cells);
  for (size_t i = 0; i < cells; ++i) level[i] = grid_[i].current_water_;
  // Which of the four tiles around each corner exist: tile k of corner P has P as its corner k + 2.
  std::vector<uint8_t> around(cells, 0);
  const auto mark = [&](int32_t cx, int32_t cy, uint8_t bit) {
    if (cx >= 0 && cy >= 0 && cx < gx && cy < gy)
      around[static_cast<size_t>(cy) * static_cast<size_t>(gx) + static_cast<size_t>(cx)] |= bit;
  };
  for (int32_t y = 0; y < tile_y_; ++y) {
    // The tile's corners 0 to 3 as tile_grid_corner places them, written out: this runs for every
    // tile of the map.
    const int32_t p = y % 2 != 0 ? 1 : 0;
    for (int32_t x = 0; x < tile_x_; ++x) {
      const size_t index = static_cast<size_t>(y) * static_cast<size_t>(tile_x_) + static_cast<size_t>(x);
      if (index >= tiles_.size() || !tiles_[index]) continue;
      mark(x + p, y, 1u << 2);
      mark(x + 1, y + 1, 1u << 3);
      mark(x + p, y + 2, 1u << 0);
      mark(x, y + 1, 1u << 1);
    }
  }
  // The neighbours of a corner depend only on the parity of its row: for tile k, its far corner k
  // and the corner it shares with tile k + 1 (there when either of the two tiles is).
  Z_Point far[2][4], shared[2][4];
  for (int32_t parity = 0; parity < 2; ++parity) {
    const Z_Point origin{4, 4 + parity};
    for (int32_t k = 0; k < 4; ++k) {
      far[parity][k] = tile_grid_corner(grid_corner_tile(origin, k), k) - origin;
      shared[parity][k] = tile_grid_corner(grid_corner_tile(origin, k), (k + 1) % 4) - origin;
    }
  }
  std::vector<int32_t> queue;
  queue.reserve(cells * 2);
  // Only a corner at level 2 or more gives anything to its neighbours; the rest are reached, if at
  // all, from one that does. The levels settle to the same values in any order of visits.
  for (int32_t y = 0; y < gy; ++y)
    for (int32_t x = 0; x < gx; ++x) {
      const int32_t at = y * gx + x;
      if (level[static_cast<size_t>(at)] > 1 && !dry[static_cast<size_t>(at)]) queue.push_back(at);
    }
  const auto raise = [&](Z_Point q, int32_t w) {
    if (q.x < 0 || q.y < 0 || q.x >= gx || q.y >= gy) return;
    const int32_t at = q.y * gx + q.x;
    if (dry[static_cast<size_t>(at)] || level[static_cast<size_t>(at)] >= w) return;
    level[static_cast<size_t>(at)] = w;
    queue.push_back(at);
  };
  for (size_t head = 0; head < queue.size(); ++head) {
    const int32_t p = queue[head];
    if (dry[static_cast<size_t>(p)]) continue;
    const int32_t w = level[static_cast<size_t>(p)] - 1;
    if (w <= 0) continue;
    const Z_Point at{p % gx, p / gx};
    const int32_t parity = at.y % 2 != 0 ? 1 : 0;
    const uint8_t present = around[static_cast<size_t>(p)];
    for (int32_t k = 0; k < 4; ++k) {
      const bool here = (present >> k) & 1u;
      const bool next = (present >> ((k + 1) % 4)) & 1u;
      if (here) raise(at + far[parity][k], w);
      if (here || next) raise(at + shared[parity][k], w);
    }
  }
  for (size_t i = 0; i < cells; ++i) grid_[i].current_water_ = level[i];

  // Every tile is a separate object of several cache lines, and the map's tiles outgrow the cache:
  // fetching a few ahead hides most of the wait for them.
  constexpr size_t ahead = 8;
  for (size_t i = 0; i < tiles_.size(); ++i) {
    if (i + ahead < tiles_.size()) {
      const Tile* next = tiles_[i + ahead];
      __builtin_prefetch(&next->atom_);
      __builtin_prefetch(&next->grass_color_);
      __builtin_prefetch(&next->building_);
      __builtin_prefetch(&next->pos_);
    }
    tiles_[i]->update_transition();
  }
  invalidate_ground();
  screens_->map_changed(false);
}
