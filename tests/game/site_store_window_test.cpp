// The site store's window: its size and columns, the column buttons and the map's count, the
// accept flag, the maximum steps with the modifier keys, the guard after placing or loading, and
// the store's pulse.
#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "buildings/mn_warehouse.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "game/monuments_map_fixture.h"
#include "hud/window_content_fixture.h"
#include "media/z_item_advanced.h"
#include "media/z_scene.h"
#include "media/z_ui_window.h"
#include "monuments/mn_warehouse_popup.h"

namespace {
// Only the held keys matter to the window.
class Held_Keys : public Z_Ui_Window {
 public:
  // No scene, display or pointer stands behind this window: held_codes is the one answer with
  // content, and a test fills it through held_.
  Z_Scene* get_scene() const override { return nullptr; }
  Z_Scene* get_bottom_scene() const override { return nullptr; }
  Z_Point mouse_position() const override { return {}; }
  const std::unordered_set<int>& held_codes() const override { return held_; }
  ALLEGRO_DISPLAY* display() const override { return nullptr; }
  void grab_mouse() override {}
  void release_mouse() override {}
  std::unordered_set<int> held_;
};

// Drives the store's window through a real map and monument, under a clock that moves only when a
// test changes now_. A test gets its store from placed, opens the window with open, and then
// either clicks buttons found by column_buttons and accept or calls the window's handlers
// directly. Results are read from the window's row lists and from the store itself.
class Site_Store_Window : public Monuments_Map {
 protected:
  void SetUp() override {
    Monuments_Map::SetUp();
    ui_services.clock = [this] { return now_; };
    store_ = kind<A_Build_Mn_Warehouse>("base::site.store", {1, 1});
    mn_->warehouse_ = store_;
    // The ids 0 to 5 are also the indexes into capacity_by_goods_ below, which therefore needs six
    // entries.
    for (int g = 0; g < 6; ++g) {
      auto* goods = add<A_Goods>("base::goods.g" + std::to_string(g));
      goods->goods_id_ = g;
      game_data_->all_goods_.push_back(goods);
    }
    std::vector<Z_Atom*> kit = active_kit();
    kit.push_back(store_);
    activate(kit);
    // Goods 2 holds nothing: five rows.
    store_->capacity_by_goods_ = {40, 10, 0, 10, 10, 10};
    // The map is replaced, so the one under test starts with the store and the goods already
    // active.
    end_map();
    new_map({20, 40});
    map_->game_.money_ = 1000000;
    content_.install(*game_data_, game_data_->atom_system_, {{&A_Ui_Texture::popup_background_a, {8, 8}}});
  }
  void TearDown() override {
    content_.uninstall();
    // The clock's lambda holds a pointer to this fixture, so it must not outlive it.
    ui_services.clock = nullptr;
    game_data_->all_goods_.clear();
    Monuments_Map::TearDown();
  }
  // A store placed for a monument, older than the guard.
  Mn_Warehouse* placed() {
    Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
    map_->open_monument_popup(monument);
    map_->set_tool(12, store_);
    hold_left(at_ij(1, 1));
    map_->close_popup();
    Mn_Warehouse* store = monument->warehouse();
    EXPECT_NE(store, nullptr);
    // The store was placed at 100, so moving the clock to 102 puts it past the one-second guard
    // and open succeeds.
    now_ += 2.0;
    return store;
  }
  // Gives null when no window opened or when the popup is of another type, so callers check it
  // before use.
  Mn_Warehouse_Popup* open(Mn_Warehouse* store) {
    map_->open_building_popup(store);
    return dynamic_cast<Mn_Warehouse_Popup*>(map_->popup());
  }
  static void click(Z_Button* button) {
    Z_Mouse_Record rec{0, 0, 228, 0};
    button->mouse_up(rec);
  }
  // The heading's button of a column (plus, minus or the inert decor): the row buttons carry a
  // second value, the heading's does not.
  static std::vector<Z_Button*> column_buttons(Z_Ui_Item* column) {
    std::vector<Z_Button*> out;
    // Only direct children are looked at; the result keeps their order, and a button nested deeper
    // would not be found.
    for (auto& child : column->children_)
      if (auto* b = dynamic_cast<Z_Button*>(child.get()); b && b->action_.value == -1) out.push_back(b);
    return out;
  }
  // Looks up by goods id and not by row position: goods 2 has no row, so goods 3 sits at index 2.
  // Null means the goods has no accept button.
  Z_Button* accept(Mn_Warehouse_Popup* window, int32_t g) {
    for (const auto& row : window->accept_buttons_)
      if (row.goods == g) return row.button;
    return nullptr;
  }

