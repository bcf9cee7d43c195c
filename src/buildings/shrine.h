// Shrines, markets and shrines with a ship berth: the working buildings. For now they hold their
// transport id and take their place in the game's employment order.
#pragma once

#include "buildings/building.h"

class A_Build_Shrine;

class Shrine : public Building {
 public:
  Shrine(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation);
  ~Shrine() override;
  int32_t transport_id() override { return transport_id_; }
  // A polluting shrine shows itself on the pollution layer; no shrine on the amenity layer.
  bool has_info_layer(int32_t layer) const override;
  A_Build_Shrine* shrine_atom() const;

  int32_t transport_id_ = -1;
};

class Shrine_Anchorage : public Shrine {
 public:
  using Shrine::Shrine;
};
