// The trade map's views: the trade overview and a city's view with their rows, limits, opening
// sections and balance; the requests, relations and demands with their rows and buttons; the
// rebuilds on the game's notices and the goods that pay for opening trade.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "advisers/adviser.h"
#include "advisers/adviser_map.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "game/city_trade_fixture.h"
#include "hud/window_content_fixture.h"
#include "media/ui_window_double.h"
#include "media/z_item_advanced.h"
#include "media/z_scene.h"

namespace {

using Pair = std::pair<Z_Ui_Text_Item*, Z_Ui_Text_Item*>;

// Checks every item of the tree with a centred alignment and bounds; gives how many it checked.
int expect_centred(const Z_Ui_Item& item) {
  int checked = 0;
  if (!item.bounds_.empty()) {
    if (item.v_align_ == align_centre) {
      ++checked;
      EXPECT_EQ(item.bounds_.top, item.position_.y - item.bounds_.height() / 2)
          << "at " << item.position_.x << ", " << item.position_.y;
    }
    if (item.h_align_ == align_centre) {
      ++checked;
      EXPECT_EQ(item.bounds_.left, item.position_.x - item.bounds_.width() / 2)
          << "at " << item.position_.x << ", " << item.position_.y;
    }
  }
  for (const auto& child : item.children_) checked += expect_centred(*child);
  return checked;
}

class Map_Views : public City_Trade_Fixture {
 protected:
  void SetUp() override {
    City_Trade_Fixture::SetUp();
    if (HasFatalFailure()) return;
    content_.install(*game_data_, game_data_->atom_system_,
                     {{&A_Ui_Texture::adva_numbers_bg, {80, 24}},
                      {&A_Ui_Texture::adva_balance, {24, 24}},
                      {&A_Ui_Texture::adva_relation_1, {8, 6}},
                      {&A_Ui_Texture::adva_relation_2, {8, 6}},
                      {&A_Ui_Texture::adva_relation_3, {8, 6}},
                      {&A_Ui_Texture::adva_relation_4, {8, 6}},
                      {&A_Ui_Texture::adva_relation_5, {8, 6}},
                      {&A_Ui_Texture::adva_goods_button, {70, 36}},
                      {&A_Ui_Texture::adva_goods_button_h, {70, 36}},
                      {&A_Ui_Texture::adva_goods_button_p, {70, 36}},
                      {&A_Ui_Texture::adva_goods_button_i, {70, 36}},
                      {&A_Ui_Texture::adva_coin_icon, {20, 20}},
                      {&A_Ui_Texture::adva_red_goods, {26, 22}},
                      {&A_Ui_Texture::adva_green_goods, {26, 22}},
                      {&A_Ui_Texture::adva_city_board, {290, 36}}});
    if (HasFatalFailure()) return;
    for (Z_Font_Style A_Font::*member : A_Font::style_members) {
      Z_Font_Style& style = content_.styles_->*member;
      style.font_ = content_.font_;
      style.colors_ = {al_map_rgb(10, 0, 0), al_map_rgb(20, 0, 0), al_map_rgb(30, 0, 0)};
    }
    A_Locale& t = *content_.texts_;
    t.adva_no_diplomacy = "No trade yet";
    t.adva_no_requests = "No requests";
    t.adva_open_label = "Open trade";
    t.tooltip_adva_balance = "Balance";
    t.adva_relations_1 = "Hostile";
    t.adva_relations_2 = "Cool";
    t.adva_relations_3 = "Neutral";
    t.adva_relations_4 = "Warm";
    t.adva_relations_5 = "Friendly";
    t.adva_demands_intro_none = "None";
    t.adva_demands_intro_some = "Demands of the mission, each to be answered";
  }
  void TearDown() override {
    if (map_) end_map();
    content_.uninstall();
    City_Trade_Fixture::TearDown();
  }

  // The mission's map on a screen of that height, with the trade tab shown in the open window.
  Adviser_Map& page_on(int screen_height = 1080) {
    map_ = std::make_unique<Tile_Scene>(Z_Point{1920, screen_height}, mission_, false, 0.0f);
    map_->init_empty({10, 10}, {}, {}, {});
    return page();
  }
  Adviser_Map& page() {
    if (!map_->adviser_->on_screen()) map_->open_adviser();
    if (map_->adviser_->active_tab_ != Adviser::tab_trade) map_->adviser_->select_tab(Adviser::tab_trade, {});
    return *static_cast<Adviser_Map*>(map_->adviser_->tabs_[Adviser::tab_trade]);
  }
  Game& game() { return map_->game_; }

