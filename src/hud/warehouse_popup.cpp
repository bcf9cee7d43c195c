// The warehouse window's stand-in.
#include "hud/warehouse_popup.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <cmath>

#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "game/tile_scene.h"
#include "game/transport_event.h"
#include "core/z_check.h"

Warehouse_Popup::Warehouse_Popup(Warehouse* warehouse, int32_t columns)
    : Popup(tscene() ? tscene()->popup_pos_ : Z_Point{150, 150}),
      warehouse_(warehouse),
      columns_(std::max(1, columns)) {
  Z_ASSERT(warehouse_);
  for (int32_t g = 0; g < static_cast<int32_t>(warehouse_->quota_.size()); ++g)
    if (warehouse_->max_storage(g) > 0) goods_.push_back(g);
  rows_per_column_ = static_cast<int32_t>(std::ceil(static_cast<float>(goods_.size()) / static_cast<float>(columns_)));
  size_ = {314 * columns_ + 15, 37 * rows_per_column_ + 157};
}

Building* Warehouse_Popup::source() const { return warehouse_; }

void Warehouse_Popup::set_local(int32_t goods, bool on) {
  warehouse_->local_.at(static_cast<size_t>(goods)) = on ? 0 : 3;
  tscene()->game_.notify_transport(TET_goods_changed, warehouse_->transport_id(), nullptr);
}

void Warehouse_Popup::set_caravan(int32_t goods, int32_t setting) {
  warehouse_->caravan_.at(static_cast<size_t>(goods)) = (setting == 1 || setting == 2) ? setting : 0;
  for (const auto& [id, shrine] : tscene()->game_.caravan_shrines_) shrine->update_status_flags(SAK_imex);
}

void Warehouse_Popup::step_quota(int32_t goods, bool up) {
  int32_t& quota = warehouse_->quota_.at(static_cast<size_t>(goods));
  const int32_t step = warehouse_->max_storage(goods);
  if (up) {
    if (quota < step * warehouse_->place_count()) {
      quota += step;
      tscene()->game_.notify_transport(TET_goods_consumed, warehouse_->transport_id(), nullptr);
    }
  } else if (quota > 0) {
    quota -= step;
  }
}

void Warehouse_Popup::empty_goods(int32_t goods) {
  while (warehouse_->available_storage_take(goods)) {
    warehouse_->alloc_reserve_out(goods);
    const int32_t place = warehouse_->free_reserve_out(goods);
    warehouse_->take(goods, place);
  }
}

void Warehouse_Popup::change_columns(bool more) {
  Tile_Scene& scene = *tscene();
  scene.warehouse_columns_ += more ? 1 : -1;
  scene.warehouse_columns_ = std::clamp(scene.warehouse_columns_, 1, Tile_Scene::max_store_columns);
  scene.reopen_popup_requested_ = true;
}
