// The top bar's goods header and picker and its population bar: what a new or loaded map shows,
// the picker's columns and place, choosing and dropping goods, the keys, and the unemployment
// figures of each resident kind in both forms of the bar.
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/geometry_test_util.h"
#include "core/z_signals.h"
#include "core/z_var.h"
#include "defs/a_goods_all.h"
#include "defs/a_resident.h"
#include "game/guide_map_fixture.h"
#include "hud/hud_top.h"
#include "hud/window_content_fixture.h"
#include "support/log_capture.h"

namespace {
// Gives each test a goods table and resident table of its own size and a fresh map whose top bar
// is built from them. The tables belong to the shared game data, so SetUp keeps the old ones and
// TearDown puts them back. A test sets residents and variables first, then calls open(), because
// the bar lays out its header, picker and population slots when the map is made.
class Goods_Header : public Guide_Map {
 protected:
  void SetUp() override {
    Guide_Map::SetUp();
    saved_goods_ = game_data_->all_goods_;
    saved_count_ = game_data_->goods_only_count_;
    saved_residents_ = game_data_->all_residents_;
    // Only the picker's background has a picture: it gives the open picker its area.
    content_.install(*game_data_, game_data_->atom_system_, {{&A_Ui_Texture::popup_background_e, {8, 8}}});
    al_init_primitives_addon();
  }
  void TearDown() override {
    // The map goes first, as its top bar still refers to the tables and the content taken away
    // below.
    end_map();
    content_.uninstall();
    // Console variables outlive the map, so they are reset here, where a test that stopped early
    // also passes.
    v_ui_scale.set("1");
    v_population_bar.set("0");
    game_data_->all_goods_ = saved_goods_;
    game_data_->goods_only_count_ = saved_count_;
    game_data_->all_residents_ = saved_residents_;
    // Made after the old tables are back, so the base TearDown finds a map that no longer depends
    // on this test's records.
    new_map({20, 40});
    Guide_Map::TearDown();
  }
  // A goods table of so many goods and services, and a new map on a screen of the width.
  HUD_Top& open(int goods_count, int services, int width = 1920) {
    // Each table's records are new, named after the table.
    const std::string table = std::to_string(++tables_) + ".";
    std::vector<std::string> names;
    for (int i = 0; i < goods_count; ++i) names.push_back("base::goods." + table + std::to_string(i));
    goods(names);
    // Services follow the goods in the same table, so their ids start at goods_count: with 6 goods
    // and 2 services, ids 0 to 5 are goods and 6 and 7 are services.
    for (int i = 0; i < services; ++i)
      game_data_->all_goods_.push_back(add<A_Service>("base::service." + table + std::to_string(i)));
    // The old map must end and the new one start after the table is complete. The reference
    // returned below belongs to the new map and is dead after the next open().
    end_map();
    new_map({20, 40}, {width, 1080});
    return *map_->hud_top_;
  }
  // Replaces the whole table, so it must come before open(), which gives the bar one slot for each
  // kind.
  void residents(int count) {
    auto& table = game_data_->all_residents_;
    table.clear();
    for (int i = 0; i < count; ++i)
      table.push_back(add<A_Resident>("base::people." + std::to_string(++tables_) + "." + std::to_string(i)));
  }

  Window_Content content_;
  // Counts up across open() and residents(), so that no two records in one test share a name.
  int tables_ = 0;
  std::vector<A_Goods_All*> saved_goods_;
  int32_t saved_count_ = 0;
  std::vector<A_Resident*> saved_residents_;
};

// The gtest macros cannot take a bare braced list as an argument, so this turns one into a vector.
std::vector<int32_t> ids(std::initializer_list<int32_t> list) { return list; }
}  // namespace

