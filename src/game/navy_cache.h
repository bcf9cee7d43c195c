// The ships' route search over open water, with every answer kept until the water or the map's
// rotation changes. A route passes under a high bridge only through the span's marked tiles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/z_point.h"

class Tile;

struct Navy_Key {
  Z_Point from;
  Z_Point to;

  bool operator==(const Navy_Key& other) const = default;
};

struct Navy_Key_Hash {
  // FNV-1a of each coordinate's four little-endian bytes, folded into one seed in the order
  // from.x, from.y, to.x, to.y.
  size_t operator()(const Navy_Key& key) const;
};

// The estimate between two tiles: twice the straight distance in diagonal coordinates, truncated.
int32_t navy_distance(Z_Point a, Z_Point b);

// A tile ships may float on: its four grid corners are all water.
bool navy_water_tile(Z_Point tile);

class Navy_Cache {
 public:
  // The stored route for the pair, searched and stored first when it is not known yet (also when
  // there is none: it stays empty). The output, when given, is replaced by a copy.
  void find(Z_Point from, Z_Point to, std::vector<Z_Point>* points_out);
  // The search itself, never stored: appends every tile of the route, both ends included, and
  // sets the length to the output's size afterwards, or -1 when there is no route.
  void search_route(Z_Point from, Z_Point to, std::vector<Z_Point>& points_out, int32_t& length_out);
  // Forgets every stored route; the node grid stays.
  void clear() {
    cache_.clear();
    ++clears_;
  }
  // The node grid follows the map's size; the map drops it when its width and height swap.
  void drop_nodes() {
    nodes_.clear();
    stride_ = 0;
  }
  size_t size() const { return cache_.size(); }

  // How often the stored routes were forgotten; a route planned before a change is stale.
  int32_t clears_ = 0;

 private:
  struct Node {
    bool listed = false;
    bool closed = false;
    int32_t cost = 0;
    int32_t estimate = 0;
    // Node index + 1 of the tile the best route came from; 0 for none.
    int32_t parent = 0;
  };

  int32_t node_index(Z_Point tile) const { return tile.x * stride_ + tile.y; }
  Z_Point node_tile(int32_t index) const { return {index / stride_, index % stride_}; }
  // Appends the tile's ancestors, start first, and then the tile itself.
  void collect_route(std::vector<Z_Point>& points, Z_Point tile) const;

  std::unordered_map<Navy_Key, std::vector<Z_Point>, Navy_Key_Hash> cache_;
  std::vector<Node> nodes_;
  int32_t stride_ = 0;
  // Kept between searches so that a search allocates nothing once it has grown.
  std::vector<int32_t> open_;
};
