// Berths of the ship tests' anchorage kinds.
#pragma once

#include <vector>

#include "defs/a_build_all.h"
#include "core/z_point.h"

namespace vm_test {
// Two berths beside an anchorage kind, one step towards SE and one towards SW of its tile, ships
// lying there facing 2 and 4 and coming in at the tile past them facing 7, in every rotation.
// `offsets` are the ships' picture offsets at the two berths.
inline void two_berths(AI_Anchorage& kind, const std::vector<Z_Point>& offsets = {{0, 0}, {0, 0}}) {
  for (Anchor_Set& set : kind.anchor_sets_) {
    set.anchor_tiles_ = {{1, 0}, {0, 1}};
    set.anchor_tiles_offset_ = offsets;
    set.anchor_rotations_ = {2, 4};
    set.approach_rotations_ = {6, 0};
    set.enter_tile_ = {1, 1};
    set.enter_rotation_ = 7;
  }
}
}  // namespace vm_test