  Window_Content content_;
  A_Build_Mn_Warehouse* store_ = nullptr;
  double now_ = 100.0;
};

TEST_F(Site_Store_Window, rows_fill_the_columns_in_goods_order_and_size_the_window) {
  Mn_Warehouse* store = placed();
  EXPECT_EQ(map_->mn_warehouse_columns_, 2);
  Mn_Warehouse_Popup* window = open(store);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->source(), store);
  // The width is 223 * 2 + 15 = 461. The height is the 145 of an empty window plus 37 for each of
  // the three rows in the fuller column: 145 + 111 = 256.
  EXPECT_EQ(window->size_, (Z_Point{461, 256}));
  ASSERT_EQ(window->bar_rows_.size(), 5u);
  ASSERT_EQ(window->columns_.size(), 2u);
  const std::vector<int32_t> expected{0, 1, 3, 4, 5};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(window->bar_rows_[i].goods, expected[i]);
    // Five rows over two columns put three in the first, goods 0, 1 and 3, and leave goods 4 and 5
    // for the second.
    EXPECT_EQ(window->bar_rows_[i].column, window->columns_[i < 3 ? 0 : 1]) << i;
  }
  // The second row of a column stands 37 lower than its first.
  EXPECT_EQ(window->bar_rows_[1].bar->position_.y - window->bar_rows_[0].bar->position_.y, 37);

  // The capacities are read when a window opens, so the change shows after closing and reopening.
  // With no rows left the column count still holds.
  store_->capacity_by_goods_ = {0, 0, 0, 0, 0, 0};
  map_->close_popup();
  window = open(store);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->size_, (Z_Point{461, 145}));
  EXPECT_TRUE(window->number_rows_.empty());
  EXPECT_EQ(window->columns_.size(), 2u);
}

TEST_F(Site_Store_Window, column_buttons_follow_the_count_which_the_map_keeps_until_the_next_map) {
  Mn_Warehouse* store = placed();
  struct Row {
    int32_t columns;
    std::vector<std::vector<int>> ids;  // per column: the column buttons' first values (-1 decor)
  };
  // Plus (0) sits on the last column and minus (1) on the one before it; columns further left
  // carry the decor. A single column has no room for minus, so the count cannot go below one.
  const Row rows[] = {{1, {{0}}}, {2, {{1}, {0}}}, {4, {{-1}, {-1}, {1}, {0}}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.columns);
    map_->mn_warehouse_columns_ = row.columns;
    Mn_Warehouse_Popup* window = open(store);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size_.x, 223 * row.columns + 15);
    ASSERT_EQ(window->columns_.size(), row.ids.size());
    for (size_t c = 0; c < row.ids.size(); ++c) {
      std::vector<int> ids;
      for (Z_Button* b : column_buttons(window->columns_[c])) ids.push_back(b->action_.id);
      EXPECT_EQ(ids, row.ids[c]) << c;
    }
    map_->close_popup();
  }
  // Plus at two reopens with three, minus with one.
  map_->mn_warehouse_columns_ = 2;
  Mn_Warehouse_Popup* window = open(store);
  click(column_buttons(window->columns_[1])[0]);
  // A click only asks for the new window; serving the request replaces the popup. Pointers into
  // the old window must not be used after this, hence the fresh lookup.
  map_->serve_popup_requests();
  window = dynamic_cast<Mn_Warehouse_Popup*>(map_->popup());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->columns_.size(), 3u);
  click(column_buttons(window->columns_[1])[0]);
  map_->serve_popup_requests();
  // Down to two columns by now, so minus has moved to the first column.
  click(column_buttons(dynamic_cast<Mn_Warehouse_Popup*>(map_->popup())->columns_[0])[0]);
  map_->serve_popup_requests();
  window = dynamic_cast<Mn_Warehouse_Popup*>(map_->popup());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->columns_.size(), 1u);
  map_->close_popup();
  EXPECT_EQ(open(store)->columns_.size(), 1u) << "the map's next site-store window";
  map_->close_popup();
  end_map();
  new_map({20, 40});
  EXPECT_EQ(map_->mn_warehouse_columns_, 2);
}

