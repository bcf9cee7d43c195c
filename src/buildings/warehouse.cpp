#include "buildings/warehouse.h"

#include "game/tile_scene.h"

Warehouse::Warehouse(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation)
    : Building(id, atom, position, rotation) {
  transport_id_ = tscene()->game_.alloc_transport_id(this);
}

Warehouse::~Warehouse() {
  if (!tscene()) return;
  if (transport_id_ >= 0) tscene()->game_.free_transport_id(transport_id_);
  if (alert_) tscene()->delete_scene_item(alert_);
}
