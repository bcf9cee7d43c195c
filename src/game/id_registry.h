// A registry of game objects by id that iterates in id order without walking a tree: a vector of
// (id, object) entries kept sorted by id. New objects take ids above every registered one, so a
// registration is an append; a lookup is a binary search. An object taken out leaves a hole,
// skipped by lookups and iteration; the holes are closed in one sweep when a pass that steps every
// object ends, or when they come to outnumber the objects.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

template <class T>
class Id_Registry {
 public:
  using value_type = std::pair<int32_t, T*>;

  // Visits the entries in id order, passing over holes.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Id_Registry::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    iterator() = default;
    iterator(const value_type* at, const value_type* end) : at_(at), end_(end) { skip(); }
    reference operator*() const { return *at_; }
    pointer operator->() const { return at_; }
    iterator& operator++() {
      ++at_;
      skip();
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }
    bool operator!=(const iterator& other) const { return at_ != other.at_; }

   private:
    friend class Id_Registry;
    void skip() {
      while (at_ != end_ && !at_->second) ++at_;
    }
    const value_type* at_ = nullptr;
    const value_type* end_ = nullptr;
  };
  using const_iterator = iterator;

  iterator begin() const { return iterator(entries_.data(), entries_.data() + entries_.size()); }
  iterator end() const { return iterator(entries_.data() + entries_.size(), entries_.data() + entries_.size()); }
  size_t size() const { return entries_.size() - holes_; }
  bool empty() const { return size() == 0; }

  // The first entry whose id is the given one or above.
  iterator lower_bound(int32_t id) const { return at(lower(id)); }

  iterator find(int32_t id) const {
    const auto it = lower(id);
    if (it == entries_.end() || it->first != id || !it->second) return end();
    return at(it);
  }
  size_t count(int32_t id) const { return find(id) == end() ? 0 : 1; }

  // The slot of the id, made when the id has none: the caller stores the object in it.
  T*& operator[](int32_t id) {
    if (entries_.empty() || entries_.back().first < id) {
      entries_.emplace_back(id, nullptr);
      return entries_.back().second;
    }
    auto it = lower(id);
    if (it != entries_.end() && it->first == id) {
      if (!it->second) --holes_;
      return it->second;
    }
    // An id below the highest one registered; during a pass it is not the pass's to visit.
    if (passing_) inserted_in_pass_.push_back(id);
    return entries_.insert(it, value_type(id, nullptr))->second;
  }

  // Takes the id's entry out. It leaves a hole: the end of a pass closes the holes, and so does an
  // erase that leaves more holes than entries, so that taking many out one by one (a map torn
  // down) costs no more than a sweep per halving.
  size_t erase(int32_t id) {
    auto it = lower(id);
    if (it == entries_.end() || it->first != id || !it->second) return 0;
    it->second = nullptr;
    ++holes_;
    if (!passing_ && holes_ * 2 > entries_.size()) close_holes();
    return 1;
  }
  iterator erase(iterator position) {
    const int32_t id = position->first;
    erase(id);
    return at(upper(id));
  }

  void clear() {
    entries_.clear();
    holes_ = 0;
  }

  // Every object registered when the pass begins, in id order: one flagged for deletion is taken out
  // and deleted, any other takes its step. An object registered during the pass waits for the next.
  // Only the pass deletes, so the object at hand stays good through its step.
  template <class Step>
  void step_or_delete(Step step) {
    if (entries_.empty()) return;
    passing_ = true;
    inserted_in_pass_.clear();
    const int32_t last = entries_.back().first;
    for (size_t i = 0; i < entries_.size() && entries_[i].first <= last; ++i) {
      // The objects lie apart in memory: one a few entries ahead is asked for while this one steps.
      if (i + prefetch_ahead < entries_.size()) prefetch(entries_[i + prefetch_ahead].second);
      const int32_t id = entries_[i].first;
      T* object = entries_[i].second;
      if (!object || registered_in_pass(id)) continue;
      if (object->delete_flag_) {
        entries_[i].second = nullptr;
        ++holes_;
        delete object;
        continue;
      }
      step(*object);
      // A registration below this id moved the entry along; find it again.
      if (i >= entries_.size() || entries_[i].first != id) i = static_cast<size_t>(lower(id) - entries_.begin());
    }
    passing_ = false;
    inserted_in_pass_.clear();
    if (holes_ > 0) close_holes();
  }

 private:
  using entry_iterator = typename std::vector<value_type>::const_iterator;

  static constexpr size_t prefetch_ahead = 4;
  // The object's first cache lines, up to four.
  static void prefetch(const T* object) {
    const auto* bytes = reinterpret_cast<const char*>(object);
    for (size_t line = 0; line < sizeof(T) && line < 256; line += 64) __builtin_prefetch(bytes + line);
  }

  entry_iterator lower(int32_t id) const {
    return std::lower_bound(entries_.begin(), entries_.end(), id,
                            [](const value_type& e, int32_t key) { return e.first < key; });
  }
  entry_iterator upper(int32_t id) const {
    return std::upper_bound(entries_.begin(), entries_.end(), id,
                            [](int32_t key, const value_type& e) { return key < e.first; });
  }
  typename std::vector<value_type>::iterator lower(int32_t id) {
    return std::lower_bound(entries_.begin(), entries_.end(), id,
                            [](const value_type& e, int32_t key) { return e.first < key; });
  }
  iterator at(entry_iterator it) const {
    const value_type* base = entries_.data();
    return iterator(base + (it - entries_.begin()), base + entries_.size());
  }
  void close_holes() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const value_type& e) { return !e.second; }),
                   entries_.end());
    holes_ = 0;
  }
  bool registered_in_pass(int32_t id) const {
    return !inserted_in_pass_.empty() &&
           std::find(inserted_in_pass_.begin(), inserted_in_pass_.end(), id) != inserted_in_pass_.end();
  }

  std::vector<value_type> entries_;
  size_t holes_ = 0;
  bool passing_ = false;
  // Ids registered below the pass's last one while the pass runs.
  std::vector<int32_t> inserted_in_pass_;
};
