// The cities' trade, requests and demands as the map shows them: their notices with the answer
// buttons, the adviser's trade page, and the pause each notice holds until it is closed.
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "advisers/adviser.h"
#include "catalogues/a_locale.h"
#include "buildings/warehouse.h"
#include "defs/a_build_all.h"
#include "defs/a_city.h"
#include "defs/a_demand.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "defs/a_map.h"
#include "defs/a_mission.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_prestige.h"
#include "defs/a_request.h"
#include "defs/a_resident.h"
#include "defs/a_house_level.h"
#include "game/game.h"
#include "game/game_tooltips.h"
#include "hud/z_item_event.h"
#include "media/z_font.h"
#include "media/z_item_tooltip.h"
#include "media/z_texture.h"
#include "game/map_fixture.h"
#include "monuments/monument.h"

namespace {

// A warehouse that holds counted goods and keeps the game's totals as a real one does.
class Counted_Store : public Warehouse {
 public:
  using Warehouse::Warehouse;
  bool available_storage_take(int32_t goods) override { return stock_[goods] > 0; }
  void alloc_reserve_out(int32_t) override {}
  int32_t free_reserve_out(int32_t) override { return 0; }
  void take(int32_t goods, int32_t) override {
    stock_[goods] -= 1;
    tscene()->game_.warehouses_goods_[static_cast<size_t>(goods)] -= 1;
  }
  void put(int32_t goods, int32_t n) {
    stock_[goods] += n;
    tscene()->game_.warehouses_goods_[static_cast<size_t>(goods)] += n;
  }
  std::map<int32_t, int32_t> stock_;
};

class City_Trade : public Map_Test {
 protected:
  void SetUp() override {
    Map_Test::SetUp();
    Game_Data& data = *game_data_;
    fish_ = add<A_Goods>("base::fish");
    wheat_->name_key_ = "wheat_name";
    fish_->name_key_ = "fish_name";
    data.all_goods_ = {wheat_, fish_};
    data.goods_only_count_ = 2;
    for (size_t i = 0; i < data.all_goods_.size(); ++i) data.all_goods_[i]->goods_id_ = static_cast<int32_t>(i);
    nobles_ = add<A_Resident>("base::nobles");
    data.all_residents_ = {people_, nobles_};
    people_->resident_id_ = 0;
    nobles_->resident_id_ = 1;

    news_ = add<A_Event>("base::news");
    lapse_ = add<A_Event>("base::lapse");
    // Three cities: the first buys wheat and fish and sells fish, the others have no slots.
    harbour_ = add<A_City>("base::harbour");
    harbour_->name_key_ = "harbour_name";
    harbour_->export_goods_ = {wheat_, fish_};
    harbour_->export_limits_ = {10, 20};
    harbour_->export_prices_ = {200, 50};
    harbour_->import_goods_ = {fish_};
    harbour_->import_limits_ = {8};
    harbour_->import_prices_ = {100};
    harbour_->open_trade_goods_ = {fish_, wheat_};
    harbour_->open_trade_count_ = {50, 4};
    hill_ = add<A_City>("base::hill");
    hill_->name_key_ = "hill_name";
    isle_ = add<A_City>("base::isle");
    isle_->name_key_ = "isle_name";
    trade_ = add<A_Map>("base::trade");
    trade_->cities_ = {harbour_, hill_, isle_};
    mission_->map_ = trade_;

    prestige_ = add<A_Prestige>("base::prestige");
    mission_->prestige_ = prestige_;
    ask_ = add<A_Request>("base::ask");
    ask_->request_goods_ = {wheat_};
    ask_->amount_ = 5;
    ask_->amount_tolerance_ = 2;
    ask_->frequency_ = 3;
    ask_->frequency_tolerance_ = 1;
    ask_->time_limit_ = 2;
    ask_->event_ = news_;
    ask_->event_failed_ = lapse_;
    need_ = add<A_Demand>("base::need");
    need_->demand_goods_ = wheat_;
    need_->demand_amount_ = 6;
    need_->delay_ = 2;
    need_->duration_ = 3;
    need_->event_ = news_;
    need_->event_failed_ = lapse_;
    store_kind_ = building_kind<A_Build_Warehouse>("base::store");
    activate({grid_, surface_, harbour_, hill_, isle_, trade_, prestige_, ask_, need_, news_, lapse_, store_kind_});
  }

  // A mission map (not the editor's) of the fixture's mission.
  Game& mission_map() {
    map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, false, 0.0f);
    map_->init_empty({10, 10}, {}, {}, {});
    return map_->game_;
  }

