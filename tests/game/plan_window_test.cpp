// The construction-plan window: the piece section with and without a site store, the step and
// total price rows and their colours, the total body's height, the sections folding, the switch to
// building by hand, the bars at their ends, and the finished window taking its place.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "buildings/mn_warehouse.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "game/monuments_map_fixture.h"
#include "hud/window_content_fixture.h"
#include "media/z_item_advanced.h"

namespace {
// Opens the construction-plan window on a monument whose plan is filled in by hand, then reads its
// texts, positions and bars. SetUp adds a site store kind, five goods and the window's styles to
// the monuments map. A test gets its monument from planned, opens the window with open, changes
// the plan or the stock, and calls update to have the window show it. Changes to another window
// are requested first and carried out by serve_popup_requests.
class Plan_Window : public Monuments_Map {
 protected:
  void SetUp() override {
    Monuments_Map::SetUp();
    store_ = kind<A_Build_Mn_Warehouse>("base::site.store", {1, 1});
    mn_->warehouse_ = store_;
    for (int g = 0; g < 5; ++g) {
      auto* goods = add<A_Goods>("base::goods.p" + std::to_string(g));
      // Ids run from 0 to 4 like the positions in goods_, so one number indexes the goods, the
      // plan's prices and the store's stock.
      goods->goods_id_ = g;
      goods_.push_back(goods);
      game_data_->all_goods_.push_back(goods);
    }
    std::vector<Z_Atom*> kit = active_kit();
    kit.push_back(store_);
    activate(kit);
    // One capacity for each of the five goods.
    store_->capacity_by_goods_ = {40, 40, 40, 40, 40};
    end_map();
    new_map({20, 40});
    map_->game_.money_ = 1000000;
    // The height test relies on this 8 by 8 background: it multiplies the scale by 8 to get pixels
    // back.
    content_.install(*game_data_, game_data_->atom_system_, {{&A_Ui_Texture::popup_background_a, {8, 8}}});
    for (Z_Font_Style A_Font::*member : {&A_Font::mn_price, &A_Font::mn_text, &A_Font::mn_section_title}) {
      Z_Font_Style& s = content_.styles_->*member;
      s.font_ = content_.font_;
      // Three colours, because the price rows choose among the indices 0 (enough in stock), 1
      // (lacking) and 2 (a refund).
      s.colors_ = {al_map_rgb(10, 0, 0), al_map_rgb(20, 0, 0), al_map_rgb(30, 0, 0)};
    }
  }
  void TearDown() override {
    content_.uninstall();
    // SetUp filled this list by hand, so it is emptied by hand before the base class tears down.
    game_data_->all_goods_.clear();
    Monuments_Map::TearDown();
  }
  // A monument built from a plan whose price uses the goods, with or without its site store.
  Monument* planned(std::vector<int32_t> goods, bool with_store) {
    Monument* m = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
    if (with_store) {
      // The store is placed as a player would do it, with the window open, the store tool chosen
      // and the mouse held on a tile. Closing the window afterwards lets open start anew, once the
      // plan is attached.
      map_->open_monument_popup(m);
      map_->set_tool(12, store_);
      hold_left(at_ij(1, 1));
      map_->close_popup();
      EXPECT_NE(m->warehouse(), nullptr);
    }
    m->tmpl_ = make_mn_template();
    // The price has a slot for each of the five goods, while price_goods_ names those in use. For
    // goods {1} that gives 0, 7, 0, 0, 0.
    m->tmpl_->price_.assign(5, 0);
    for (int32_t g : goods) {
      m->tmpl_->price_goods_.insert(g);
      m->tmpl_->price_[static_cast<size_t>(g)] = 7;
    }
    m->tmpl_->total_ = 4;
    return m;
  }
  Mn_Tmpl_Popup* open(Monument* m) {
    map_->open_monument_popup(m);
    // Gives null when the monument's window is of another kind, so callers check the result before
    // using it.
    return dynamic_cast<Mn_Tmpl_Popup*>(map_->popup());
  }
  static void click(Z_Button* button) {
    Z_Mouse_Record rec{0, 0, 228, 0};
    button->mouse_up(rec);
  }

  Window_Content content_;
  A_Build_Mn_Warehouse* store_ = nullptr;
  std::vector<A_Goods*> goods_;
};

TEST_F(Plan_Window, without_a_site_store_the_piece_section_offers_the_store_and_the_rows_read_no_stock) {
  Monument* m = planned({1}, false);
  Mn_Tmpl_Popup* window = open(m);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->monument_tmpl(), m);
  // A plan window answers to monument_tmpl but not to monument, which is how the two can be told
  // apart.
  EXPECT_EQ(window->monument(), nullptr);
  ASSERT_NE(window->site_store_button_, nullptr);
  // Without a store these items are not made at all, so the pointers are null and must not be
  // read.
  EXPECT_EQ(window->goods_icons_[0], nullptr);
  EXPECT_EQ(window->price_texts_[1], nullptr);
  window->update();
  // Rows are made for the goods in use, not for all five price slots: row 0 here belongs to goods
  // 1.
  ASSERT_EQ(window->total_stock_texts_.size(), 1u);
  EXPECT_EQ(window->total_stock_texts_[0]->text_, "/0");
  EXPECT_EQ(window->total_price_texts_[0]->text_, "7");
  EXPECT_EQ(window->total_price_texts_[0]->colour_, 1) << "more than the stock";
  click(window->site_store_button_);
  EXPECT_EQ(map_->tool_.type_, 12);
}

