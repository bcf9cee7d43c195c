// A link read from a map record before the object it names exists; resolved once the whole map
// has been read.
#pragma once

#include <cstdint>

struct Load_Ref {
  int32_t source_ = 0;
  int32_t source_id_ = 0;
  int32_t source_index_ = 0;
  int32_t target_ = 0;
  int32_t target_id_ = 0;
};
