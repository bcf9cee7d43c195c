// The warehouse window: its rows and columns, and the settings its buttons write into the warehouse
// (local use, caravan trade, the quota by places, emptying a goods, the all-buttons).
#include "hud/warehouse_popup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "buildings/warehouse.h"
#include "buildings/warehouse_fixture.h"
#include "catalogues/a_locale.h"
#include "core/tiles_geometry_impl.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "game/transport_event.h"
#include "hud/window_content_fixture.h"
#include "media/z_item_advanced.h"
#include "media/z_item_button.h"
#include "sets/game_data.h"
#include "support/content_sources.h"

namespace {
// A left click on a button: its next state, then its handler.
void click(Z_Button* button) {
  Z_Mouse_Record rec{0, 0, left_button_code, 0};
  button->mouse_up(rec);
}
Z_Button_Action action(int32_t id, int32_t value) { return {id, value, nullptr, 2, nullptr}; }
}  // namespace

TEST_F(Warehouses, the_window_steps_the_quota_by_one_place_and_announces_raises) {
  Warehouse& store = *new_store();
  Warehouse_Popup window(&store, 2);
  const int32_t id = store.transport_id();
  EXPECT_EQ(window.goods_, (std::vector<int32_t>{wood, stone}));
  EXPECT_EQ(window.size_, Z_Point(314 * 2 + 15, 37 * 1 + 157));
  EXPECT_EQ(window.source(), &store);

  // Already at the whole room: nothing, no notice.
  auto up = action(wood, 1), down = action(wood, 0);
  window.on_quota_button(up);
  EXPECT_EQ(store.quota_[wood], 32);
  std::vector<int32_t> seen;
  for (int i = 0; i < 5; ++i) {
    window.on_quota_button(down);
    seen.push_back(store.quota_[wood]);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{24, 16, 8, 0, 0}));
  EXPECT_TRUE(take_notices().empty());
  window.on_quota_button(up);
  EXPECT_EQ(store.quota_[wood], 8);
  EXPECT_EQ(take_notices(), (std::vector<Notice>{{TET_goods_consumed, id}}));

  click(window.local_buttons_.at(stone));
  EXPECT_EQ(store.local_[stone], 3);
  click(window.local_buttons_.at(stone));
  EXPECT_EQ(store.local_[stone], 0);
  EXPECT_EQ(take_notices(), (std::vector<Notice>{{TET_goods_changed, id}, {TET_goods_changed, id}}));

  // The buttons step the count without bound; the map rebuilds the window.
  const int32_t columns = map_->warehouse_columns_;
  auto plus = action(0, -1);
  window.on_column_button(plus);
  EXPECT_EQ(map_->warehouse_columns_, columns + 1);
  EXPECT_TRUE(map_->reopen_popup_requested_);
}

TEST_F(Warehouses, the_rows_spread_over_the_columns) {
  Warehouse& store = *new_store();
  struct Row {
    const char* name;
    std::vector<int32_t> capacity;
    int32_t columns;
    std::vector<size_t> per_column;
    int height;
  };
  const Row rows[] = {{"no goods", {0, 0, 0}, 2, {0, 0}, 157},
                      {"ten goods in three columns", std::vector<int32_t>(10, 1), 3, {4, 4, 2}, 305},
                      {"two goods in one column", {8, 1, 0}, 1, {2}, 2 * 37 + 157}};
  Game_Data& data = *game_data_;
  const auto goods = data.all_goods_;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    store_->capacity_by_goods_ = row.capacity;
    store.quota_.assign(row.capacity.size(), 0);
    store.local_.assign(row.capacity.size(), 0);
    store.caravan_.assign(row.capacity.size(), 0);
    store.goods_count_.assign(row.capacity.size(), 0);
    data.all_goods_.assign(row.capacity.size(), wood_);
    Warehouse_Popup window(&store, row.columns);
    EXPECT_EQ(window.size_, Z_Point(314 * row.columns + 15, row.height));
    // The rows of a column share its item; count the rows by their column's row items.
    std::vector<size_t> per_column;
    const Z_Ui_Item* column = nullptr;
    for (const auto& r : window.row_items_) {
      const Z_Ui_Item* owner = nullptr;
      for (const auto& child : window.children_)
        if (child->has_child(r.row)) owner = child.get();
      if (owner != column) {
        per_column.push_back(0);
        column = owner;
      }
      ++per_column.back();
    }
    per_column.resize(row.per_column.size(), 0);
    EXPECT_EQ(per_column, row.per_column);
    if (row.capacity.size() == 3 && row.capacity[0] == 0) {
      EXPECT_EQ(window.all_local_button_->current_key(), 0);
      EXPECT_EQ(window.all_caravan_button_->current_key(), 1);
    }
  }
  data.all_goods_ = goods;
  store_->capacity_by_goods_ = {8, 1, 0};
}

