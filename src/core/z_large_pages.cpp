// The large-page hint.
#include "core/z_large_pages.h"

#include <sys/mman.h>

#include <cstdint>

// Rounds the start up and the end down to 2 MiB boundaries, so the hint covers whole large pages
// inside the range; a range that holds none is skipped.
void advise_large_pages(const void* data, size_t bytes) {
  constexpr uintptr_t large_page = uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<uintptr_t>(data);
  const uintptr_t first = (begin + large_page - 1) & ~(large_page - 1);
  const uintptr_t last = (begin + bytes) & ~(large_page - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}
