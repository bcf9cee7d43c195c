// The bounded list count shared by every stream.
#include "data/z_stream.h"

int Z_Stream::read_count(size_t min_element_bytes) {
  const int count = read_int();
  if (failed()) return 0;
  if (count < 0 || (min_element_bytes > 0 && static_cast<size_t>(count) > bytes_left() / min_element_bytes)) {
    set_failed();
    return 0;
  }
  return count;
}
