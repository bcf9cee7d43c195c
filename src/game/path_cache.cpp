// The way search. Its open list is a flat list whose first entry with the smallest estimate wins
// and is swapped to the front: that rule decides which of several equal ways is taken, and saves,
// clones and replays all depend on taking the same one.
#include "game/path_cache.h"

#include <algorithm>

#include "buildings/building.h"
#include "game/game.h"
#include "game/open_list.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"

namespace {
bool road_tile(const Tile_Scene& scene, Z_Point p) {
  const int32_t way = scene.tile_way(p);
  return way > 0 && (way & Tile_Scene::tile_way_road) != 0;
}

uint64_t mix(uint64_t seed, int32_t value) {
  const uint64_t t = static_cast<uint32_t>(static_cast<uint32_t>(value) + 0x9E3779B9u);
  return seed ^ (t + (seed << 6) + (seed >> 2));
}
}  // namespace

size_t Path_Key_Hash::operator()(const Path_Key& key) const {
  uint64_t seed = 0;
  seed = mix(seed, key.from.x);
  seed = mix(seed, key.from.y);
  seed = mix(seed, key.to.x);
  seed = mix(seed, key.to.y);
  seed = mix(seed, key.flags);
  return static_cast<size_t>(seed);
}

void Path_Cache::find_path(Z_Point from, Z_Point to, int32_t user_a, int32_t user_b, std::vector<Z_Point>* points_out,
                           int32_t* length_out, uint8_t flags) {
  const Path_Key key{from, to, user_a, user_b, flags};
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    Path_Result result;
    a_star(from, to, user_a, user_b, result.points, result.length, flags);
    it = cache_.emplace(key, std::move(result)).first;
  }
  if (points_out) *points_out = it->second.points;
  if (length_out) *length_out = it->second.length;
}

int32_t Path_Cache::estimate(Z_Point tile, Z_Point to) const {
  const int32_t left = tile_distance(tile, to) - end_allowance_;
  return left < 0 ? 0 : left;
}

void Path_Cache::a_star(Z_Point from, Z_Point to, int32_t user_a, int32_t user_b, std::vector<Z_Point>& points_out,
                        int32_t& length_out, uint8_t flags) {
  if (recorder_) recorder_->push_back({from, to, user_a, user_b, flags});
  Tile_Scene* scene = tscene();
  Z_ASSERT_AS(scene, "tscene()");
  // The grid is made once per map size; a map whose size changed without the grid being dropped
  // gets a new one rather than a search outside the old.
  const size_t tiles = static_cast<size_t>(scene->tile_x_) * static_cast<size_t>(scene->tile_y_);
  if (nodes_.size() != tiles || stride_ != scene->tile_y_) {
    stride_ = scene->tile_y_;
    nodes_.assign(tiles, Node{});
  }

  end_allowance_ = 0;
  // The end buildings usually stand on the ends themselves: their tiles answer before the registry.
  const Tile* from_tile = scene->tile_at(from);
  const Tile* to_tile = scene->tile_at(to);
  for (const int32_t user : {user_a, user_b}) {
    if (user == -1) continue;
    const Building* building = nullptr;
    if (from_tile && from_tile->building_ && from_tile->building_->id_ == user) {
      building = from_tile->building_;
    } else if (to_tile && to_tile->building_ && to_tile->building_->id_ == user) {
      building = to_tile->building_;
    } else {
      const auto found = scene->game_.buildings_.find(user);
      if (found != scene->game_.buildings_.end()) building = found->second;
    }
    if (building) end_allowance_ += building->size_.x + building->size_.y - 1;
  }

  length_out = -1;
  // Callers start on the map; a stray start finds no way rather than reading outside the grid.
  if (!from_tile) return;

  open_.clear();
  const int32_t start_index = node_index(from);
  Node& first = nodes_[static_cast<size_t>(start_index)];
  offer_open(open_, first, start_index, -1, 0, estimate(from, to));
  first.phase = road_tile(*scene, from) ? 0 : 2;

  const bool prefer = (flags & prefer_roads) != 0;
  size_t done = 0;
  while (done < open_.size()) {
    const int32_t current_index = settle_best_open(open_, done, nodes_, "not_nil(best_it)");

    const Z_Point current = node_tile(current_index);
    if (current == to) {
      way_.clear();
      collect_path(way_, current);
      length_out = static_cast<int32_t>(way_.size());
      if (flags & every_road_tile) {
        for (const Z_Point p : way_)
          if (road_tile(*scene, p)) points_out.push_back(p);
      } else {
        output_path(way_, points_out);
      }
      break;
    }

    Node& node = nodes_[static_cast<size_t>(current_index)];
    node.listed = false;
    node.closed = true;
    // Roads are told by the tiles' way bits; only an end building's tile is read.
    const int32_t current_way = scene->tile_way(current);
    for (int32_t j = 0; j < 4; ++j) {
      const Z_Point next = tile_step(current, 2 * ((rotation_ + j) % 4));
      const int32_t way = scene->tile_way(next);
      if (way <= 0) continue;  // off the map, or no building
      const int32_t next_index = node_index(next);
      Node& neighbour = nodes_[static_cast<size_t>(next_index)];
      if (neighbour.closed) continue;

      const bool road = (way & Tile_Scene::tile_way_road) != 0;
      if (road) {
        if (node.phase == 3) continue;
      } else {
        const int32_t id = scene->tile_at(next)->building_->id_;
        if (id != user_a && id != user_b) continue;
        if (current_way > 0 && !(current_way & Tile_Scene::tile_way_road) &&
            scene->tile_at(current)->building_->id_ != id)
          continue;
      }

      int32_t cost = node.cost + (road ? 1 : 0);
      if (prefer && node.phase == 0) cost += road ? -2 : 10;

      if (!offer_open(open_, neighbour, next_index, current_index, cost, estimate(next, to))) continue;
      if (road) {
        neighbour.phase = node.phase == 2 ? 0 : 1;
      } else {
        neighbour.phase = node.phase == 2 ? 2 : 3;
      }
    }
  }

  // Every tile that entered the list stays in it, so the list names every node to clean.
  for (const int32_t index : open_) nodes_[static_cast<size_t>(index)] = Node{};
}

void Path_Cache::collect_path(std::vector<Z_Point>& way, Z_Point tile) const {
  append_route(way, nodes_, node_index(tile), [this](int32_t index) { return node_tile(index); });
}

void Path_Cache::output_path(const std::vector<Z_Point>& way, std::vector<Z_Point>& points_out) {
  const Tile_Scene* scene = tscene();
  size_t i = 0;
  while (i < way.size() && !road_tile(*scene, way[i])) ++i;
  if (i == way.size()) {
    points_out.push_back(way.front());
    return;
  }
  int32_t last_direction = -1;
  for (; i + 1 < way.size(); ++i) {
    if (!road_tile(*scene, way[i + 1])) {
      points_out.push_back(way[i]);
      return;
    }
    const int32_t d = tile_neighbour_direction(way[i], way[i + 1]);
    if (d != last_direction) {
      points_out.push_back(way[i]);
      last_direction = d;
    }
  }
  points_out.push_back(way.back());
}
