// The walkers' way search over the road network, with its answers kept until the roads or the
// map's rotation change. A way may begin and end inside the two buildings it connects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/z_point.h"

struct Path_Key {
  Z_Point from;
  Z_Point to;
  int32_t user_a = -1;
  int32_t user_b = -1;
  // 1: prefer roads over the end buildings; 2: every road tile instead of the turning points.
  uint8_t flags = 0;

  bool operator==(const Path_Key& other) const = default;
};

struct Path_Key_Hash {
  // The end buildings take part in equality only.
  size_t operator()(const Path_Key& key) const;
};

struct Path_Result {
  std::vector<Z_Point> points;
  // Tiles of the whole way, both ends included; -1 when there is no way.
  int32_t length = -1;
};

class Path_Cache {
 public:
  static constexpr uint8_t prefer_roads = 1;
  static constexpr uint8_t every_road_tile = 2;

  // The stored answer for the key, searched and stored first when it is not known yet (also when
  // there is no way). Either output may be null.
  void find_path(Z_Point from, Z_Point to, int32_t user_a, int32_t user_b, std::vector<Z_Point>* points_out,
                 int32_t* length_out, uint8_t flags);
  // The search itself, never stored: appends the way's points and sets the length (-1 for none).
  void a_star(Z_Point from, Z_Point to, int32_t user_a, int32_t user_b, std::vector<Z_Point>& points_out,
              int32_t& length_out, uint8_t flags);
  // One search as it was asked, for measuring: the benchmarks replay what a stretch of ticks searched.
  struct Search {
    Z_Point from, to;
    int32_t user_a = -1, user_b = -1;
    uint8_t flags = 0;
  };
  // When set, every search is appended to it before it runs.
  std::vector<Search>* recorder_ = nullptr;
  // Forgets every stored way (a road changed or the map turned).
  void clear() { cache_.clear(); }
  // The node grid follows the map's size; the map drops it when its width and height swap.
  void drop_nodes() {
    nodes_.clear();
    stride_ = 0;
  }
  void set_rotation(int32_t rotation) { rotation_ = rotation; }
  int32_t rotation() const { return rotation_; }
  size_t size() const { return cache_.size(); }

 private:
  struct Node {
    // 0 first road tile, 1 later road tile, 2 inside the start building, 3 inside a building after
    // the road.
    int32_t phase = 0;
    bool listed = false;
    bool closed = false;
    int32_t cost = 0;
    int32_t estimate = 0;
    // Node index + 1 of the tile the best way came from; 0 for none.
    int32_t parent = 0;
  };

  int32_t estimate(Z_Point tile, Z_Point to) const;
  int32_t node_index(Z_Point tile) const { return tile.x * stride_ + tile.y; }
  Z_Point node_tile(int32_t index) const { return {index / stride_, index % stride_}; }
  // The way list from the start to the tile, start first.
  void collect_path(std::vector<Z_Point>& way, Z_Point tile) const;
  // The way's first road tile, every road tile where the direction turns and the run's last.
  static void output_path(const std::vector<Z_Point>& way, std::vector<Z_Point>& points_out);

  std::unordered_map<Path_Key, Path_Result, Path_Key_Hash> cache_;
  int32_t rotation_ = 0;
  int32_t end_allowance_ = 0;
  std::vector<Node> nodes_;
  int32_t stride_ = 0;
  // Kept between searches so that a search allocates nothing once they have grown.
  std::vector<int32_t> open_;
  std::vector<Z_Point> way_;
};
