// The ordered partner container of the shrines' transport planning.
#include "buildings/transport_container.h"

#include "core/z_check.h"

namespace {
// Orders entries, and an entry against a way length, by way length alone.
struct By_Length {
  bool operator()(const std::pair<int32_t, int32_t>& e, int32_t key) const { return e.first < key; }
  bool operator()(int32_t key, const std::pair<int32_t, int32_t>& e) const { return key < e.first; }
};
}  // namespace

void Transport_Container::t_add(int32_t key, int32_t fast_id) {
  Z_ASSERT_AS(fast_id >= 0, "fast_id >= 0");
  const auto at = std::lower_bound(ids_.begin(), ids_.end(), fast_id);
  Z_ASSERT_AS(at == ids_.end() || *at != fast_id, "! bits_[fast_id]");
  // A new entry goes after the equal lengths already in: the insertion order is kept.
  items_.insert(std::upper_bound(items_.begin(), items_.end(), key, By_Length{}), {key, fast_id});
  ids_.insert(at, fast_id);
}

void erase_sorted(std::vector<int32_t>& ids, int32_t id) {
  const auto at = std::lower_bound(ids.begin(), ids.end(), id);
  if (at != ids.end() && *at == id) ids.erase(at);
}

void Transport_Container::t_remove(int32_t key, int32_t fast_id) {
  Z_ASSERT_AS(t_contains(fast_id), "bits_[fast_id]");
  for (auto it = std::lower_bound(items_.begin(), items_.end(), key, By_Length{});
       it != items_.end() && it->first == key; ++it) {
    if (it->second != fast_id) continue;
    items_.erase(it);
    erase_sorted(ids_, fast_id);
    return;
  }
  Z_ASSERT_MSG("Item not found");
}

Transport_Container::Items::iterator Transport_Container::erase(Items::iterator at) {
  erase_sorted(ids_, at->second);
  return items_.erase(at);
}

void Transport_Container::clear() {
  items_.clear();
  ids_.clear();
}
