#include "buildings/port.h"

#include <algorithm>

#include "buildings/warehouse.h"
#include "data/game_data.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "game/game.h"
#include "game/tile_scene.h"
#include "game/tiles_geometry_impl.h"
#include "shell/z_console.h"

namespace {
size_t goods_count() {
  return Game_Data::instance_ ? static_cast<size_t>(std::max(0, Game_Data::instance_->goods_only_count_)) : 0;
}
}  // namespace

Port::Port(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation)
    : Building(id, atom, position, rotation),
      anchorage_(static_cast<A_Build_Port*>(atom), this),
      trade_goods_(goods_count(), true) {}

A_Build_Port* Port::port_atom() const { return static_cast<A_Build_Port*>(atom_); }

void Port::save(Z_Stream& stream) {
  anchorage_.save(stream);
  for (const bool bit : trade_goods_) stream.write_bool(bit);
}

void Port::load(Z_Stream& stream, std::vector<Load_Ref>&) {
  if (!anchorage_.load(stream)) return;
  trade_goods_.assign(goods_count(), true);
  for (size_t i = 0; i < trade_goods_.size(); ++i) trade_goods_[i] = stream.read_bool();
}

bool Port::test_equal(const Building& other_building) const {
  const auto* other = dynamic_cast<const Port*>(&other_building);
  if (!other) {
    z_error() << "TE: Port::kind ";
    return false;
  }
  bool equal = anchorage_.test_equal(other->anchorage_);
  if (trade_goods_ != other->trade_goods_) {
    z_error() << "TE: Port::trade_goods_ ";
    equal = false;
  }
  return Building::test_equal(other_building) && equal;
}

void Port::on_add() {
  for (const auto& [id, warehouse] : tscene()->game_.warehouses_) link_warehouse(warehouse);
}

void Port::link_warehouse(Warehouse* warehouse) {
  if (footprints_within_reach(pos_, size_, port_atom()->warehouse_range_, warehouse->pos_, warehouse->size_))
    warehouses_.push_back(warehouse);
}

void Port::unlink_warehouse(const Warehouse* warehouse) {
  warehouses_.erase(std::remove(warehouses_.begin(), warehouses_.end(), warehouse), warehouses_.end());
}