TEST_F(Plan_Window, the_step_rows_show_the_first_two_entries_of_the_price_in_their_colours) {
  Monument* m = planned({0}, true);
  // Five of goods 0 and none of goods 1 are what the stock texts and colours below are measured
  // against.
  m->warehouse()->storage_[0] = 5;
  Mn_Tmpl_Popup* window = open(m);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->goods_icons_[1], nullptr);
  EXPECT_EQ(window->site_store_button_, nullptr);
  struct Row {
    const char* name;
    std::vector<std::pair<int, int32_t>> price;  // goods index, amount
    std::vector<std::string> prices, stocks;
    std::vector<int> colours;
  };
  // A price of 3 against 5 in stock gets colour 0, and 6 against 5 gets colour 1. The refund of -4
  // reads as 4 in colour 2. A third entry has no row to go to.
  const Row rows[] = {
      {"none", {}, {"", ""}, {"", ""}, {}},
      {"one", {{0, 3}}, {"3", ""}, {"/5", ""}, {0}},
      {"three", {{0, 3}, {1, 2}, {2, 9}}, {"3", "2"}, {"/5", "/0"}, {0, 1}},
      {"a refund", {{0, -4}}, {"4", ""}, {"/5", ""}, {2}},
      {"lacking", {{0, 6}}, {"6", ""}, {"/5", ""}, {1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // One window serves all the cases, so rows must also empty again: the refund comes after three
    // entries, and the second row has to go blank.
    m->tool_price_.clear();
    for (const auto& [g, amount] : row.price) m->tool_price_.push_back({goods_[static_cast<size_t>(g)], amount});
    window->update();
    for (int r = 0; r < 2; ++r) {
      EXPECT_EQ(window->price_texts_[r]->text_, row.prices[static_cast<size_t>(r)]) << r;
      EXPECT_EQ(window->stock_texts_[r]->text_, row.stocks[static_cast<size_t>(r)]) << r;
    }
    for (size_t r = 0; r < row.colours.size(); ++r) EXPECT_EQ(window->price_texts_[r]->colour_, row.colours[r]) << r;
  }
}

TEST_F(Plan_Window, the_total_body_grows_by_a_row_for_every_two_goods) {
  struct Row {
    std::vector<int32_t> goods;
    int32_t height;
  };
  // An empty body is 120 high, and each started pair of goods adds 37: three goods need two rows,
  // 120 + 2 * 37 = 194.
  const Row rows[] = {{{}, 120}, {{0}, 157}, {{0, 1}, 157}, {{0, 1, 2}, 194}, {{0, 1, 2, 3}, 194}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.goods.size());
    EXPECT_EQ(Mn_Tmpl_Popup::total_body_height(row.goods.size()), row.height);
    Monument* m = planned(row.goods, false);
    Mn_Tmpl_Popup* window = open(m);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->total_price_texts_.size(), row.goods.size());
    // The body's background is its first child, stretched over the body.
    auto* background = dynamic_cast<Z_Ui_Scaled_Item*>(window->section_bodies_[1]->children_.front().get());
    ASSERT_NE(background, nullptr);
    EXPECT_FLOAT_EQ(background->scale_y_ * 8.0f, static_cast<float>(row.height));
    // An odd count leaves the right slot of the last row empty: its last row starts a line.
    if (row.goods.size() % 2 == 1 && row.goods.size() > 1)
      EXPECT_EQ(window->total_price_texts_.back()->position_.x, window->total_price_texts_.front()->position_.x);
    // The next case puts its monument on the same tile, so this one has to go first.
    map_->remove_monument(m, true);
  }
}

TEST_F(Plan_Window, closing_the_piece_section_moves_the_total_section_and_the_line_up) {
  Monument* m = planned({0}, false);
  Mn_Tmpl_Popup* window = open(m);
  ASSERT_NE(window, nullptr);
  const int header_bottom = window->header_->bounds_.bottom;
  // The body of an open section starts where its header would stand when closed, so the first body
  // touches the window's header.
  EXPECT_EQ(window->section_bodies_[0]->position_.y, header_bottom);
  EXPECT_EQ(window->section_bodies_[1]->position_.y, window->section_bodies_[0]->bounds_.bottom);
  // The action's number picks the section: 0 for the piece, 1 for the total.
  Z_Button_Action piece{0};
  window->on_section_button(piece);
  EXPECT_TRUE(window->has_hidden_child(window->section_bodies_[0]));
  EXPECT_FALSE(window->has_hidden_child(window->section_headers_[0]));
  EXPECT_EQ(window->section_headers_[0]->position_.y, header_bottom);
  EXPECT_EQ(window->section_bodies_[1]->position_.y, window->section_headers_[0]->bounds_.bottom);
  EXPECT_EQ(window->bottom_line_->position_.y, window->section_bodies_[1]->bounds_.bottom);
  Z_Button_Action total{1};
  window->on_section_button(total);
  // With both sections closed, the two headers stack directly and the bottom line follows the
  // second.
  EXPECT_EQ(window->section_headers_[1]->position_.y, window->section_headers_[0]->bounds_.bottom);
  EXPECT_EQ(window->bottom_line_->position_.y, window->section_headers_[1]->bounds_.bottom);
}

