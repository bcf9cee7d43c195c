// A port on the map; its berths and trade come later.
#pragma once

#include "buildings/building.h"

class Port : public Building {
 public:
  using Building::Building;
};
