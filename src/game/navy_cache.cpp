// The ships' route search. Its open list is a flat list whose first entry with the smallest
// estimate wins and is swapped to the front: that rule decides which of several equal routes is
// taken, and saves, clones and replays all depend on taking the same one.
#include "game/navy_cache.h"

#include <algorithm>
#include <cmath>

#include "buildings/building.h"
#include "buildings/building_kinds.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "game/open_list.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"

namespace {
uint64_t fnv1a(int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  uint64_t h = 0xCBF29CE484222325ull;
  for (int32_t i = 0; i < 4; ++i) {
    h ^= (bits >> (8 * i)) & 0xFFu;
    h *= 0x100000001B3ull;
  }
  return h;
}

// Whether a ship may enter the tile in direction d past what stands on it.
bool passable_building(const Building* building, Z_Point tile, int32_t d) {
  if (!building) return true;
  if (!building->atom_ || building->atom_->atom_type() != AT_build_bridge_center || d % 2 != 0) return false;
  const auto* bridge = static_cast<const Bridge_High*>(building);
  const auto* centre = static_cast<const A_Build_Bridge_Center*>(building->atom_);
  const int32_t index = bridge->tile_index(tile);
  return index >= 0 && static_cast<size_t>(index) < centre->sail_free_tiles_.size() &&
         centre->sail_free_tiles_[static_cast<size_t>(index)];
}
}  // namespace

size_t Navy_Key_Hash::operator()(const Navy_Key& key) const {
  uint64_t seed = 0;
  for (const int32_t value : {key.from.x, key.from.y, key.to.x, key.to.y})
    seed = seed + (seed << 6) + (seed >> 2) + 0x9E3779B9ull + fnv1a(value);
  return static_cast<size_t>(seed);
}

int32_t navy_distance(Z_Point a, Z_Point b) {
  const Z_Point ma = to_manhattan_pos(a);
  const Z_Point mb = to_manhattan_pos(b);
  const double di = static_cast<double>(mb.x) - ma.x;
  const double dj = static_cast<double>(mb.y) - ma.y;
  return static_cast<int32_t>(2.0 * std::sqrt(di * di + dj * dj));
}

namespace {
// Whether the tile's four grid corners are all water. The corners are worked out here rather than
// one call each (the search asks this for every neighbour of every tile it settles, which was most
// of its time): in row y they are (x + p, y), (x + 1, y + 1), (x + p, y + 2) and (x, y + 1), p
// being the row's parity, so they all lie on the grid exactly when (x, y) and (x + 1, y + 2) do.
bool water_tile(const Tile_Scene& scene, Z_Point tile) {
  if (tile.x < 0 || tile.y < 0 || tile.x + 1 >= scene.grid_x_ || tile.y + 2 >= scene.grid_y_) return false;
  const int32_t p = tile.y % 2 != 0 ? 1 : 0;
  const size_t row = static_cast<size_t>(scene.grid_x_);
  const Grid* top = scene.grid_.data() + static_cast<size_t>(tile.y) * row + static_cast<size_t>(tile.x);
  for (const Grid* g : {top + p, top + row + 1, top + 2 * row + p, top + row}) {
    const A_Grid* kind = g->atom_;
    if (!kind || !kind->is_water_) return false;
  }
  return true;
}
}  // namespace

bool navy_water_tile(Z_Point tile) {
  const Tile_Scene* scene = tscene();
  return scene && water_tile(*scene, tile);
}

void Navy_Cache::find(Z_Point from, Z_Point to, std::vector<Z_Point>* points_out) {
  const Navy_Key key{from, to};
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    std::vector<Z_Point> route;
    int32_t length = -1;
    search_route(from, to, route, length);
    it = cache_.emplace(key, std::move(route)).first;
  }
  if (points_out) *points_out = it->second;
}

void Navy_Cache::search_route(Z_Point from, Z_Point to, std::vector<Z_Point>& points_out, int32_t& length_out) {
  Tile_Scene* scene = tscene();
  Z_ASSERT_AS(scene, "tscene()");
  length_out = -1;
  // The grid is made once per map size; a map whose size changed without the grid being dropped
  // gets a new one rather than a search outside the old.
  const size_t tiles = static_cast<size_t>(scene->tile_x_) * static_cast<size_t>(scene->tile_y_);
  if (nodes_.size() != tiles || stride_ != scene->tile_y_) {
    stride_ = scene->tile_y_;
    nodes_.assign(tiles, Node{});
  }
  // Callers start on the map; a stray start finds no route rather than reading outside the grid.
  if (!scene->tile_at(from)) return;

  open_.clear();
  const int32_t start_index = node_index(from);
  offer_open(open_, nodes_[static_cast<size_t>(start_index)], start_index, -1, 0, navy_distance(from, to));

  size_t done = 0;
  while (done < open_.size()) {
    const int32_t current_index = settle_best_open(open_, done, nodes_, "not_nil(best_idx)");

    const Z_Point current = node_tile(current_index);
    if (current == to) {
      collect_route(points_out, current);
      length_out = static_cast<int32_t>(points_out.size());
      break;
    }

    Node& node = nodes_[static_cast<size_t>(current_index)];
    node.listed = false;
    node.closed = true;
    const Tile* current_tile = scene->tile_at(current);
    const bool under_bridge = current_tile && current_tile->building_ && current_tile->building_->atom_ &&
                              current_tile->building_->atom_->atom_type() == AT_build_bridge_center;
    for (int32_t d = 0; d < 8; ++d) {
      if (under_bridge && d % 2 != 0) continue;
      const Z_Point next = tile_step(current, d);
      const Tile* next_tile = scene->tile_at(next);
      if (!next_tile) continue;
      const int32_t next_index = node_index(next);
      Node& neighbour = nodes_[static_cast<size_t>(next_index)];
      if (neighbour.closed) continue;
      if (!water_tile(*scene, next)) continue;
      if (!passable_building(next_tile->building_, next, d)) continue;

      const int32_t cost = node.cost + (d % 2 == 0 ? 2 : 3);
      offer_open(open_, neighbour, next_index, current_index, cost, navy_distance(next, to));
    }
  }

  // Every tile that entered the list stays in it, so the list names every node to clean.
  for (const int32_t index : open_) nodes_[static_cast<size_t>(index)] = Node{};
}

void Navy_Cache::collect_route(std::vector<Z_Point>& points, Z_Point tile) const {
  append_route(points, nodes_, node_index(tile), [this](int32_t index) { return node_tile(index); });
}