TEST_F(Site_Store_Window, accept_toggles_the_bar_the_stock_colour_and_the_check_without_a_notice) {
  Mn_Warehouse* store = placed();
  Mn_Warehouse_Popup* window = open(store);
  ASSERT_NE(window, nullptr);
  Z_Button* check = accept(window, 1);
  ASSERT_NE(check, nullptr);
  const auto bar_shown = [&] { return !window->bar_rows_[1].column->has_hidden_child(window->bar_rows_[1].bar); };
  EXPECT_TRUE(bar_shown());
  EXPECT_EQ(check->current_key(), 0);
  int notices = 0;
  // The listener captures a local counter by reference, so it has to be cleared before the test
  // returns.
  map_->game_.transport_listener_ = [&](int32_t, int32_t, Building*) { ++notices; };
  click(check);
  EXPECT_FALSE(store->allowed_[1]);
  EXPECT_FALSE(bar_shown());
  EXPECT_EQ(window->number_rows_[1].stock->colour_, 1);
  EXPECT_EQ(check->current_key(), 1);
  click(check);
  EXPECT_TRUE(store->allowed_[1]);
  EXPECT_TRUE(bar_shown());
  EXPECT_EQ(window->number_rows_[1].stock->colour_, 0);
  EXPECT_EQ(check->current_key(), 0);
  EXPECT_EQ(notices, 0);
  map_->game_.transport_listener_ = nullptr;
}

TEST_F(Site_Store_Window, maximum_steps_follow_shift_and_ctrl_and_show_the_next_tick) {
  Mn_Warehouse* store = placed();
  Mn_Warehouse_Popup* window = open(store);
  // The held keys stand in for the window's only while the buttons are pressed.
  Held_Keys keys;
  // Puts the real window back even when an assertion leaves the test early. It is declared after
  // keys and so destroyed before it, which keeps ui_services.window from pointing at a dead
  // object.
  struct Swap {
    Z_Ui_Window* kept;
    ~Swap() { ui_services.window = kept; }
  } swap{ui_services.window};
  ui_services.window = &keys;
  ASSERT_NE(window, nullptr);
  store->storage_max_[0] = 30;
  // The first number names the goods and the second the direction, 1 for up and 0 for down. With
  // shift held, goods 0 goes from 30 to its capacity of 40.
  Z_Button_Action up{0, 1};
  keys.held_ = {ALLEGRO_KEY_LSHIFT};
  window->on_max_button(up);
  window->update();
  EXPECT_EQ(window->number_rows_[0].maximum->text_, "40");
  store->storage_max_[1] = 5;
  Z_Button_Action down{1, 0};
  // The right-hand ctrl key counts too, and lowering from 5 stops at 0.
  keys.held_ = {ALLEGRO_KEY_RCTRL};
  window->on_max_button(down);
  window->update();
  EXPECT_EQ(window->number_rows_[1].maximum->text_, "0");
  keys.held_.clear();
  window->on_max_button(up);
  ui_services.window = swap.kept;
  EXPECT_EQ(store->maximum(0), 40) << "at the capacity";
}

TEST_F(Site_Store_Window, a_store_selected_within_a_second_opens_nothing_and_pulses_while_open) {
  Mn_Warehouse* store = placed();
  // Undoes the wait in placed: the clock returns to the moment of placing, then reads 100.5,
  // inside the guard. The next step makes it 101.5, and the same call opens the window.
  now_ -= 2.0;
  now_ += 0.5;
  map_->open_building_popup(store);
  EXPECT_EQ(map_->popup(), nullptr);
  now_ += 1.0;
  Mn_Warehouse_Popup* window = open(store);
  ASSERT_NE(window, nullptr);
  window->update();
  EXPECT_LT(store->tint_.r, 1.0f) << "the store pulses";
  map_->close_popup();
  // Closing must restore the full tint, or the store would stay frozen in the middle of a pulse.
  EXPECT_EQ(store->tint_.r, 1.0f);
  EXPECT_EQ(store->tint_.a, 1.0f);
}
}  // namespace
