// Fields and pastures on the map; their crops and herds come later.
#pragma once

#include "buildings/building.h"

class Field : public Building {
 public:
  using Building::Building;
};

class Pasture : public Building {
 public:
  using Building::Building;
};
