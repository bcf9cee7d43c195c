// The transport partners of a shrine that may currently give goods, or take them, ordered by the
// length of the way to them: the shrine's task search visits the nearest first. Entries of equal
// length keep the order in which they came, so that the same history always gives the same tasks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Takes the id out of a sorted list of transport ids, when it is in.
void erase_sorted(std::vector<int32_t>& ids, int32_t id);

class Transport_Container {
 public:
  // Sorted by way length; a shrine has few partners, so a list beats a tree to walk and to edit.
  using Items = std::vector<std::pair<int32_t, int32_t>>;

  // Adds a partner at its way length; it must not be in already.
  void t_add(int32_t key, int32_t fast_id);
  // Removes the partner entered at that length; it must be in.
  void t_remove(int32_t key, int32_t fast_id);
  bool t_contains(int32_t fast_id) const { return std::binary_search(ids_.begin(), ids_.end(), fast_id); }
  // Removes the entry the search stands on and gives the next one.
  Items::iterator erase(Items::iterator at);
  bool empty() const { return items_.empty(); }
  void clear();

  // Way length -> transport id.
  Items items_;
  // The transport ids in items_, sorted: a shrine has few partners, whatever the map holds.
  std::vector<int32_t> ids_;
};
