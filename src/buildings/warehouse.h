// A warehouse on the map. For now it holds its transport id; its goods places come later.
#pragma once

#include "buildings/building.h"

class Warehouse : public Building {
 public:
  Warehouse(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation);
  ~Warehouse() override;
  int32_t transport_id() override { return transport_id_; }

  int32_t transport_id_ = -1;
  // The road alert shown while no road touches it.
  Z_Scene_Item* alert_ = nullptr;
};
