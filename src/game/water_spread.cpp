// The water of the grid corners, recomputed from nothing: terrain water, the pumps' channel
// networks, then the seep over the grid, one level lost per corner, stopped by repellent ground.
#include <algorithm>
#include <deque>
#include <unordered_set>
#include <vector>

#include "buildings/building_kinds.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "game/tile_scene.h"
#include "game/tiles_geometry_impl.h"
#include "hud/minimap.h"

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
void flood(Tile_Scene& scene, const Irrig_Pump& pump) {
  int32_t budget = atom_cast<A_Build_Irrig_Pump>(pump.atom_)->water_production_;
  const int32_t outflow = 2 * ((pump.rotation_ + 2) % 4);
  Irrig* first = piece_at(scene, tile_step(pump.pos_, outflow));
  if (!first) return;
  std::deque<Irrig*> queue{first};
  std::unordered_set<const Irrig*> taken{first};
  while (!queue.empty()) {
    Irrig* piece = queue.front();
    queue.pop_front();
    taken.insert(piece);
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
      if (Irrig* next = piece_at(scene, tile_step(piece->pos_, d)); next && !taken.contains(next))
        queue.push_back(next);
  }
}
}  // namespace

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
  for (const Irrig_Pump* pump : pumps) flood(*this, *pump);
  for (const auto& [id, piece] : game_.irrigs_) piece->refresh_graphics();

  // The seep, x-major like the terrain pass. A corner is queued again only when its level rises.
  const auto index = [this](Z_Point g) {
    return static_cast<size_t>(g.y) * static_cast<size_t>(grid_x_) + static_cast<size_t>(g.x);
  };
  std::deque<Z_Point> queue;
  for (int32_t x = 0; x < grid_x_; ++x)
    for (int32_t y = 0; y < grid_y_; ++y) queue.push_back({x, y});
  while (!queue.empty()) {
    const Z_Point p = queue.front();
    queue.pop_front();
    if (dry[index(p)]) continue;
    const int32_t w = grid_[index(p)].current_water_;
    if (w <= 1) continue;
    // The corners of the up to four tiles around the corner: for tile k, its far corner k, then the
    // corner it shares with tile k + 1 (taken from whichever of the two exists).
    bool present[4];
    for (int32_t k = 0; k < 4; ++k) present[k] = tile_at(grid_corner_tile(p, k)) != nullptr;
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t next = (k + 1) % 4;
      Z_Point around[2];
      int32_t count = 0;
      if (present[k]) around[count++] = tile_grid_corner(grid_corner_tile(p, k), k);
      if (present[k])
        around[count++] = tile_grid_corner(grid_corner_tile(p, k), next);
      else if (present[next])
        around[count++] = tile_grid_corner(grid_corner_tile(p, next), k);
      for (int32_t i = 0; i < count; ++i) {
        const Z_Point q = around[i];
        if (q.x < 0 || q.y < 0 || q.x >= grid_x_ || q.y >= grid_y_) continue;
        const size_t at = index(q);
        if (dry[at] || grid_[at].current_water_ >= w - 1) continue;
        grid_[at].current_water_ = w - 1;
        queue.push_back(q);
      }
    }
  }

  for (Tile* tile : tiles_) tile->update_transition();
  invalidate_ground();
  if (minimap_) minimap_->draw_tile();
}