TEST_F(Plan_Window, the_manual_question_asks_once_and_yes_hands_the_monument_to_its_editing_window) {
  Monument* m = planned({0}, false);
  Mn_Tmpl_Popup* window = open(m);
  ASSERT_NE(window, nullptr);
  // Moves the window to a chosen place, so that the check at the end shows the position being
  // handed over.
  window->move(Z_Point{320, 180} - window->position_);
  // Copied now, because the comparison comes after the editing window has taken over.
  const Z_Point at = window->position_;
  EXPECT_TRUE(window->has_hidden_child(window->manual_question_));
  click(window->manual_button_);
  EXPECT_FALSE(window->has_hidden_child(window->manual_question_));
  click(window->manual_button_);
  EXPECT_FALSE(window->has_hidden_child(window->manual_question_)) << "shown once";
  click(window->no_button_);
  EXPECT_TRUE(window->has_hidden_child(window->manual_question_));
  click(window->manual_button_);
  click(window->yes_button_);
  EXPECT_EQ(m->tmpl_, nullptr);
  // The plan is gone but this window stays up until the requests are served, so an update in
  // between has to cope with a null plan.
  window->update();  // nothing to show without a plan
  ASSERT_TRUE(map_->reopen_popup_requested_);
  map_->serve_popup_requests();
  auto* editing = dynamic_cast<Monument_Popup*>(map_->popup());
  ASSERT_NE(editing, nullptr);
  EXPECT_EQ(editing->position_, at);
}

TEST_F(Plan_Window, the_bars_stay_within_their_length_before_the_first_step_and_for_an_empty_plan) {
  Monument* m = planned({}, false);
  Mn_Tmpl_Popup* window = open(m);
  ASSERT_NE(window, nullptr);
  struct Row {
    const char* name;
    int32_t timer, total, left;
    float piece, whole;  // fill in 8-pixel tiles of 180 pixels
  };
  // A full bar is 180 / 8 = 22.5 tiles. The piece bar shows timer over period: 75 / 150 gives
  // 11.25, and -1 is held at 0. The whole bar shows the share done: (4 - 2) / 4 gives 11.25, and a
  // total of 0 counts as full rather than dividing by zero.
  const Row rows[] = {{"before the first step", -1, 4, 4, 0.0f, 0.0f},
                      {"half a step, half the plan", 75, 4, 2, 11.25f, 11.25f},
                      {"an empty plan", -1, 0, 0, 0.0f, 22.5f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    m->tmpl_->timer_ = row.timer;
    m->tmpl_->period_ = 150;
    m->tmpl_->total_ = row.total;
    // The pieces still to build are counted by the number of floors; their contents play no part
    // here.
    m->tmpl_->floors_.resize(static_cast<size_t>(row.left));
    window->update();
    EXPECT_FLOAT_EQ(window->piece_bar_->scale_x_, row.piece);
    EXPECT_FLOAT_EQ(window->total_bar_->scale_x_, row.whole);
  }
  // Removes the filler floors before the monument is torn down.
  m->tmpl_->floors_.clear();
}

TEST_F(Plan_Window, a_plan_completed_while_open_gives_the_finished_window_the_next_tick) {
  Monument* m = planned({}, false);
  ASSERT_NE(open(m), nullptr);
  // Finishing does not swap the window by itself; the swap happens when the requests are served.
  m->finish();
  map_->serve_popup_requests();
  ASSERT_NE(map_->popup(), nullptr);
  EXPECT_EQ(map_->popup()->monument_finished(), m);
}

TEST_F(Plan_Window, a_steady_window_renders_no_new_text) {
  Monument* m = planned({0, 1}, true);
  m->tool_price_ = {{goods_[0], 3}};
  Mn_Tmpl_Popup* window = open(m);
  ASSERT_NE(window, nullptr);
  // The first update may render texts for the new price, so the count is taken after it. Five more
  // updates with unchanged values must leave it alone.
  window->update();
  auto renders = [&] {
    int n = 0;
    for (Z_Ui_Text_Item* t : {window->price_texts_[0], window->stock_texts_[0], window->price_texts_[1]})
      n += t->renders();
    for (Z_Ui_Text_Item* t : window->total_price_texts_) n += t->renders();
    for (Z_Ui_Text_Item* t : window->total_stock_texts_) n += t->renders();
    return n;
  };
  const int before = renders();
  for (int i = 0; i < 5; ++i) window->update();
  EXPECT_EQ(renders(), before);
}
}  // namespace
