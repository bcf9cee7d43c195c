// The ordered partner container of the shrines' transport planning.
#include "buildings/transport_container.h"

#include "core/z_check.h"

void Transport_Container::t_add(int32_t key, int32_t fast_id) {
  Z_ASSERT_AS(fast_id >= 0, "fast_id >= 0");
  const size_t id = static_cast<size_t>(fast_id);
  if (id >= bits_.size()) bits_.resize(id + 1, 0);
  Z_ASSERT_AS(!bits_[id], "! bits_[fast_id]");
  // A multimap puts a new key after the equal ones already in: the insertion order is kept.
  items_.emplace(key, fast_id);
  bits_[id] = 1;
}

void Transport_Container::t_remove(int32_t key, int32_t fast_id) {
  Z_ASSERT_AS(t_contains(fast_id), "bits_[fast_id]");
  auto [from, to] = items_.equal_range(key);
  for (auto it = from; it != to; ++it) {
    if (it->second != fast_id) continue;
    items_.erase(it);
    bits_[static_cast<size_t>(fast_id)] = 0;
    return;
  }
  Z_ASSERT_MSG("Item not found");
}

Transport_Container::Items::iterator Transport_Container::erase(Items::iterator at) {
  bits_[static_cast<size_t>(at->second)] = 0;
  return items_.erase(at);
}

void Transport_Container::clear() {
  items_.clear();
  bits_.assign(bits_.size(), 0);
}
