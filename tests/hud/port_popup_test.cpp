// The port window: its columns and rows, its trade switches on the port's bits and the rows' looks,
// the trade-map button, and its range switch, which shows the outline of the warehouse range at the
// port with the warehouses in reach tinted, through turns of the map, column changes and closing.
#include "hud/port_popup.h"

#include <gtest/gtest.h>

#include "advisers/adviser.h"
#include "advisers/adviser_map.h"
#include "buildings/building_fixture.h"
#include "buildings/port.h"
#include "buildings/warehouse.h"
#include "core/tiles_geometry_impl.h"
#include "defs/a_goods_all.h"
#include "media/z_item_advanced.h"
#include "media/z_item_scene.h"
#include "sets/game_data.h"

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
  // A left click on a button: its next state, then its handler.
  static void click(Z_Button* button) {
    Z_Mouse_Record rec{0, 0, left_button_code, 0};
    button->mouse_up(rec);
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
  // A new port shows every row active.
  ASSERT_EQ(window->trade_buttons_.size(), 2u);
  for (size_t g = 0; g < 2; ++g) {
    EXPECT_EQ(window->trade_buttons_[g]->current_key(), 0);
    EXPECT_TRUE(window->goods_bars_[g].first->has_child(window->goods_bars_[g].second));
    EXPECT_EQ(window->number_texts_[g].first->colour_, 0);
  }
  click(window->trade_buttons_[1]);
  EXPECT_EQ(port->trade_goods_, (std::vector<bool>{true, false}));
  // Switched off: no bar, the inactive images, the stock in colour 1.
  EXPECT_EQ(window->trade_buttons_[1]->current_key(), 1);
  EXPECT_TRUE(window->goods_bars_[1].first->has_hidden_child(window->goods_bars_[1].second));
  EXPECT_EQ(window->number_texts_[1].first->colour_, 1);
  EXPECT_EQ(window->number_texts_[1].second->colour_, 0);
  click(window->trade_buttons_[1]);
  click(window->trade_buttons_[0]);
  EXPECT_EQ(port->trade_goods_, (std::vector<bool>{false, true}));
  EXPECT_TRUE(window->goods_bars_[1].first->has_child(window->goods_bars_[1].second));
  EXPECT_EQ(window->number_texts_[1].first->colour_, 0);
  // No such goods: nothing.
  for (int32_t g : {2, -1}) {
    Z_Button_Action none{g, -1, nullptr, 0, nullptr};
    window->toggle_goods(none);
  }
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

  click(window->range_button_);
  EXPECT_TRUE(window->range_shown());
  ASSERT_EQ(window->range_items_.size(), 1u);
  EXPECT_EQ(outlines(), before + 1);
  EXPECT_EQ(window->range_items_[0]->position_, origin(port->pos_));
  EXPECT_TRUE(yellow(near));
  EXPECT_TRUE(white(far));
  EXPECT_EQ(window->range_tiles_.size(), 1u);

  click(window->range_button_);
  EXPECT_FALSE(window->range_shown());
  EXPECT_EQ(outlines(), before);
  EXPECT_TRUE(white(near));

  // A turn with the range shown leaves one outline, around the port's new place.
  click(window->range_button_);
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
  const Z_Point place = window->position_;
  Z_Button_Action plus{0, -1, nullptr, 2, nullptr};
  window->on_column_button(plus);
  map_->serve_popup_requests();
  auto* wider = dynamic_cast<Port_Popup*>(map_->popup_);
  ASSERT_NE(wider, nullptr);
  EXPECT_EQ(wider->columns_, columns + 1);
  EXPECT_EQ(wider->position_, place);
  EXPECT_FALSE(wider->range_shown());
  EXPECT_EQ(outlines(), before);
  EXPECT_TRUE(white(near));
  // Minus returns to the former count, at the same place.
  Z_Button_Action minus{1, -1, nullptr, 2, nullptr};
  wider->on_column_button(minus);
  map_->serve_popup_requests();
  EXPECT_EQ(static_cast<Port_Popup*>(map_->popup_)->columns_, columns);
  EXPECT_EQ(map_->popup_->position_, place);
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

TEST_F(Port_Window, the_columns_carry_plus_on_the_last_minus_on_the_one_before) {
  auto* port = static_cast<Port*>(map_->build(port_kind_, port_at_, 0, -1));
  ASSERT_NE(port, nullptr);
  Game_Data& data = *game_data_;
  struct Row {
    int32_t goods;
    int32_t columns;
    int height;
    std::vector<int> kinds;  // per column: 0 plus, 1 minus, -1 plain
  };
  // One column has only plus; five goods in seven columns put one row in each of the first five.
  const Row rows[] = {{2, 1, 2 * 37 + 145, {0}}, {5, 7, 37 + 145, {-1, -1, -1, -1, -1, 1, 0}}, {0, 2, 145, {1, 0}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.columns);
    data.goods_only_count_ = row.goods;
    data.all_goods_.resize(static_cast<size_t>(std::max(row.goods, 2)), wood_);
    port->trade_goods_.assign(static_cast<size_t>(row.goods), true);
    Port_Popup window(port, row.columns);
    EXPECT_EQ(window.size_, (Z_Point{223 * row.columns + 15, row.height}));
    std::vector<int> kinds;
    std::vector<Z_Ui_Item*> columns;
    // A column item holds one button of a single state: plus, minus or plain.
    for (const auto& child : window.children_) {
      for (const auto& inner : child->children_) {
        auto* b = dynamic_cast<Z_Button*>(inner.get());
        if (!b || b->states_.size() != 1) continue;
        kinds.push_back(b->click_listener_ ? b->action_.id : -1);
        columns.push_back(child.get());
      }
    }
    EXPECT_EQ(kinds, row.kinds);
    EXPECT_EQ(window.trade_buttons_.size(), static_cast<size_t>(row.goods));
    if (row.goods > 0) EXPECT_EQ(window.goods_bars_[0].first, columns.front());
  }
  data.all_goods_ = {wood_, stone_};
  data.goods_only_count_ = 2;
}

TEST_F(Port_Window, the_trade_map_button_opens_the_adviser_at_the_overview) {
  // The fixture's map has the program's real screens, adviser included.
  auto* port = static_cast<Port*>(map_->build(port_kind_, port_at_, 0, -1));
  Port_Popup* window = open(port);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(map_->adviser_, nullptr);
  ASSERT_TRUE(Tile_Scene::parked(map_->adviser_));
  Z_Button_Action click_record{-1, -1, nullptr, 2, nullptr};
  window->open_trade_map(click_record);
  EXPECT_FALSE(Tile_Scene::parked(map_->adviser_));
  EXPECT_EQ(map_->adviser_->active_tab_, Adviser::tab_trade);
  const auto* page = static_cast<Adviser_Map*>(map_->adviser_->tabs_[Adviser::tab_trade]);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->view_, Adviser_Map::view_trade);
}
