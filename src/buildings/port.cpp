/*
 * Keeps a port's anchorage, one trade flag per goods and the list of warehouses within its range,
 * and builds the outline of that range for placing. The list is filled from the game's warehouses
 * when the port is added and then changed one warehouse at a time by linking and unlinking. It is
 * not part of the record, which holds only the anchorage and the flags. The outline needs no port,
 * only the kind and a rotation.
 */
#include "buildings/port.h"

#include <algorithm>

#include "buildings/warehouse.h"
#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "game/game.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_scene.h"
#include "core/z_console.h"

namespace {
// Missing game data or a negative count gives 0, and the port then has no trade flags.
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
  // No count is written: load takes the number of flags from the goods count, so both sides must
  // run with the same goods.
  for (const bool bit : trade_goods_) stream.write_bool(bit);
}

void Port::load(Z_Stream& stream, std::vector<Load_Ref>&) {
  // When the anchorage is refused, the flags stay as they were.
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
  // The base comparison stands on the left of the && so that it runs and logs even after a
  // difference.
  return Building::test_equal(other_building) && equal;
}

void Port::on_add() {
  // Finds only warehouses already on the map; one placed later has to be passed to link_warehouse.
  for (const auto& [id, warehouse] : tscene()->game_.warehouses_) link_warehouse(warehouse);
}

void Port::link_warehouse(Warehouse* warehouse) {
  if (footprints_within_reach(pos_, size_, port_atom()->warehouse_range_, warehouse->pos_, warehouse->size_))
    warehouses_.push_back(warehouse);
}

void Port::unlink_warehouse(const Warehouse* warehouse) {
  warehouses_.erase(std::remove(warehouses_.begin(), warehouses_.end(), warehouse), warehouses_.end());
}

Popup* Port::create_popup() {
  Tile_Scene& map = *tscene();
  return map.screens_->port_window(this, map.port_columns_).release();
}

std::unique_ptr<Z_Scene_Item> Port::on_build_items(const A_Build_Port* atom, int32_t rotation) {
  auto item = std::make_unique<Z_Scene_Item>();
  const Game_Data* data = Game_Data::instance_;
  // Without a kind or the interface textures the caller gets an empty item, not null.
  if (!atom || !data || !data->ui_texture_atom_) return item;
  const int32_t frames = data->ui_texture_atom_->range_port;
  const int32_t r = atom->warehouse_range_;
  // The side running up to the right follows the footprint's NE extent, which is its second size
  // at an even rotation and its first at an odd one.
  const int32_t a = rotation % 2 != 0 ? atom->size_.x : atom->size_.y;
  const int32_t b = rotation % 2 != 0 ? atom->size_.y : atom->size_.x;
  // From the bottom corner (the anchor walked r tiles down) clockwise round the grown footprint:
  // each side's frames, then the corner frame one step further on.
  struct Side {
    int32_t count;
    Z_Point step;
    int32_t side_frame;
    int32_t corner_frame;
  };
  // A side of the grown footprint is 2 * r + a tiles long, and the two corners are drawn apart,
  // hence the - 2. With r 4 and a 3 that is 11 tiles: 9 side frames and 2 corners.
  const Side sides[4] = {{2 * r - 2 + a, {52, -26}, 3, 6},
                         {b + 2 * r - 2, {-52, -26}, 2, 5},
                         {2 * r - 2 + a, {-52, 26}, 1, 4},
                         {b + 2 * r - 2, {52, 26}, 0, -1}};
  // One tile down is 52, so with r 4 the walk starts at (0, 208), where the bottom corner is drawn
  // first.
  Z_Point at{0, 52 * r};
  item->add_texture_ref(ui_masque_picture(frames, 7), at);
  for (const Side& side : sides) {
    for (int32_t n = 0; n < side.count; ++n) {
      at = at + side.step;
      item->add_texture_ref(ui_masque_picture(frames, side.side_frame), at);
    }
    // The last side stops one step short of the start, whose corner frame is already there.
    if (side.corner_frame < 0) break;
    at = at + side.step;
    item->add_texture_ref(ui_masque_picture(frames, side.corner_frame), at);
  }
  return item;
}