  Counted_Store& store() {
    Game& game = map_->game_;
    auto* s = new Counted_Store(-1, store_kind_, {2, 2}, 0);
    game.warehouses_[s->id_] = s;
    game.buildings_[s->id_] = s;
    return *s;
  }

  // The next request falls due at this tick.
  void request_due(Game& game) const {
    game.next_request_ = ask_;
    game.next_request_year_ = game.year_;
    game.next_request_tick_ = game.day_;
  }

  // The kinds of the notices opened so far, in order.
  std::vector<int> notices() const {
    std::vector<int> kinds;
    for (const Z_Item_Event* notice : map_->floating_items_) kinds.push_back(notice->type_);
    return kinds;
  }

  A_Goods* fish_ = nullptr;
  A_Resident* nobles_ = nullptr;
  A_Event* news_ = nullptr;
  A_Event* lapse_ = nullptr;
  A_City* harbour_ = nullptr;
  A_City* hill_ = nullptr;
  A_City* isle_ = nullptr;
  A_Map* trade_ = nullptr;
  A_Prestige* prestige_ = nullptr;
  A_Request* ask_ = nullptr;
  A_Demand* need_ = nullptr;
  A_Build_Warehouse* store_kind_ = nullptr;
};

}  // namespace

// ---- Cities ----

TEST_F(City_Trade, opening_trade_takes_the_offer_out_of_the_warehouses) {
  Game& game = mission_map();
  Counted_Store& first = store();
  Counted_Store& second = store();
  first.put(1, 30);
  second.put(1, 30);
  EXPECT_FALSE(map_->adviser_->open_trade(0, 1));  // no wheat in store
  EXPECT_FALSE(map_->adviser_->open_trade(0, 2));  // no such offer
  EXPECT_FALSE(game.city(0).opened_);
  EXPECT_TRUE(map_->adviser_->open_trade(0, 0));
  EXPECT_TRUE(game.city(0).opened_);
  EXPECT_EQ(first.stock_[1], 0);
  EXPECT_EQ(second.stock_[1], 10);
  EXPECT_EQ(game.warehouses_goods_[1], 10);
}

// ---- Prestige ----

TEST_F(City_Trade, a_city_announces_itself_once_and_one_without_its_event_is_looked_at_again) {
  Game& game = mission_map();
  harbour_->min_prestige_ = 0;
  harbour_->prestige_reached_event_ = news_;
  hill_->min_prestige_ = 0;
  isle_->min_prestige_ = 1000;
  isle_->prestige_reached_event_ = news_;
  game.update();
  game.update();
  EXPECT_EQ(notices(), (std::vector<int>{10}));
  EXPECT_EQ(map_->floating_items_[0]->data_, &game.city(0));
  EXPECT_TRUE(game.city(0).prestige_reached_);
  EXPECT_FALSE(game.city(1).prestige_reached_);
  hill_->prestige_reached_event_ = lapse_;
  // The notice paused the game; the player plays on with it open.
  game.set_paused(false);
  game.update();
  EXPECT_EQ(notices(), (std::vector<int>{10, 10}));
  EXPECT_FALSE(game.city(2).prestige_reached_);
}

// ---- Requests ----

TEST_F(City_Trade, a_new_request_shows_its_notice_and_logs_the_records_text_names) {
  Game& game = mission_map();
  game.city(1).opened_ = true;
  game.year_ = 7;
  request_due(game);
  lines();
  game.update_requests();
  EXPECT_EQ(lines(), Lines{"Request added. City: hill_name, goods: wheat_name, limit: 2"});
  ASSERT_EQ(notices(), (std::vector<int>{6}));
  const auto* data = static_cast<const Request_Notice*>(map_->floating_items_[0]->data_);
  EXPECT_EQ(data->request_, ask_);
  EXPECT_EQ(data->request_id_, 0);
  EXPECT_EQ(data->city_, 1);
  EXPECT_EQ(game.city(1).requests_map_.at(0).end_year_, 9);
}

