// The ships' route search with its stored answers. Holds nothing yet: the searches come with the
// ships.
#pragma once

class Navy_Cache {
 public:
  // Forgets every stored route (open water changed or the map turned).
  void clear() {}
};
