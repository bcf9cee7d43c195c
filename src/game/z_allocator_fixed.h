// A pool of a fixed number of objects built in place, one after another, and never reused. The map
// keeps its tiles in one so that they stay put for the whole life of the map.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "core/z_check.h"

template <class T>
class Z_Allocator_Fixed {
 public:
  explicit Z_Allocator_Fixed(int capacity) : capacity_(capacity) {
    Z_ASSERT(capacity_ >= 0);
    items_ = std::make_unique<Slot[]>(static_cast<size_t>(capacity_));
    std::memset(static_cast<void*>(items_.get()), 0, sizeof(Slot) * static_cast<size_t>(capacity_));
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
  std::unique_ptr<Slot[]> items_;
  int size_ = 0;
  int capacity_ = 0;
  int freed_ = 0;
};