  // Every text shown in the item and below it, in tree order.
  static void collect(const Z_Ui_Item& item, std::vector<std::string>& out) {
    if (const auto* label = dynamic_cast<const Z_Ui_Text_Item*>(&item)) out.push_back(label->text_);
    for (const auto& child : item.children_) collect(*child, out);
  }
  static std::vector<std::string> texts_of(const Z_Ui_Item* item) {
    std::vector<std::string> out;
    if (item) collect(*item, out);
    return out;
  }
  static bool shows(const Z_Ui_Item* item, const std::string& text) {
    const auto all = texts_of(item);
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  static Z_Button_Action click(int id, int value, int key = 2) {
    Z_Button_Action action;
    action.id = id;
    action.value = value;
    action.key = key;
    return action;
  }
  const Z_Flat_Texture* picture_of(int32_t A_Ui_Texture::*member) const {
    return game_data_->flat_textures_[static_cast<size_t>(content_.images_->*member)].get();
  }

  Window_Content content_;
};

// ---- Trade overview ----

TEST_F(Map_Views, the_overview_says_so_when_no_city_trades_and_shows_an_empty_list_when_the_filter_matches_nothing) {
  Adviser_Map& view = page_on();
  EXPECT_EQ(view.view_, Adviser_Map::view_trade);
  EXPECT_EQ(texts_of(view.list_scroll_), (std::vector<std::string>{"No trade yet"}));

  game().city(0).open();
  view.filter_goods_ = wheat_->id();  // the harbour sells wheat but does not buy it
  view.filter_export_ = false;
  view.show_trade();
  EXPECT_TRUE(view.list_scroll_->children_.empty());
  view.filter_export_ = true;
  view.show_trade();
  EXPECT_EQ(view.price_texts_[0].size(), 1u) << "only the exported wheat";
}

// Pictures, buttons and texts laid out centred on their points stand so: a picture's alignment
// set after its picture is in applies only once its bounds are taken again, so the views take the
// bounds again, and the rows' goods icons stand centred on their rows.
TEST_F(Map_Views, the_views_centre_what_they_place_centred) {
  const int icon = content_.images_->adva_balance;
  wheat_->icon_shadow_ = icon;
  fish_->icon_shadow_ = icon;
  Adviser_Map& view = page_on();
  game().city(0).open();
  game().city(1).open();
  for (const bool city : {false, true}) {
    SCOPED_TRACE(city ? "a city's view" : "the trade overview");
    if (city)
      view.show_city(1);
    else
      view.show_trade();
    view.refresh();
    EXPECT_GT(expect_centred(*view.list_scroll_) + expect_centred(*view.view_frame_), 4);
  }
}

TEST_F(Map_Views, rows_list_imports_before_exports_with_one_gap_between_them) {
  struct Case {
    const char* name;
    std::vector<A_Goods*> imports;
    std::vector<A_Goods*> exports;
    std::vector<int> steps;
  };
  const std::vector<Case> cases = {
      {"both sides", {fish_}, {wheat_, fish_}, {30, 24}},
      {"imports only", {fish_, wheat_}, {}, {24}},
      {"exports only", {}, {wheat_, fish_}, {24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hill_->import_goods_ = c.imports;
    hill_->import_limits_.assign(c.imports.size(), 5);
    hill_->import_prices_.assign(c.imports.size(), 10);
    hill_->export_goods_ = c.exports;
    hill_->export_limits_.assign(c.exports.size(), 5);
    hill_->export_prices_.assign(c.exports.size(), 10);
    Adviser_Map& view = page_on();
    game().city(1).open();
    view.show_trade();
    view.refresh();
    const std::vector<Z_Ui_Text_Item*>& prices = view.price_texts_[1];
    ASSERT_EQ(prices.size(), c.steps.size() + 1);
    for (size_t r = 0; r + 1 < prices.size(); ++r)
      EXPECT_EQ(prices[r + 1]->position_.y - prices[r]->position_.y, c.steps[r]) << r;
    // The import prices come first: the first row's price is the first import's or export's.
    const int first = c.imports.empty() ? game().city(1).export_price(0) : game().city(1).import_price(0);
    EXPECT_EQ(prices[0]->text_, std::to_string(first));
    end_map();
  }
}

TEST_F(Map_Views, limits_start_at_0_in_the_second_colour_and_the_buttons_keep_them_within_the_citys_maximum) {
  harbour_->export_limits_ = {100, 20};
  Adviser_Map& view = page_on();
  game().city(0).open();
  view.show_trade();
  view.refresh();
  Z_Ui_Text_Item& import_limit = *view.limit_texts_[0][0];
  EXPECT_EQ(import_limit.text_, "0");
  EXPECT_EQ(import_limit.colour_, 1);

  Z_Button_Action import_slot = click(0, 0);
  view.on_import_less(import_slot);
  EXPECT_EQ(game().city(0).import_limit(0), 0);
  EXPECT_EQ(game().stats_max_import_[1], 0);
  for (int i = 0; i < 10; ++i) view.on_import_more(import_slot);
  EXPECT_EQ(game().city(0).import_limit(0), 8) << "the harbour buys at most 8 fish";
  view.refresh();
  EXPECT_EQ(import_limit.text_, "8");
  EXPECT_EQ(import_limit.colour_, 0);

  vm_test::Test_Ui_Window keys;
  Z_Ui_Window* old_window = ui_services.window;
  ui_services.window = &keys;
  Z_Button_Action wheat_slot = click(0, 0);
  game().city(0).change_export_limit(0, 95);
  keys.key_down(ALLEGRO_KEY_LSHIFT);
  view.on_export_more(wheat_slot);
  EXPECT_EQ(game().city(0).export_limit(0), 100);
  keys.key_down(ALLEGRO_KEY_RCTRL);
  view.on_export_less(wheat_slot);
  EXPECT_EQ(game().city(0).export_limit(0), 90);
  ui_services.window = old_window;
}

TEST_F(Map_Views, the_balance_stands_by_the_body_height_and_takes_its_sign_colour) {
  struct Case {
    int screen_height;
    int balance_y;
  };
  for (const Case& c : {Case{1015, 662}, Case{1016, 638}, Case{1080, 638}}) {
    SCOPED_TRACE(c.screen_height);
    Adviser_Map& view = page_on(c.screen_height);
    const Z_Ui_Item* balance = nullptr;
    for (const auto& child : view.view_frame_->children_)
      if (child->tooltip_text_ == "Balance" && !dynamic_cast<const Z_Ui_Text_Item*>(child.get())) balance = child.get();
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->position_.y - view.position_.y, c.balance_y);
    end_map();
  }
  Adviser_Map& view = page_on();
  game().city(0).open();
  game().city(0).change_import_limit(0, 3);
  view.refresh();
  EXPECT_EQ(view.balance_text_->colour_, 1);
  EXPECT_EQ(view.balance_text_->number_, game().city(0).balance_);
}

// ---- City view ----

TEST_F(Map_Views, a_closed_city_shows_its_offers_or_the_prestige_it_lacks) {
  struct Case {
    const char* name;
    int min_prestige;
    bool offers;
  };
  for (const Case& c :
       {Case{"no minimum", -1, true}, Case{"minimum reached exactly", 7, true}, Case{"minimum missed", 8, false}}) {
    SCOPED_TRACE(c.name);
    harbour_->min_prestige_ = c.min_prestige;
    Adviser_Map& view = page_on();
    game().population_prestige_ = 7.0f;
    view.show_city(0);
    view.refresh();
    EXPECT_EQ(view.view_, Adviser_Map::view_city);
    EXPECT_EQ(view.open_buttons_.size(), c.offers ? 2u : 0u);
    EXPECT_EQ(view.min_prestige_text_ != nullptr, !c.offers);
    EXPECT_EQ(shows(view.list_scroll_, "Open trade"), c.offers);
    if (c.offers) {
      EXPECT_EQ(view.open_count_texts_[0]->text_, "50x");
      EXPECT_EQ(view.open_buttons_[0]->current_key(), 4) << "no fish in store";
    }
    end_map();
  }
  harbour_->min_prestige_ = -1;
  harbour_->open_trade_goods_.clear();
  harbour_->open_trade_count_.clear();
  Adviser_Map& view = page_on();
  view.show_city(0);
  EXPECT_TRUE(shows(view.list_scroll_, "Open trade"));
  EXPECT_TRUE(view.open_buttons_.empty());
}

TEST_F(Map_Views, an_open_city_shows_its_relation_and_opening_it_again_fails) {
  Adviser_Map& view = page_on();
  game().city(0).open();
  view.show_city(0);
  view.refresh();
  ASSERT_EQ(view.relation_texts_.size(), 1u);
  EXPECT_EQ(view.relation_texts_[0]->text_, "Hostile (0)");
  EXPECT_EQ(view.prestige_cause_text_->text_, "+0");
  EXPECT_EQ(view.prestige_cause_text_->colour_, 1);
  EXPECT_TRUE(shows(view.list_scroll_, "No requests"));
  EXPECT_THROW(view.open_city(0), std::runtime_error);
  EXPECT_TRUE(game().city(0).opened_);
  EXPECT_EQ(view.shown_city_, 0);
}

// ---- Requests, relations, demands ----

TEST_F(Map_Views, requests_list_by_city_oldest_first_three_taking_170_pixels) {
  Adviser_Map& view = page_on();
  Game& g = game();
  g.city(0).open();
  for (int k = 0; k < 3; ++k) g.city(0).requests_map_[k] = {ask_, wheat_->id(), 5 + k, g.year_ + k};
  g.city(1).requests_map_[0] = {ask_, wheat_->id(), 4, g.year_};
  view.show_requests();
  view.refresh();
  ASSERT_EQ(view.requests_texts_.size(), 3u);
  ASSERT_EQ(view.requests_texts_[0].size(), 3u);
  const int top = view.list_scroll_->position_.y;
  for (int k = 0; k < 3; ++k) {
    const Pair& row = view.requests_texts_[0][static_cast<size_t>(k)];
    EXPECT_EQ(row.first->position_.y - top, 5 + 58 + 40 * k) << k;
    EXPECT_EQ(row.second->text_, std::to_string(k)) << "years left, 0 in the last one";
  }
  ASSERT_EQ(view.requests_texts_[1].size(), 1u);
  EXPECT_EQ(view.requests_texts_[1][0].first->position_.y - top, 170 + 5 + 58);
  EXPECT_TRUE(view.requests_texts_[2].empty());
}

TEST_F(Map_Views, a_button_is_enabled_from_exactly_the_amount_on_and_a_disabled_one_does_nothing) {
  Adviser_Map& view = page_on();
  Game& g = game();
  g.city(0).open();
  g.city(0).requests_map_[0] = {ask_, wheat_->id(), 5, g.year_};
  Counted_Store& store = this->store();
  store.put(wheat_->id(), 5);
  view.show_requests();
  view.refresh();
  Z_Button& deliver = *view.request_buttons_[0][0];
  EXPECT_EQ(deliver.current_key(), 3);
  EXPECT_EQ(view.requests_texts_[0][0].first->text_, "5");
  store.put(wheat_->id(), -1);
  view.refresh();
  EXPECT_EQ(deliver.current_key(), 4);
  Z_Button_Action pressed = click(0, 0, 4);
  view.on_request_button(pressed);
  EXPECT_EQ(g.city(0).requests_map_.size(), 1u);
  EXPECT_EQ(store.stock_[wheat_->id()], 4);
}

TEST_F(Map_Views, delivering_keeps_the_scroll_position_within_the_new_list_and_raises_the_requests_term) {
  Adviser_Map& view = page_on(900);  // a list 439 pixels high
  Game& g = game();
  for (size_t c = 0; c < 3; ++c)
    for (int k = 0; k < 3; ++k) g.city(c).requests_map_[k] = {ask_, wheat_->id(), 1, g.year_ + 1};
  g.city(0).open();
  g.city(0).request_mood_ = 35.0f;
  store().put(wheat_->id(), 10);
  view.show_requests();
  view.refresh();
  // Scrolled to the end of the list; the rebuilt one is 40 pixels shorter and stops at its own end.
  const auto overflow = [&] { return view.list_scroll_->content_bottom_ - view.list_scroll_->bounds_.bottom; };
  const int before = overflow();
  ASSERT_GT(before, 40);
  view.list_scroll_->scroll_by(-before);
  Z_Button_Action deliver = click(0, 1, 3);
  view.on_request_button(deliver);
  EXPECT_EQ(g.city(0).request_mood_, 40.0f);
  ASSERT_EQ(view.view_, Adviser_Map::view_requests);
  ASSERT_EQ(view.requests_texts_[0].size(), 2u) << "the view was rebuilt";
  EXPECT_EQ(view.list_scroll_->scroll_offset_, -(before - 40));
  // A middle position is kept as it was.
  view.list_scroll_->scroll_by(before);
  view.list_scroll_->scroll_by(-20);
  view.on_requests_changed();
  EXPECT_EQ(view.list_scroll_->scroll_offset_, -20);
}

TEST_F(Map_Views, relation_levels_and_bars_have_their_own_bounds) {
  struct Case {
    int value;
    const char* level;
    int32_t A_Ui_Texture::*bar;
  };
  const Case cases[] = {
      {19, "Hostile", &A_Ui_Texture::adva_relation_1},  {20, "Cool", &A_Ui_Texture::adva_relation_1},
      {21, "Cool", &A_Ui_Texture::adva_relation_2},     {80, "Friendly", &A_Ui_Texture::adva_relation_4},
      {81, "Friendly", &A_Ui_Texture::adva_relation_5},
  };
  Adviser_Map& view = page_on();
  game().city(0).open();
  game().city(2).open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    game().city(2).prestige_mood_ = static_cast<float>(c.value);
    view.show_relations();
    view.refresh();
    ASSERT_EQ(view.relation_texts_.size(), 3u);
    EXPECT_EQ(view.relation_texts_[1], nullptr) << "the hill does not trade";
    EXPECT_EQ(view.relation_texts_[2]->text_, std::string(c.level) + " (" + std::to_string(c.value) + ")");
    ASSERT_EQ(view.relation_bars_[2]->texture_refs_.size(), 1u);
    EXPECT_EQ(view.relation_bars_[2]->texture_refs_[0], picture_of(c.bar));
  }
  for (const auto& [value, width] : {std::pair{0, 0}, std::pair{100, 109}}) {
    game().city(2).prestige_mood_ = static_cast<float>(value);
    view.refresh();
    EXPECT_EQ(view.relation_bars_[2]->bounds_.width(), width) << value;
  }
}

TEST_F(Map_Views, demands_show_the_years_to_their_end_and_an_empty_table_says_so) {
  Adviser_Map& view = page_on();
  Game& g = game();
  view.show_demands();
  ASSERT_EQ(view.list_scroll_->children_.size(), 1u);
  // The intro of an empty table is one line; the other one wraps to two.
  const int line = al_get_font_line_height(content_.font_);
  EXPECT_EQ(view.list_scroll_->children_[0]->bounds_.height(), line);

  for (int k = 0; k < 3; ++k) g.demands_[k] = {Z_Atom_Ref{need_}, g.year_ - k};
  view.show_demands();
  view.refresh();
  EXPECT_GT(view.list_scroll_->children_[0]->bounds_.height(), line);
  ASSERT_EQ(view.demand_texts_.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(view.demand_texts_[static_cast<size_t>(k)].second->text_, std::to_string(-k));
  EXPECT_EQ(view.demand_buttons_[0]->current_key(), 4);
  Z_Button_Action disabled = click(1, 0, 4);
  view.on_demand_button(disabled);
  EXPECT_EQ(g.demands_.size(), 3u);
}

TEST_F(Map_Views, a_prestige_notice_rebuilds_a_closed_citys_view_only_when_its_section_changes) {
  harbour_->min_prestige_ = 10;
  Adviser_Map& view = page_on();
  view.show_city(0);
  ASSERT_NE(view.min_prestige_text_, nullptr);
  const Z_Ui_Item* frame = view.view_frame_;
  game().population_prestige_ = 9.0f;
  view.on_prestige_changed();
  EXPECT_EQ(view.view_frame_, frame);
  game().population_prestige_ = 10.0f;
  view.on_prestige_changed();
  EXPECT_NE(view.view_frame_, frame);
  EXPECT_EQ(view.open_buttons_.size(), 2u);
  frame = view.view_frame_;
  view.on_prestige_changed();
  EXPECT_EQ(view.view_frame_, frame);
}

TEST_F(Map_Views, opening_trade_is_paid_whole_by_the_warehouses_that_give_the_goods_out) {
  struct Case {
    const char* name;
    int keeping;  // fish in a warehouse that keeps it for local use
    int giving;   // fish in one that gives it out
    bool opened;
    int giving_left;
  };
  for (const Case& c : {Case{"the giving one pays all", 30, 50, true, 0},
                        Case{"too little where it may be taken", 30, 30, false, 30}}) {
    SCOPED_TRACE(c.name);
    Adviser_Map& view = page_on();
    Counted_Store& keeping = store();
    Counted_Store& giving = store();
    keeping.local_.assign(2, 0);
    keeping.local_[static_cast<size_t>(fish_->id())] = 1;
    keeping.put(fish_->id(), c.keeping);
    giving.put(fish_->id(), c.giving);
    view.show_city(0);
    view.refresh();
    EXPECT_EQ(view.open_buttons_[0]->current_key(), c.opened ? 3 : 4);
    Z_Button_Action pay = click(0, 0, 3);
    view.on_deliver_button(pay);
    EXPECT_EQ(game().city(0).opened_, c.opened);
    EXPECT_EQ(keeping.stock_[fish_->id()], c.keeping);
    EXPECT_EQ(giving.stock_[fish_->id()], c.giving_left);
    if (!c.opened) {
      view.refresh();
      EXPECT_EQ(view.open_buttons_[0]->current_key(), 4);
    } else {
      EXPECT_TRUE(view.open_buttons_.empty()) << "the view now shows the open city";
      EXPECT_EQ(view.relation_texts_.size(), 1u);
    }
    end_map();
  }
}

}  // namespace
