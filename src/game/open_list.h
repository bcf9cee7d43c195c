// The open list of the map's way and sea-route searches: node indices, the first `done` of them
// settled. The next node to settle is the first of least estimate in the list's order, swapped to
// the front of the unsettled part; which of several equal routes a search takes depends on it.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/z_check.h"
#include "core/z_point.h"

// Moves the open node of least estimate to position `done`, settles it and returns its index.
// `check` names the failed check of an empty open list.
template <class Node>
int32_t settle_best_open(std::vector<int32_t>& open, size_t& done, const std::vector<Node>& nodes, const char* check) {
  size_t best = open.size();
  int32_t best_estimate = INT_MAX;
  for (size_t i = done; i < open.size(); ++i) {
    const int32_t e = nodes[static_cast<size_t>(open[i])].estimate;
    if (e < best_estimate) {
      best_estimate = e;
      best = i;
    }
  }
  Z_ASSERT_AS(best != open.size(), check);
  std::swap(open[best], open[done]);
  return open[done++];
}

// Offers the node `index` a way through the node `parent_index` (-1 for the start) at `cost`: a
// node not yet listed joins the open list, a listed one takes the way only when it is cheaper.
// False when the node keeps what it had.
template <class Node>
bool offer_open(std::vector<int32_t>& open, Node& node, int32_t index, int32_t parent_index, int32_t cost,
                int32_t estimate) {
  if (!node.listed) {
    open.push_back(index);
    node.listed = true;
  } else if (node.cost <= cost) {
    return false;
  }
  node.parent = parent_index + 1;
  node.cost = cost;
  node.estimate = cost + estimate;
  return true;
}

// Appends the route that ends at the node `index`: its ancestors, start first, then its own tile.
// A node's parent is the parent's index + 1, 0 at the start.
template <class Node, class Tile_Of>
void append_route(std::vector<Z_Point>& out, const std::vector<Node>& nodes, int32_t index, Tile_Of tile_of) {
  const size_t first = out.size();
  for (int32_t parent = nodes[static_cast<size_t>(index)].parent; parent != 0;
       parent = nodes[static_cast<size_t>(parent - 1)].parent)
    out.push_back(tile_of(parent - 1));
  std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  out.push_back(tile_of(index));
}
