// The port window's stand-in: its trade switches flip the port's bits, and its range switch shows
// the outline of the warehouse range at the port with the warehouses in reach tinted, through
// turns of the map, column changes and the window's closing.
#include "hud/port_popup.h"

#include <gtest/gtest.h>

#include "buildings/building_fixture.h"
#include "buildings/port.h"
#include "buildings/warehouse.h"
#include "sets/game_data.h"
#include "defs/a_goods_all.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_scene.h"

namespace {
class Port_Window : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    Game_Data& data = *game_data_;
    wood_ = add<A_Goods>("base::wood");
    stone_ = add<A_Goods>("base::stone");
    port_kind_ = kind<A_Build_Port>("base::harbour", {2, 2});
    port_kind_->warehouse_range_ = 2;
    shed_ = kind<A_Build_Warehouse>("base::shed");
    activate({grid_, surface_, wood_, stone_, port_kind_, shed_});
    saved_goods_ = data.all_goods_;
    saved_count_ = data.goods_only_count_;
    data.all_goods_ = {wood_, stone_};
    data.goods_only_count_ = 2;
    wood_->goods_id_ = 0;
    stone_->goods_id_ = 1;
    new_map({24, 40});
  }
  void TearDown() override {
    if (map_) end_map();
    game_data_->all_goods_ = saved_goods_;
    game_data_->goods_only_count_ = saved_count_;
    Building_Test::TearDown();
  }
  Z_Point offset(int32_t i, int32_t j) const { return from_manhattan_pos(to_manhattan_pos(port_at_) + Z_Point{i, j}); }
  static Z_Point origin(Z_Point t) { return {(2 * t.x + t.y % 2) * 52, 26 * t.y}; }
  // The map's items that are not the tool's.
  size_t outlines() const {
    size_t n = 0;
    for (const auto& item : map_->scene_items())
      if (item.get() != map_->tool_.overlay_) ++n;
    return n;
  }
  static bool white(const Building* b) { return b->tint_.r == 1.0f && b->tint_.b == 1.0f && b->tint_.a == 1.0f; }
  static bool yellow(const Building* b) { return b->tint_.r == 1.0f && b->tint_.b == 0.55f; }
  Port_Popup* open(Port* port) {
    map_->open_building_popup(port);
    return dynamic_cast<Port_Popup*>(map_->popup_);
  }

  A_Goods* wood_ = nullptr;
  A_Goods* stone_ = nullptr;
  A_Build_Port* port_kind_ = nullptr;
  A_Build_Warehouse* shed_ = nullptr;
  std::vector<A_Goods_All*> saved_goods_;
  int32_t saved_count_ = 0;
  const Z_Point port_at_{10, 20};
};
}  // namespace

TEST_F(Port_Window, the_trade_switches_flip_the_ports_bits) {
  auto* port = static_cast<Port*>(map_->build(port_kind_, port_at_, 0, -1));
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->trade_goods_, (std::vector<bool>{true, true}));
  Port_Popup* window = open(port);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->source(), port);
  EXPECT_FALSE(window->range_shown());
  window->toggle_goods(1);
  EXPECT_EQ(port->trade_goods_, (std::vector<bool>{true, false}));
  window->toggle_goods(1);
  window->toggle_goods(0);
  EXPECT_EQ(port->trade_goods_, (std::vector<bool>{false, true}));
  // No such goods: nothing.
  window->toggle_goods(2);
  window->toggle_goods(-1);
  EXPECT_EQ(port->trade_goods_, (std::vector<bool>{false, true}));
  // Without warehouses in reach there is nothing in stock and no quota.
  EXPECT_EQ(window->stock(0), 0);
  EXPECT_EQ(window->quota(1), 0);
}

