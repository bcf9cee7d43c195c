// The system's large pages for the big lists of a map. A list of many megabytes read all over it
// at every tick (the tiles, the list of houses by tile) costs, in small pages, an address lookup
// for nearly every read of a far entry; in large pages those lookups mostly hit.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

// Asks for large pages behind the whole large pages inside the bytes. Only a hint: a system that
// refuses keeps the small pages, and pages already touched keep theirs. Must come before the bytes
// are first written.
void advise_large_pages(const void* data, size_t bytes);

// Gives the list room for n entries, asking for large pages behind a new room before anything is
// written to it.
template <class T>
void reserve_on_large_pages(std::vector<T>& list, size_t n) {
  if (list.capacity() >= n) return;
  list.reserve(n);
  advise_large_pages(list.data(), list.capacity() * sizeof(T));
}

// Fills the list with n copies of the value, on large pages where it takes new room.
template <class T>
void assign_on_large_pages(std::vector<T>& list, size_t n, const std::type_identity_t<T>& value) {
  reserve_on_large_pages(list, n);
  list.assign(n, value);
}
