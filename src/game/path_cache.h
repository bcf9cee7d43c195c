// The walkers' way search with its stored answers. Holds nothing yet: the searches come with the
// walkers.
#pragma once

class Path_Cache {
 public:
  // Forgets every stored way (a road changed or the map turned).
  void clear() {}
};