TEST_F(City_Trade, a_request_stays_open_through_its_last_year_and_its_lapse_costs_mood) {
  Game& game = mission_map();
  City& city = game.city(0);
  city.requests_map_[0] = {ask_, 0, 5, 22};
  city.requests_map_[1] = {ask_, 0, 5, 22};
  city.requests_map_[2] = {ask_, 0, 5, 30};
  city.request_mood_ = 25.0f;
  game.year_ = 22;
  city.expire_requests();
  EXPECT_EQ(city.requests_map_.size(), 3u);
  game.year_ = 23;
  city.expire_requests();
  EXPECT_EQ(city.requests_map_.size(), 1u);
  EXPECT_EQ(city.request_mood_, 5.0f);
  EXPECT_EQ(notices(), (std::vector<int>{7, 7}));
  EXPECT_EQ(map_->floating_items_[0]->data_, &city);
  city.requests_map_[3] = {ask_, 0, 5, 22};
  city.expire_requests();
  EXPECT_EQ(city.request_mood_, 0.0f);
}

TEST_F(City_Trade, the_request_notices_first_button_answers_the_request_only_while_the_stock_covers_it) {
  Game& game = mission_map();
  Counted_Store& s = store();
  news_->buttons_ = {"Send $AMOUNT$", "Show"};
  game.city(1).opened_ = true;
  game.year_ = 7;
  request_due(game);
  game.update_requests();
  ASSERT_EQ(notices(), (std::vector<int>{6}));
  Z_Item_Event* notice = map_->floating_items_[0];
  EXPECT_EQ(notice->request_city_, 1);
  EXPECT_EQ(notice->request_id_, 0);
  const int32_t amount = game.city(1).requests_map_.at(0).amount_;
  EXPECT_FALSE(notice->can_fulfil_);

  // Too little in the warehouses: the answer does nothing and the notice stays.
  s.put(0, amount - 1);
  notice->update();
  EXPECT_FALSE(notice->can_fulfil_);
  notice->on_button(0);
  EXPECT_EQ(notices(), (std::vector<int>{6}));
  EXPECT_EQ(game.city(1).requests_map_.size(), 1u);

  // Enough: the next tick turns the button active, and the click hands the goods over.
  s.put(0, 3);
  notice->update();
  EXPECT_TRUE(notice->can_fulfil_);
  const float mood = game.city(1).request_mood_;
  notice->on_button(0);
  EXPECT_TRUE(game.city(1).requests_map_.empty());
  EXPECT_EQ(s.stock_[0], 2);
  EXPECT_EQ(game.warehouses_goods_[0], 2);
  EXPECT_EQ(game.city(1).request_mood_, std::min(mood + 10.0f, 40.0f));
  EXPECT_TRUE(notices().empty());
}

TEST_F(City_Trade, a_request_answered_elsewhere_leaves_its_notices_answer_button_inactive) {
  Game& game = mission_map();
  Counted_Store& s = store();
  s.put(0, 20);
  news_->buttons_ = {"Send $AMOUNT$", "Show"};
  game.city(0).opened_ = false;
  game.city(2).opened_ = true;
  game.year_ = 7;
  request_due(game);
  game.update_requests();
  ASSERT_EQ(notices(), (std::vector<int>{6}));
  Z_Item_Event* notice = map_->floating_items_[0];
  EXPECT_TRUE(notice->can_fulfil_);
  game.city(2).fulfil_request(notice->request_id_);
  const int32_t left = s.stock_[0];
  notice->update();
  EXPECT_FALSE(notice->can_fulfil_);
  notice->on_button(0);
  EXPECT_EQ(s.stock_[0], left);
  EXPECT_EQ(notices(), (std::vector<int>{6}));
}

// ---- Demands ----

TEST_F(City_Trade, a_demand_comes_after_its_delay_stays_its_duration_and_then_fails) {
  Game& game = mission_map();
  mission_->demands_ = {need_};
  game.start_year_ = 0;
  std::map<int32_t, std::vector<int>> shown;
  for (int32_t year = 1; year <= 6; ++year) {
    const size_t before = map_->floating_items_.size();
    game.year_ = year;
    game.update_demands();
    for (size_t i = before; i < map_->floating_items_.size(); ++i) shown[year].push_back(map_->floating_items_[i]->type_);
    EXPECT_EQ(game.demands_.count(0), year >= 2 ? 1u : 0u) << year;
  }
  EXPECT_EQ(shown, (std::map<int32_t, std::vector<int>>{{2, {8}}, {5, {9}}}));
  EXPECT_EQ(game.demands_.at(0).end_year_, 4);

  Counted_Store& s = store();
  s.put(0, 10);
  game.fulfil_demand(0);
  EXPECT_TRUE(game.demands_.empty());
  EXPECT_EQ(s.stock_[0], 4);
}

