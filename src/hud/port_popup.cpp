// The port window's stand-in.
#include "hud/port_popup.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "buildings/port.h"
#include "buildings/warehouse.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_scene.h"
#include "core/z_check.h"

namespace {
const ALLEGRO_COLOR range_yellow{1.0f, 1.0f, 0.55f, 0.9f};
}  // namespace

Port_Popup::Port_Popup(Port* port, int32_t columns)
    : Popup(tscene() ? tscene()->popup_pos_ : Z_Point{150, 150}), port_(port), columns_(std::max(1, columns)) {
  Z_ASSERT(port_);
  const int32_t goods = static_cast<int32_t>(port_->trade_goods_.size());
  rows_per_column_ = static_cast<int32_t>(std::ceil(static_cast<float>(goods) / static_cast<float>(columns_)));
  size_ = {223 * columns_ + 15, 37 * rows_per_column_ + 145};
}

Port_Popup::~Port_Popup() {
  // Closing through the map hides the range first; this only catches a window dropped otherwise
  // while its map still runs.
  if (!range_items_.empty() && scene_ && tscene() == scene_) hide_range();
}

Building* Port_Popup::source() const { return port_; }

void Port_Popup::clear_highlight() {
  hide_range();
  Popup::clear_highlight();
}

void Port_Popup::toggle_goods(int32_t goods) {
  if (goods < 0 || static_cast<size_t>(goods) >= port_->trade_goods_.size()) return;
  port_->trade_goods_[static_cast<size_t>(goods)] = !port_->trade_goods_[static_cast<size_t>(goods)];
}

void Port_Popup::on_range_toggle() {
  if (range_shown_)
    hide_range();
  else
    show_range();
}

void Port_Popup::show_range() {
  Tile_Scene* scene = tscene();
  if (!scene) return;
  hide_range();
  scene_ = scene;
  range_shown_ = true;
  std::unique_ptr<Z_Scene_Item> outline = Port::on_build_items(port_->port_atom(), port_->rotation_);
  outline->position_ = grid_to_scene(port_->pos_);
  // Over the ground and the buildings, as the build tool's outlines are.
  outline->layer_ = scene->tool_.overlay_ ? scene->tool_.overlay_->layer_ : 10000000;
  range_items_.push_back(scene->add_scene_item(std::move(outline)));
  scene->range_items(port_->pos_, port_->size_, port_->port_atom()->warehouse_range_, {AT_build_warehouse},
                     range_yellow, range_tiles_, false);
}

void Port_Popup::hide_range() {
  range_shown_ = false;
  Tile_Scene* scene = tscene();
  if (!scene) {
    range_items_.clear();
    range_tiles_.clear();
    return;
  }
  for (Z_Scene_Item* item : range_items_) scene->delete_scene_item(item);
  range_items_.clear();
  for (const int32_t index : range_tiles_) {
    const Tile* tile = scene->tile_at({index % scene->tile_x_, index / scene->tile_x_});
    if (tile && tile->building_) tile->building_->set_tint(al_map_rgba(255, 255, 255, 255));
  }
  range_tiles_.clear();
}

void Port_Popup::on_map_rotated(const std::vector<Z_Point>& table, int32_t width) {
  Tile_Scene* scene = tscene();
  if (!scene || width <= 0) return;
  std::set<int32_t> turned;
  for (const int32_t index : range_tiles_) {
    if (index < 0 || static_cast<size_t>(index) >= table.size()) continue;
    const Z_Point n = table[static_cast<size_t>(index)];
    turned.insert(n.x + scene->tile_x_ * n.y);
  }
  range_tiles_.swap(turned);
  const bool shown = range_shown_;
  hide_range();
  if (shown) show_range();
}

void Port_Popup::change_columns(bool more) {
  Tile_Scene& scene = *tscene();
  scene.port_columns_ += more ? 1 : -1;
  scene.port_columns_ = std::clamp(scene.port_columns_, 1, Tile_Scene::max_store_columns);
  scene.reopen_popup_requested_ = true;
}

int32_t Port_Popup::stock(int32_t goods) const {
  int32_t sum = 0;
  for (const Warehouse* w : port_->warehouses_)
    if (goods >= 0 && static_cast<size_t>(goods) < w->goods_count_.size())
      sum += w->goods_count_[static_cast<size_t>(goods)];
  return sum;
}

int32_t Port_Popup::quota(int32_t goods) const {
  int32_t sum = 0;
  for (const Warehouse* w : port_->warehouses_) {
    const auto g = static_cast<size_t>(goods);
    if (goods >= 0 && g < w->quota_.size() && g < w->local_.size() && w->local_[g] == 0) sum += w->quota_[g];
  }
  return sum;
}
