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

bool navy_water_tile(Z_Point tile) {
  const Tile_Scene* scene = tscene();
  if (!scene) return false;
  for (int32_t corner = 0; corner < 4; ++corner) {
    const Z_Point g = tile_grid_corner(tile, corner);
    if (g.x < 0 || g.y < 0 || g.x >= scene->grid_x_ || g.y >= scene->grid_y_) return false;
    const A_Grid* kind = scene->grid_at(g).atom_;
    if (!kind || !kind->is_water_) return false;
  }
  return true;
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
      if (!navy_water_tile(next)) continue;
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