TEST_F(Goods_Header, a_new_map_has_an_empty_header_and_the_picker_button_left_of_the_middle) {
  HUD_Top& top = open(23, 5);
  EXPECT_TRUE(top.header_goods_.empty());
  EXPECT_TRUE(top.header_buttons_.empty());
  ASSERT_NE(top.picker_button_, nullptr);
  // The middle of a 1920 screen is 960, so the button stands at x 626.
  EXPECT_EQ(top.picker_button_->position_, (Z_Point{960 - 334, -1}));
  EXPECT_EQ(top.picker_button_->current_key(), 1);
  ASSERT_NE(top.picker_, nullptr);
  EXPECT_TRUE(top.has_hidden_child(top.picker_));
  EXPECT_FALSE(top.picker_shown());
  // The map has already built its header, so a second call stops at the check that no picker
  // exists yet, even with an empty list.
  EXPECT_EQ(failed_check_code([&] { top.build_goods_header({}); }), "! picker_");
}

TEST_F(Goods_Header, the_picker_lays_goods_in_columns_of_ten_and_services_beside_them) {
  struct Row {
    const char* name;
    int goods, services;
    Z_Point size;
  };
  // 23 goods fill three columns of 110 and 5 services one column of 65, which makes 395 across;
  // ten rows of 40 and a margin of 12 make 412 down.
  const Row rows[] = {{"23 goods, 5 services", 23, 5, {65 + 330, 400 + 12}},
                      {"23 goods, no services", 23, 0, {330, 400 + 12}},
                      {"4 goods, 12 services", 4, 12, {130 + 110, 400 + 12}},
                      {"4 goods", 4, 0, {110, 160 + 12}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HUD_Top& top = open(row.goods, row.services);
    EXPECT_EQ(top.picker_size_, row.size);
    ASSERT_EQ(top.picker_toggles_.size(), static_cast<size_t>(row.goods));
    ASSERT_EQ(top.picker_info_buttons_.size(), static_cast<size_t>(row.goods + row.services));
    // Fewer than ten goods make one short column. The min also keeps the divisions below right for
    // 4 goods.
    const int rows_per_column = std::min(row.goods, 10);
    for (int i = 0; i < row.goods; ++i) {
      // With 23 goods, number 13 is in column 1, row 3, at (110, 132), so its toggle is at (192,
      // 152) and its info button at (120, 152).
      const Z_Point bx_by{110 * (i / rows_per_column), 40 * (i % rows_per_column) + 12};
      EXPECT_EQ(top.picker_toggles_[static_cast<size_t>(i)]->position_, (bx_by + Z_Point{82, 20})) << i;
      EXPECT_EQ(top.picker_info_buttons_[static_cast<size_t>(i)]->position_, (bx_by + Z_Point{10, 20})) << i;
    }
    const int goods_columns = (row.goods + 9) / 10;
    // The info buttons of services come after those of the goods. With 4 goods, service 11 starts
    // the second row of the second service column, at (190, 72).
    for (int j = 0; j < row.services; ++j)
      EXPECT_EQ(top.picker_info_buttons_[static_cast<size_t>(row.goods + j)]->position_,
                (Z_Point{65 * (j / 10) + 110 * goods_columns + 15, 40 * (j % 10) + 32}))
          << j;
  }
}

TEST_F(Goods_Header, choosing_goods_keeps_them_in_order_and_a_full_header_refuses) {
  HUD_Top& top = open(23, 5);
  // Chosen as 7 and then 3 but expected as 3, 7: the header sorts by goods id, not by the order of
  // choosing.
  HUD_Top::release_on(top.picker_toggles_[7]);
  HUD_Top::release_on(top.picker_toggles_[3]);
  EXPECT_EQ(top.header_goods_, ids({3, 7}));
  EXPECT_EQ(map_->header_goods_, ids({3, 7})) << "the map saves what the header shows";
  ASSERT_EQ(top.header_buttons_.size(), 2u);
  EXPECT_EQ(top.header_buttons_[0]->action_.value, 3);
  EXPECT_EQ(top.picker_toggles_[3]->current_key(), 1);
  HUD_Top::release_on(top.picker_toggles_[3]);
  EXPECT_EQ(top.header_goods_, ids({7}));
  EXPECT_EQ(top.picker_toggles_[3]->current_key(), 0);

  EXPECT_EQ(top.max_header_goods_, 18) << "int(1500 / 80)";
  // Number 7 is already in the header and a second click would drop it, so it is skipped; the
  // other 17 bring the header to its limit of 18.
  for (int i = 0; i < 18; ++i)
    if (i != 7) HUD_Top::release_on(top.picker_toggles_[static_cast<size_t>(i)]);
  EXPECT_EQ(top.header_goods_.size(), 18u);
  HUD_Top::release_on(top.picker_toggles_[18]);
  EXPECT_EQ(top.header_goods_.size(), 18u);
  EXPECT_EQ(top.picker_toggles_[18]->current_key(), 0) << "the arrow looks up again";
}

TEST_F(Goods_Header, a_saved_list_keeps_only_goods_once_each_and_a_second_build_fails) {
  HUD_Top& map_top = open(6, 2);
  (void)map_top;
  struct Row {
    const char* name;
    std::vector<int32_t> saved;
    std::vector<int32_t> shown;
  };
  const Row rows[] = {{"goods and the first service", {2, 5, 6}, {2, 5}},
                      {"a repeat and an id past the table", {5, 2, 2, 40}, {2, 5}},
                      {"services only", {6, 7}, {}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    vm_test::Log_Capture log;
    // A bar of its own for each row, because one bar accepts a saved list only once.
    HUD_Top top({1920, 1080});
    top.build_goods_header(row.saved);
    EXPECT_EQ(top.header_goods_, row.shown);
    EXPECT_EQ(top.header_buttons_.size(), row.shown.size());
    EXPECT_TRUE(log.lines().empty()) << "dropped without a line";
    // A filled header fails on the header check before the one on the picker. With nothing shown
    // that check would pass, so such rows are left out.
    if (!row.shown.empty()) EXPECT_EQ(failed_check_code([&] { top.build_goods_header({1}); }), "header_goods_.empty()");
  }
}

TEST_F(Goods_Header, a_narrow_screen_at_a_large_scale_holds_no_goods) {
  open(6, 0);
  // Changed after open(), so it affects only the separate bar made below, whose small width leaves
  // no room for a place.
  v_ui_scale.set("2");
  HUD_Top top({600, 400});
  EXPECT_EQ(top.max_header_goods_, 0) << "never negative";
  top.build_goods_header({1, 2});
  EXPECT_TRUE(top.header_goods_.empty());
}

TEST_F(Goods_Header, the_picker_opens_beside_its_button_and_a_right_click_in_it_closes_it) {
  struct Row {
    int width;
    int left;
  };
  // At 1920 the picker's right edge is 32 right of the button (626 + 32 - 395); at 700 the button
  // stands at 16 and the picker keeps its left edge at 190.
  for (const Row& row : {Row{1920, 263}, Row{700, 190}}) {
    SCOPED_TRACE(row.width);
    HUD_Top& top = open(23, 5, row.width);
    HUD_Top::release_on(top.picker_button_);
    ASSERT_TRUE(top.picker_shown());
    EXPECT_TRUE(top.has_child(top.picker_));
    EXPECT_EQ(top.picker_->position_, (Z_Point{row.left, 36}));
    // The picker has an area only through the background picture installed in SetUp, and its
    // bounds are read once it is open, so the point is sure to lie inside.
    const Z_Point inside{top.picker_->bounds_.left + 20, top.picker_->bounds_.top + 20};
    Z_Mouse_Record right{inside.x, inside.y, 229, 0};
    EXPECT_TRUE(top.mouse_up(right));
    EXPECT_FALSE(top.picker_shown());
    EXPECT_TRUE(top.has_hidden_child(top.picker_));
  }
}

TEST_F(Goods_Header, the_goods_keys_click_the_header_places_that_exist) {
  HUD_Top& top = open(6, 0);
  // Three goods fill three places, so the fourth key has nothing to click. The second key reaches
  // place 2, which holds goods 2, and pressing it again switches that layer off.
  for (int i : {1, 2, 4}) HUD_Top::release_on(top.picker_toggles_[static_cast<size_t>(i)]);
  signal_up(Signal::goods_4);
  EXPECT_EQ(map_->info_layer_, -1) << "no fourth place";
  signal_up(Signal::goods_2);
  EXPECT_EQ(map_->info_layer_, 2);
  EXPECT_EQ(top.header_buttons_[1]->current_key(), 0);
  signal_up(Signal::goods_2);
  EXPECT_EQ(map_->info_layer_, -1);
  signal_up(Signal::goods_picker);
  EXPECT_TRUE(top.picker_shown());
  signal_up(Signal::goods_picker);
  EXPECT_FALSE(top.picker_shown());
}

TEST_F(Goods_Header, the_counts_show_the_warehouses_stock) {
  HUD_Top& top = open(6, 0);
  HUD_Top::release_on(top.picker_toggles_[4]);
  // One entry for each of the six goods, since the counts are read by goods id.
  map_->game_.warehouses_goods_.assign(6, 0);
  map_->game_.warehouses_goods_[4] = 12345;
  top.update();
  EXPECT_EQ(top.header_counts_[0]->number_, 12345);
  EXPECT_EQ(top.header_counts_[0]->text_, "12345") << "no thousands separator";
  // The picker's count keeps its starting -1 until an update runs with the picker open.
  EXPECT_EQ(top.picker_counts_[4]->shown_, -1) << "the hidden picker is not counted";
  HUD_Top::release_on(top.picker_button_);
  top.update();
  EXPECT_EQ(top.picker_counts_[4]->text_, "12345");
}

TEST_F(Goods_Header, the_population_bar_shows_each_kinds_unemployment) {
  struct Row {
    int32_t p, e;
    std::string rate;
    int rate_colour;
    std::string number;
    int number_colour;
  };
  // The rate is the share of people without work, rounded up: 29 of 1000 is 2.9% and shows 3%, 31
  // of 1000 is 3.1% and shows 4%, where the colour changes. No people, or more jobs than people,
  // gives 0%. The number in brackets is jobs minus people, with colour 1 only above zero.
  const Row rows[] = {{0, 0, "0%", 1, "(0)", 0},
                      {200, 150, "25%", 0, "(-50)", 0},
                      {100, 120, "0%", 1, "(20)", 1},
                      {1000, 971, "3%", 1, "(-29)", 0},
                      {1000, 969, "4%", 0, "(-31)", 0}};
  residents(1);
  // The wide form has two texts for each kind, the rate and then the number, hence two texts for
  // one kind.
  v_population_bar.set("1");
  HUD_Top& top = open(2, 0);
  ASSERT_EQ(top.population_texts_.size(), 2u);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.p) + ", " + std::to_string(row.e));
    map_->game_.population_ = {row.p};
    map_->game_.need_employees_ = {row.e};
    top.update();
    EXPECT_EQ(top.population_texts_[0]->text_, row.rate);
    EXPECT_EQ(top.population_texts_[0]->colour_, row.rate_colour);
    EXPECT_EQ(top.population_texts_[1]->text_, row.number);
    EXPECT_EQ(top.population_texts_[1]->colour_, row.number_colour);
  }
}

