// The notices by which the buildings that keep goods tell the shrines what changed for transport:
// the kind of change and the transport id of the building it concerns (-1 for the whole network).
#pragma once

#include <cstdint>

enum Transport_Event_Type : int32_t {
  TET_building_added = 0,
  TET_building_removed = 1,
  TET_goods_produced = 2,
  TET_goods_consumed = 3,
  TET_goods_changed = 4,
  TET_roads_changed = 5,
  TET_path_refresh = 6,
};

struct Transport_Event {
  int32_t type_ = TET_building_added;
  int32_t building_id_ = -1;
};