TEST_F(City_Trade, a_demand_without_delay_never_starts) {
  Game& game = mission_map();
  mission_->demands_ = {need_};
  need_->delay_ = 0;
  game.start_year_ = 0;
  for (int32_t year = 1; year <= 10; ++year) {
    game.year_ = year;
    game.update_demands();
  }
  EXPECT_TRUE(game.demands_.empty());
  EXPECT_TRUE(map_->floating_items_.empty());
}

// ---- Clone ----

TEST_F(City_Trade, a_clone_keeps_in_step_across_year_changes_with_requests_and_demands) {
  Game& game = mission_map();
  mission_->requests_ = {ask_};
  mission_->demands_ = {need_};
  ask_->frequency_ = 1;
  ask_->time_limit_ = 1;
  need_->delay_ = 1;
  need_->duration_ = 1;
  game.city(1).opened_ = true;
  game.city(2).opened_ = true;
  game.city(0).change_export_limit(0, 5);
  game.day_ = 3000;
  lines();
  map_->clone();
  Lines logged = lines();
  EXPECT_NE(std::find(logged.begin(), logged.end(), "Cloning successful."), logged.end());
  // Request notices pause the game; the player plays on with them open.
  for (int i = 0; i < 10000; ++i) {
    game.set_paused(false);
    map_->tick();
  }
  EXPECT_EQ(game.year_, 3);
  EXPECT_EQ(map_->clone_frames_, 10000);
  EXPECT_EQ(game.demands_.count(0), 1u);
  size_t requests = 0;
  for (const Z_Item_Event* notice : map_->floating_items_) requests += notice->type_ == 6 ? 1 : 0;
  EXPECT_GE(requests, 1u);
  for (const std::string& line : lines()) EXPECT_EQ(line.find("TE:"), std::string::npos) << line;
}

// ---- Tooltips ----

namespace {

constexpr const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Relation_Panels : public City_Trade {
 protected:
  void SetUp() override {
    City_Trade::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(al_init_font_addon());
    ASSERT_TRUE(al_init_ttf_addon());
    style_.font_ = Z_Font::load(fonts_, dejavu, 14);
    ASSERT_NE(style_.font_, nullptr);
    style_.colors_ = {al_map_rgb(250, 250, 250), al_map_rgb(250, 40, 40), al_map_rgb(40, 250, 40)};
    saved_assets_ = ui_assets;
    ui_assets.tooltip = &style_;
    background_ = std::make_unique<Z_Flat_Texture>();
    ASSERT_TRUE(background_->create({8, 8}));
    ui_assets.popup_background_tooltip = background_.get();
    locale_ = add<A_Locale>("base::lang");
    for (std::string* text :
         {&locale_->tooltip_advc_rev_header, &locale_->tooltip_advc_rev_rev, &locale_->tooltip_advc_rev_factor,
          &locale_->tooltip_advc_level_header, &locale_->tooltip_advc_level_line, &locale_->tooltip_advc_pop_header,
          &locale_->tooltip_advc_pop_pop, &locale_->tooltip_advc_pop_level, &locale_->tooltip_advc_pop_factor,
          &locale_->tooltip_adva_rel_source, &locale_->tooltip_adva_rel_source_request,
          &locale_->tooltip_adva_rel_source_prestige})
      *text = "line $VALUE$";
    game_data_->locale_ = locale_;
    install_game_tooltips();
  }
  void TearDown() override {
    game_tooltip_builder = nullptr;
    if (game_data_) game_data_->locale_ = nullptr;
    ui_assets = saved_assets_;
    source_.reset();
    if (map_) end_map();
    fonts_.clear();
    City_Trade::TearDown();
  }

  std::unique_ptr<Z_Tooltip_Item> panel(int type, const std::string& argument) {
    source_ = std::make_unique<Z_Ui_Item>(Z_Point{40, 300});
    source_->tooltip_type_ = type;
    source_->tooltip_text_ = argument;
    return build_item_tooltip(*source_, {50, 310});
  }
  static size_t line_count(const Z_Tooltip_Item& t) {
    size_t n = 0;
    for (const auto& c : t.children_) n += c->layer_ != -1 ? 1 : 0;
    return n;
  }
  static bool has_background(const Z_Tooltip_Item& t) {
    for (const auto& c : t.children_)
      if (c->layer_ == -1) return true;
    return false;
  }

  Z_Font_Cache fonts_;
  Z_Font_Style style_;
  Z_Ui_Assets saved_assets_;
  std::unique_ptr<Z_Flat_Texture> background_;
  A_Locale* locale_ = nullptr;
  std::unique_ptr<Z_Ui_Item> source_;
};

}  // namespace
