// The ships' route search with its stored answers. Holds nothing yet: the searches come with the
// ships.
#pragma once

#include <cstdint>

class Navy_Cache {
 public:
  // Forgets every stored route (open water changed or the map turned).
  void clear() { ++clears_; }

  // How often the stored routes were forgotten; a route planned before a change is stale.
  int32_t clears_ = 0;
};
