// A small table keyed by a definition that keeps its entries in the order they were first made, so
// that a visit never depends on where the definitions lie in memory.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

template <class K, class V>
class Definition_Table {
 public:
  using Entry = std::pair<K*, V>;

  V* find(const K* key) {
    for (Entry& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  const V* find(const K* key) const {
    for (const Entry& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  // The entry of the key, made empty at the end when missing.
  V& operator[](K* key) {
    if (V* found = find(key)) return *found;
    entries_.emplace_back(key, V{});
    return entries_.back().second;
  }
  void clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};