TEST_F(Goods_Header, the_bar_button_widens_every_slot_and_remembers_the_form) {
  for (int kinds : {0, 2}) {
    SCOPED_TRACE(kinds);
    residents(kinds);
    // The last form chosen stays in the variable from map to map, so each pass starts again from
    // the narrow one.
    v_population_bar.set("0");
    HUD_Top& top = open(2, 0);
    // Measured from the bar's own place, so only the slot widths matter, and read afresh on each
    // call, as a click lays the bar out anew. Two kinds give 2 * 90 + 20 = 200 in the narrow form
    // and 2 * 146 + 20 = 312 in the wide one.
    const auto button_at = [&] { return top.population_button_->position_ - top.population_bar_->position_; };
    EXPECT_EQ(top.population_texts_.size(), static_cast<size_t>(kinds));
    EXPECT_EQ(button_at(), (Z_Point{kinds * 90 + 20, 4}));
    EXPECT_EQ(top.population_button_->current_key(), 0);
    HUD_Top::release_on(top.population_button_);
    EXPECT_EQ(v_population_bar.int_value_, 1);
    EXPECT_EQ(top.population_texts_.size(), static_cast<size_t>(2 * kinds));
    EXPECT_EQ(button_at(), (Z_Point{kinds * 146 + 20, 4}));
    EXPECT_EQ(top.population_button_->current_key(), 1) << "the up arrow";
    HUD_Top::release_on(top.population_button_);
    EXPECT_EQ(v_population_bar.int_value_, 0);
  }
}