// Each column's head carries one button at (314 i + 308, 36): plus on the last column, minus on the
// one before it, the plain decor on every other.
TEST_F(Warehouses, the_last_column_gets_plus_the_one_before_minus_and_the_others_plain_decor) {
  Warehouse& store = *new_store();
  struct Row {
    int32_t columns;
    std::vector<std::string> heads;
  };
  const Row rows[] = {{1, {"plus"}}, {2, {"minus", "plus"}}, {3, {"decor", "minus", "plus"}}, {4, {"decor", "decor", "minus", "plus"}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.columns);
    Warehouse_Popup window(&store, row.columns);
    std::vector<std::string> heads(static_cast<size_t>(row.columns));
    std::function<void(const Z_Ui_Item&)> visit = [&](const Z_Ui_Item& item) {
      for (const auto& child : item.children_) {
        if (const auto* b = dynamic_cast<const Z_Button*>(child.get())) {
          const Z_Point at = b->position_ - window.position_;
          const int i = (at.x - 308) / 314;
          if (at.y == 36 && at.x == 314 * i + 308 && i >= 0 && i < row.columns) {
            const std::string kind = !b->click_listener_ ? "decor" : b->action_.id == 0 ? "plus" : "minus";
            heads[static_cast<size_t>(i)] += kind;
          }
        }
        visit(*child);
      }
    };
    visit(window);
    EXPECT_EQ(heads, row.heads);
  }
}

// The arrows beside a row's maximum and the column buttons say what they change, in the texts of the
// language: the arrows the most of the goods kept, the column buttons the window's columns.
TEST_F(Warehouses, the_limit_arrows_and_the_column_buttons_carry_their_own_tooltips) {
  Warehouse& store = *new_store();
  Game_Data& data = *game_data_;
  ASSERT_TRUE(data.atom_system_.add_atom<A_Locale>("limit_texts"));
  auto* texts = static_cast<A_Locale*>(data.atom_system_.find_atom("limit_texts"));
  texts->wapo_tooltip_max_up = "more kept";
  texts->wapo_tooltip_max_down = "less kept";
  texts->wapo_tooltip_plus_column = "one more column";
  texts->wapo_tooltip_minus_column = "one column fewer";
  A_Locale* before = data.locale_;
  data.locale_ = texts;
  Warehouse_Popup window(&store, 2);
  std::vector<std::string> tips;
  std::function<void(const Z_Ui_Item&)> visit = [&](const Z_Ui_Item& item) {
    for (const auto& child : item.children_) {
      if (const auto* b = dynamic_cast<const Z_Button*>(child.get())) {
        const Z_Point at = b->position_ - window.position_;
        // The arrows of row 0 of each column, and the column heads.
        if ((at.x % 314 == 152 && (at.y == 70 || at.y == 87)) || (at.x % 314 == 308 && at.y == 36))
          tips.push_back(std::to_string(at.x) + "," + std::to_string(at.y) + " " + b->tooltip_text_);
      }
      visit(*child);
    }
  };
  visit(window);
  data.locale_ = before;
  std::sort(tips.begin(), tips.end());
  EXPECT_EQ(tips, (std::vector<std::string>{"152,70 more kept", "152,87 less kept", "308,36 one column fewer",
                                            "466,70 more kept", "466,87 less kept", "622,36 one more column"}));
}

// The texts say what the window's buttons and figures do: the column buttons change the window's
// columns, not a limit; the maximum is per goods while every goods shares the same room.
TEST(Warehouse_Texts, the_column_buttons_and_the_maximum_say_what_they_are) {
  const struct {
    const char* key;
    std::vector<std::string> words;
  } rows[] = {
      {"wapo_tooltip_plus_column", {"one more column"}},
      {"wapo_tooltip_minus_column", {"one column fewer"}},
      {"wapo_tooltip_stock_max", {"Stock", "Max", "share the same room"}},
      {"wapo_tooltip_max_up", {"more of this goods"}},
      {"wapo_tooltip_max_down", {"less of this goods", "room for the others"}},
  };
  for (const auto& row : rows) {
    const std::string text = vm_test::english_text(row.key);
    ASSERT_FALSE(text.empty()) << row.key;
    for (const std::string& word : row.words) EXPECT_NE(text.find(word), std::string::npos) << row.key << ": " << text;
  }
}

