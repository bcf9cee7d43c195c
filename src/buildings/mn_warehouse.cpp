#include "buildings/mn_warehouse.h"

#include "defs/a_build_all.h"
#include "game/tile_scene.h"
#include "game/transport_event.h"
#include "core/z_check.h"

Mn_Warehouse::Mn_Warehouse(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation)
    : Building(id, atom, position, rotation) {
  atom_cast<A_Build_Mn_Warehouse>(atom_);
  transport_id_ = tscene()->game_.alloc_transport_id(this);
}

Mn_Warehouse::~Mn_Warehouse() {
  if (!tscene()) return;
  if (transport_id_ >= 0) tscene()->game_.free_transport_id(transport_id_);
  if (alert_) tscene()->delete_scene_item(alert_);
}

A_Build_Mn_Warehouse* Mn_Warehouse::store_atom() const { return static_cast<A_Build_Mn_Warehouse*>(atom_); }

int32_t Mn_Warehouse::maximum(int32_t goods) const {
  const std::vector<int32_t>& capacity = store_atom()->capacity_by_goods_;
  if (goods < 0 || static_cast<size_t>(goods) >= capacity.size()) return 0;
  return capacity[static_cast<size_t>(goods)];
}

int32_t& Mn_Warehouse::entry(std::vector<int32_t>& table, int32_t goods) {
  Z_ASSERT_AS(goods >= 0, "goods >= 0");
  if (static_cast<size_t>(goods) >= table.size()) table.resize(static_cast<size_t>(goods) + 1, 0);
  return table[static_cast<size_t>(goods)];
}

bool Mn_Warehouse::available_storage_store(int32_t goods) {
  return maximum(goods) - entry(storage_reserve_in_, goods) - entry(storage_, goods) > 0;
}

void Mn_Warehouse::alloc_reserve_in(int32_t goods) { ++entry(storage_reserve_in_, goods); }

int32_t Mn_Warehouse::free_reserve_in(int32_t goods) {
  int32_t& reserved = entry(storage_reserve_in_, goods);
  Z_ASSERT_AS(reserved > 0, "storage_reserve_in_[goods] > 0");
  --reserved;
  return 0;
}

void Mn_Warehouse::store(int32_t goods, int32_t) { ++entry(storage_, goods); }

bool Mn_Warehouse::below_target(int32_t goods) { return entry(storage_, goods) < maximum(goods); }

void Mn_Warehouse::on_add() { tscene()->game_.notify_transport(TET_building_added, transport_id_, nullptr); }

void Mn_Warehouse::on_remove() {
  Game& game = tscene()->game_;
  if (game.clearing_) return;
  for (size_t g = 0; g < storage_.size(); ++g) game.count_flow(Game::GF_removed, static_cast<int32_t>(g), storage_[g]);
  game.notify_transport(TET_building_removed, transport_id_, nullptr);
  game.free_transport_id(transport_id_);
  transport_id_ = -1;
  if (alert_) {
    tscene()->delete_scene_item(alert_);
    alert_ = nullptr;
  }
}

void Mn_Warehouse::after_store(int32_t goods, int32_t) {
  if (maximum(goods) - entry(storage_reserve_in_, goods) == entry(storage_, goods) + 1)
    tscene()->game_.notify_transport(TET_goods_consumed, transport_id_, nullptr);
}

void Mn_Warehouse::take(int32_t goods, int32_t) {
  Z_ASSERT_AS(available_storage_take(goods), "available_storage_take(goods)");
  --entry(storage_, goods);
  after_store(goods, 0);
}

bool Mn_Warehouse::mn_available_store(int32_t goods) {
  return maximum(goods) - entry(storage_reserve_in_, goods) - entry(storage_, goods) > 0;
}

void Mn_Warehouse::mn_store(int32_t goods) {
  Z_ASSERT_AS(mn_available_store(goods), "mn_available_store(goods)");
  ++entry(storage_, goods);
}