TEST_F(Port_Window, the_range_shows_at_the_port_with_the_warehouses_in_reach_tinted) {
  auto* port = static_cast<Port*>(map_->build(port_kind_, port_at_, 0, -1));
  Building* near = map_->build(shed_, offset(2, 2), 0, -1);
  Building* far = map_->build(shed_, offset(5, 0), 0, -1);
  ASSERT_TRUE(port && near && far);
  ASSERT_EQ(port->warehouses_.size(), 1u);
  Port_Popup* window = open(port);
  ASSERT_NE(window, nullptr);
  const size_t before = outlines();

  window->on_range_toggle();
  EXPECT_TRUE(window->range_shown());
  ASSERT_EQ(window->range_items_.size(), 1u);
  EXPECT_EQ(outlines(), before + 1);
  EXPECT_EQ(window->range_items_[0]->position_, origin(port->pos_));
  EXPECT_TRUE(yellow(near));
  EXPECT_TRUE(white(far));
  EXPECT_EQ(window->range_tiles_.size(), 1u);

  window->on_range_toggle();
  EXPECT_FALSE(window->range_shown());
  EXPECT_EQ(outlines(), before);
  EXPECT_TRUE(white(near));

  // A turn with the range shown leaves one outline, around the port's new place.
  window->on_range_toggle();
  map_->rotate_map(1);
  ASSERT_EQ(map_->popup_, window);
  ASSERT_EQ(window->range_items_.size(), 1u);
  EXPECT_EQ(outlines(), before + 1);
  EXPECT_EQ(window->range_items_[0]->position_, origin(port->pos_));
  EXPECT_TRUE(yellow(near));
  EXPECT_TRUE(white(far));
  // Closing the window takes the outline and the tints with it.
  map_->close_popup();
  EXPECT_EQ(outlines(), before);
  EXPECT_TRUE(white(near));
  EXPECT_TRUE(white(port));
}

TEST_F(Port_Window, a_turn_with_the_range_hidden_leaves_no_outline_and_a_new_column_count_reopens_it_hidden) {
  auto* port = static_cast<Port*>(map_->build(port_kind_, port_at_, 0, -1));
  Building* near = map_->build(shed_, offset(1, 2), 0, -1);
  ASSERT_TRUE(port && near);
  Port_Popup* window = open(port);
  ASSERT_NE(window, nullptr);
  const size_t before = outlines();
  map_->rotate_map(-1);
  EXPECT_EQ(outlines(), before);
  EXPECT_TRUE(white(near));

  window->show_range();
  EXPECT_TRUE(yellow(near));
  const int32_t columns = window->columns_;
  window->change_columns(true);
  map_->serve_popup_requests();
  auto* wider = dynamic_cast<Port_Popup*>(map_->popup_);
  ASSERT_NE(wider, nullptr);
  EXPECT_EQ(wider->columns_, columns + 1);
  EXPECT_FALSE(wider->range_shown());
  EXPECT_EQ(outlines(), before);
  EXPECT_TRUE(white(near));
  // Never fewer than one column.
  for (int32_t k = 0; k < columns + 3; ++k) {
    static_cast<Port_Popup*>(map_->popup_)->change_columns(false);
    map_->serve_popup_requests();
  }
  EXPECT_EQ(static_cast<Port_Popup*>(map_->popup_)->columns_, 1);
}

TEST_F(Port_Window, the_numbers_sum_the_warehouses_in_reach_and_only_their_local_quotas) {
  auto* port = static_cast<Port*>(map_->build(port_kind_, port_at_, 0, -1));
  auto* a = static_cast<Warehouse*>(map_->build(shed_, offset(2, 2), 0, -1));
  auto* b = static_cast<Warehouse*>(map_->build(shed_, offset(-2, 1), 0, -1));
  auto* away = static_cast<Warehouse*>(map_->build(shed_, offset(6, 0), 0, -1));
  ASSERT_TRUE(port && a && b && away);
  ASSERT_EQ(port->warehouses_.size(), 2u);
  // The window only reads what the warehouses hold and are set to hold.
  for (Warehouse* w : {a, b, away}) {
    w->goods_count_.assign(2, 0);
    w->quota_.assign(2, 0);
    w->local_.assign(2, 0);
  }
  a->goods_count_ = {3, 1};
  a->quota_ = {8, 4};
  b->goods_count_ = {5, 0};
  b->quota_ = {16, 2};
  b->local_ = {3, 0};
  away->goods_count_ = {100, 100};
  away->quota_ = {100, 100};
  Port_Popup* window = open(port);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->stock(0), 8);
  EXPECT_EQ(window->stock(1), 1);
  // The second warehouse has local use of wood switched off: its stock counts, its quota does not.
  EXPECT_EQ(window->quota(0), 8);
  EXPECT_EQ(window->quota(1), 6);
  EXPECT_EQ(window->stock(5), 0);
}