TEST_F(Warehouses, the_settings_buttons_cycle_and_the_rows_follow) {
  Warehouse& store = *new_store();
  store.local_[wood] = 2;
  Warehouse_Popup window(&store, 1);
  Z_Button* local = window.local_buttons_.at(wood);
  Z_Button* caravan = window.caravan_buttons_.at(wood);
  // A local use the window never writes shows off, keeps the bar, and the next click writes 0.
  EXPECT_EQ(local->current_key(), 1);
  click(local);
  EXPECT_EQ(store.local_[wood], 0);

  // None, export, import, none.
  std::vector<int32_t> written;
  for (int i = 0; i < 3; ++i) {
    click(caravan);
    written.push_back(store.caravan_[wood]);
  }
  EXPECT_EQ(written, (std::vector<int32_t>{2, 1, 0}));

  // Local use off with no caravan trade: the bar goes and the stock greys; either back restores.
  const auto& row = window.row_items_[0];
  ASSERT_EQ(row.goods, wood);
  click(local);
  EXPECT_EQ(store.local_[wood], 3);
  EXPECT_TRUE(row.row->has_hidden_child(row.bar));
  EXPECT_EQ(window.number_labels_[0].stock->colour_, 1);
  click(caravan);
  EXPECT_TRUE(row.row->has_child(row.bar));
  EXPECT_EQ(window.number_labels_[0].stock->colour_, 0);

  // The caravan all-button follows the rows and sets them all.
  click(window.caravan_buttons_.at(stone));
  EXPECT_EQ(store.caravan_[stone], 2);
  EXPECT_EQ(window.all_caravan_button_->current_key(), 1) << "every row exports";
  click(window.caravan_buttons_.at(stone));
  EXPECT_EQ(window.all_caravan_button_->current_key(), 2) << "mixed rows";
  click(window.all_caravan_button_);
  EXPECT_EQ(store.caravan_[wood], 2);
  EXPECT_EQ(store.caravan_[stone], 2);
  EXPECT_EQ(window.caravan_buttons_.at(stone)->current_key(), 1);
  // The local all-button: one row off, so a click turns every row on, each with its notice.
  take_notices();
  click(window.all_local_button_);
  EXPECT_EQ(store.local_[wood], 0);
  EXPECT_EQ(store.local_[stone], 0);
  EXPECT_EQ(window.all_local_button_->current_key(), 0);
  EXPECT_EQ(take_notices().size(), 2u);
}

TEST_F(Warehouses, an_update_with_unchanged_numbers_renders_no_text) {
  Warehouse& store = *new_store();
  Window_Content content;
  content.install(*game_data_, game_data_->atom_system_, {});
  {
    Warehouse_Popup window(&store, 2);
    const auto renders = [&] {
      int n = 0;
      for (const auto& labels : window.number_labels_) n += labels.stock->renders() + labels.quota->renders();
      return n;
    };
    window.update();
    const int first = renders();
    EXPECT_EQ(first, 4);
    EXPECT_EQ(window.number_labels_[0].quota->text_, "32");
    window.update();
    EXPECT_EQ(renders(), first);
    put(store, wood, 0, 1);
    window.update();
    EXPECT_EQ(renders(), first + 1);
  }
  content.uninstall();
}

TEST_F(Warehouses, emptying_a_goods_keeps_the_units_promised_to_walkers) {
  Warehouse& store = *new_store();
  put(store, wood, 0, 4);
  put(store, wood, 2, 3);
  store.alloc_reserve_out(wood);
  store.alloc_reserve_out(wood);
  Warehouse_Popup window(&store, 1);
  Z_Button_Action empty{wood, -1, nullptr, 2, nullptr};
  window.on_empty_button(empty);
  EXPECT_EQ(store.goods_count_[wood], 2);
  EXPECT_EQ(map_->game_.warehouses_goods_[wood], 2);
  EXPECT_FALSE(store.available_storage_take(wood));
  // The promised units are still there for the walkers.
  store.take(wood, store.free_reserve_out(wood));
  store.take(wood, store.free_reserve_out(wood));
  EXPECT_EQ(store.goods_count_[wood], 0);
}
