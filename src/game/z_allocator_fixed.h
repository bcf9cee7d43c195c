// A pool of a fixed number of objects built in place, one after another, and never reused. The map
// keeps its tiles in one so that they stay put for the whole life of the map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

#include "core/z_check.h"
#include "core/z_large_pages.h"

template <class T>
class Z_Allocator_Fixed {
 public:
  explicit Z_Allocator_Fixed(int capacity) : capacity_(capacity) {
    Z_ASSERT(capacity_ >= 0);
    // Zeroed once, by calloc: a large pool comes as fresh zero pages that its objects touch as
    // they are built, not written over ahead of them.
    if (capacity_ > 0) {
      items_.reset(static_cast<Slot*>(std::calloc(static_cast<size_t>(capacity_), sizeof(Slot))));
      if (!items_) throw std::bad_alloc();
      // A pool of many megabytes (the tiles of a large map) is touched all over.
      advise_large_pages(items_.get(), static_cast<size_t>(capacity_) * sizeof(Slot));
    }
  }
  // Every object built must have come back. A map whose reading stopped half way has built fewer
  // than its capacity, which is fine.
  virtual ~Z_Allocator_Fixed() { Z_ASSERT_AS(freed_ == size_, "freed_ == size_"); }
  Z_Allocator_Fixed(const Z_Allocator_Fixed&) = delete;
  Z_Allocator_Fixed& operator=(const Z_Allocator_Fixed&) = delete;

  // Builds the next object in its slot.
  template <class... Args>
  T* allocate(Args&&... args) {
    Z_ASSERT_AS(size_ < capacity_, "size_ < capacity_");
    T* made = new (&items_[static_cast<size_t>(size_)]) T(std::forward<Args>(args)...);
    ++size_;
    return made;
  }
  // Destroys an object of this pool in place and counts it as returned; its slot is not reused.
  void release(T* item) {
    Z_ASSERT(owns(item));
    item->~T();
    ++freed_;
  }
  bool owns(const T* item) const {
    const auto* base = reinterpret_cast<const Slot*>(items_.get());
    const auto* at = reinterpret_cast<const Slot*>(item);
    return at >= base && at < base + size_;
  }

  int size() const { return size_; }
  int capacity() const { return capacity_; }
  int freed() const { return freed_; }

 private:
  struct Slot {
    alignas(T) unsigned char bytes[sizeof(T)];
  };
  static_assert(alignof(Slot) <= alignof(std::max_align_t), "calloc aligns to max_align_t only");
  struct Free {
    void operator()(Slot* slots) const { std::free(slots); }
  };
  std::unique_ptr<Slot[], Free> items_;
  int size_ = 0;
  int capacity_ = 0;
  int freed_ = 0;
};
