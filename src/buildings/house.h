// A house on the map. So far it keeps what the spreads tell it; its residents come later.
#pragma once

#include "buildings/building.h"

class A_Build_House;

class House : public Building {
 public:
  using Building::Building;
  A_Build_House* house_atom() const;

  // The least amenity over the footprint's tiles, kept current by the amenity spread.
  float amenity_ = 0.0f;
  float pollution_ = 0.0f;
};
