// Foreign cities and prestige: prices, tiers and ship visits from the moods, the player's limits,
// the yearly trade mood, the three prestige terms; requests (schedule, creation, answers) and the
// relation panels.
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
#include "media/z_font.h"
#include "media/z_item_tooltip.h"
#include "media/z_texture.h"
#include "city_trade_fixture.h"
#include "monuments/monument.h"

namespace {

using City_Trade = City_Trade_Fixture;

}  // namespace

// ---- Cities ----

TEST_F(City_Trade, moods_set_factors_tier_and_one_ship_visit_in_each_part_of_the_year) {
  // The year's 3600 ticks fall into three parts of 1200, and visit i has to lie in part i: 0 to
  // 1199, 1200 to 2399 and 2400 to 3599. The moods are set by hand because new_year() works out
  // the factors, the tier and the visits from them.
  City& city = mission_map().city(1);
  city.opened_ = true;
  city.prestige_mood_ = 10.0f;
  city.request_mood_ = 5.0f;
  city.trade_mood_ = 12.9f;
  // A city without slots keeps its trade mood over the year.
  city.new_year();
  EXPECT_EQ(city.trade_mood_, 12.9f);
  EXPECT_FLOAT_EQ(city.import_factor_, 1.046f);
  EXPECT_FLOAT_EQ(city.export_factor_, 0.954f);
  EXPECT_EQ(city.tier_, 3);
  ASSERT_EQ(city.ship_ticks_.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(city.ship_ticks_[i], 1200 * i);
    EXPECT_LT(city.ship_ticks_[i], 1200 * (i + 1));
  }
}

TEST_F(City_Trade, a_hard_game_raises_export_prices_and_lowers_import_prices_by_a_tenth) {
  Game& game = mission_map();
  City& city = game.city(0);
  EXPECT_EQ(city.export_price(0), 180);
  EXPECT_EQ(city.import_price(0), 110);
  // The prices follow at once, without an update in between: 180 * 1.1 = 198 for exports and 110 *
  // 0.9 = 99 for imports.
  game.difficulty_ = 0.2f;
  EXPECT_EQ(city.export_price(0), 198);
  EXPECT_EQ(city.import_price(0), 99);
}

TEST_F(City_Trade, limits_stop_at_the_definitions_limit_and_at_zero_and_the_capacity_follows) {
  Game& game = mission_map();
  City& city = game.city(0);
  struct Step {
    int32_t delta;
    int32_t limit;
  };
  // The steps build on one another, with the result held between 0 and the slot's limit of 10: 0 +
  // 15 stops at 10, 10 - 4 = 6, 6 - 25 stops at 0, and 0 + 3 = 3, the limit that the balance at
  // the end counts with.
  for (const Step& step : {Step{15, 10}, Step{-4, 6}, Step{-25, 0}, Step{3, 3}}) {
    city.change_export_limit(0, step.delta);
    EXPECT_EQ(city.export_limit(0), step.limit);
    // The capacity is indexed by goods, not by slot: export slot 0 is counted under goods 0, but
    // import slot 0 below under goods 1.
    EXPECT_EQ(game.stats_max_export_[0], step.limit);
  }
  city.change_import_limit(0, 100);
  EXPECT_EQ(city.import_limit(0), 8);
  EXPECT_EQ(game.stats_max_import_[1], 8);
  // The balance is what a year brings when the limits are used up: three units sold less eight
  // bought, at this city's prices.
  EXPECT_EQ(city.balance_, 3 * city.export_price(0) - 8 * city.import_price(0));
}

TEST_F(City_Trade, selling_counts_against_the_limit_and_pays_this_years_income) {
  Game& game = mission_map();
  City& city = game.city(0);
  city.change_export_limit(1, 2);
  // One call sells one unit of the given export slot. The sale shows in the slot's count, in the
  // revenue of the running year and in the statistics of the goods, and the three have to agree.
  city.export_one(1);
  city.export_one(1);
  EXPECT_EQ(city.export_current(1), 2);
  EXPECT_EQ(game.current_revenue(), 2 * city.export_price(1));
  EXPECT_EQ(game.stats_export_[1], 2);
}

TEST_F(City_Trade, the_trade_mood_falls_while_closed_and_rises_while_the_limits_are_reached) {
  Game& game = mission_map();
  City& closed = game.city(0);
  closed.trade_mood_ = 2.5f;
  // A closed city loses 1 a year and stops at zero: 2.5, 1.5, 0.5, then 0 rather than -0.5.
  for (float expected : {1.5f, 0.5f, 0.0f, 0.0f}) {
    closed.new_year();
    EXPECT_EQ(closed.trade_mood_, expected);
  }
  // This is the same City object as closed, so the mood is overwritten before the rising years are
  // tried.
  City& open = game.city(0);
  open.opened_ = true;
  open.trade_mood_ = 29.0f;
  for (float expected : {29.5f, 30.0f, 30.0f}) {
    // new_year() sets the counts back to zero, so they have to be filled again before each year.
    // The mood then gains 0.5 a year up to 30: 29, 29.5, 30, 30.
    open.export_current_ = {10, 20};
    open.import_current_ = {8};
    open.new_year();
    EXPECT_EQ(open.trade_mood_, expected);
    EXPECT_EQ(open.export_current_, (std::vector<int32_t>{0, 0}));
  }
}

TEST_F(City_Trade, a_city_opens_once_and_a_price_in_goods_is_paid_whole_or_not_at_all) {
  Game& game = mission_map();
  City& city = game.city(0);
  city.open();
  EXPECT_TRUE(city.opened_);
  // A second call throws instead of being ignored, so a caller has to look at opened_ first.
  EXPECT_THROW(city.open(), std::runtime_error);

  Counted_Store& keeping = store();
  Counted_Store& giving = store();
  keeping.local_.assign(2, 0);
  keeping.local_[1] = 3;  // neither receives nor gives fish locally
  keeping.put(1, 20);
  giving.put(1, 6);
  // The warehouses hold 20 + 6 = 26 fish, but the first store's local setting withholds its 20,
  // which leaves 6 to pay with.
  EXPECT_EQ(game.payable_units(1), 6);
  // The payable sum has to be compared with the price before anything is taken. Taking first would
  // leave a part payment behind when 7 are asked and 6 can be given.
  EXPECT_FALSE(game.pay_from_warehouses(1, 7));
  EXPECT_EQ(game.warehouses_goods_[1], 26) << "nothing taken";
  EXPECT_TRUE(game.pay_from_warehouses(1, 6));
  EXPECT_EQ(giving.stock_[1], 0);
  EXPECT_EQ(keeping.stock_[1], 20);
}

// ---- Prestige ----

TEST_F(City_Trade, the_population_term_weighs_residents_by_their_houses_levels_and_the_difficulty) {
  Game& game = mission_map();
  auto* hut = add<A_Build_House>("base::hut");
  auto* villa = add<A_Build_House>("base::villa");
  prestige_->residents_ = {people_, nobles_};
  // Weights are matched to residents_ by index. Each class adds residents * average level factor *
  // weight: 10 * 0.5 * 1 + 5 * 1.0 * 2 = 15.
  prestige_->population_atoms_weights_ = {1.0f, 2.0f};
  game.population_ = {10, 5};
  game.house_atoms_by_resident_[0] = {hut};
  game.house_atoms_by_resident_[1] = {villa};
  game.level_averages_[hut] = {0.5f, 4};
  game.level_averages_[villa] = {1.0f, 2};
  harbour_->max_prestige_ = 60;
  game.update_population_prestige();
  EXPECT_EQ(game.population_prestige_, 15.0f);
  // The city's prestige mood follows at once.
  EXPECT_EQ(game.city(0).prestige_mood_, game.city_prestige() / 60.0f * 30.0f);
  // A harder game makes the same people count for more: 15 / 0.8 = 18.75. The term is stored, so a
  // new difficulty shows after the next update of it.
  game.difficulty_ = 0.2f;
  game.update_population_prestige();
  EXPECT_FLOAT_EQ(game.population_prestige_, 18.75f);
}

TEST_F(City_Trade, the_revenue_term_is_the_average_income_of_the_completed_years_times_its_weight) {
  Game& game = mission_map();
  prestige_->revenue_weight_ = 0.5f;
  // The last entry is the running year and stays out of the average: (30 + 60 + 90) / 3 = 60, and
  // 60 * 0.5 = 30.
  game.revenue_ = {30, 60, 90, 7};
  game.update_revenue_prestige();
  EXPECT_EQ(game.revenue_prestige_, 30.0f);
  // At the start of play the term is already there.
  EXPECT_EQ(map_->game_.revenue_.size(), 4u);
}

TEST_F(City_Trade, a_finished_monument_counts_once_for_each_listing_of_its_category) {
  Game& game = mission_map();
  auto* temple = add<A_Mn_Category>("base::temple");
  auto* tomb = add<A_Mn_Category>("base::tomb");
  auto* shrine_kind = add<A_Mn>("base::mn_shrine");
  shrine_kind->category_ = temple;
  auto* tomb_kind = add<A_Mn>("base::mn_tomb");
  tomb_kind->category_ = tomb;
  // Categories and weights are matched by index, so both lists have to change together, as they do
  // in the second half.
  prestige_->monument_categories_ = {temple, tomb};
  prestige_->monuments_atoms_weights_ = {2.0f, 3.0f};
  auto add_monument = [&](A_Mn* kind, bool finished) {
    auto* m = new Monument(-1, kind, {1, 1}, 0);
    m->finished_ = finished;
    game.monuments_[m->id_] = m;
  };
  add_monument(shrine_kind, true);
  add_monument(shrine_kind, true);
  // The unfinished tomb must add nothing, and the second finished shrine must not count again: the
  // term is 2, not 4 or 5.
  add_monument(tomb_kind, false);
  game.update_monument_prestige();
  EXPECT_EQ(game.monument_prestige_, 2.0f);
  // The term sums over the listings, not over the monuments, so naming the temple category twice
  // gives 2 + 2 = 4.
  prestige_->monument_categories_ = {temple, temple, tomb};
  prestige_->monuments_atoms_weights_ = {2.0f, 2.0f, 3.0f};
  game.update_monument_prestige();
  EXPECT_EQ(game.monument_prestige_, 4.0f);
}

TEST_F(City_Trade, a_due_ship_visit_is_spent_on_its_tick) {
  Game& game = mission_map();
  // The next visit stands in front. update() moves the day from 4 to 5, which meets that visit and
  // removes it, while 9 stays for later.
  game.city(0).ship_ticks_ = {5, 9};
  game.day_ = 4;
  game.update();
  EXPECT_EQ(game.city(0).ship_ticks_, (std::vector<int32_t>{9}));
}

// ---- Requests ----

TEST_F(City_Trade, the_next_request_comes_one_to_several_years_ahead) {
  struct Row {
    int32_t frequency;
    std::set<int32_t> years;
  };
  for (const Row& row : {Row{3, {12, 13}}, Row{1, {11}}}) {
    Game& game = mission_map();
    mission_->requests_ = {ask_};
    ask_->frequency_ = row.frequency;
    std::set<int32_t> years;
    // The year is drawn at random, so the draw is repeated and the set of years seen is compared.
    // From year 10 a frequency of 3 gives 12 or 13, and a frequency of 1 leaves just 11.
    for (int i = 0; i < 40; ++i) {
      game.year_ = 10;
      // -1 stands for nothing scheduled. Without this reset the request from the previous round
      // would still lie ahead and be kept.
      game.next_request_year_ = -1;
      game.schedule_request();
      EXPECT_EQ(game.next_request_, ask_);
      EXPECT_LT(game.next_request_tick_, 3600);
      years.insert(game.next_request_year_);
    }
    EXPECT_EQ(years, row.years);
    end_map();
  }
}

TEST_F(City_Trade, a_request_waits_for_its_population_and_the_end_of_the_scheduled_year) {
  Game& game = mission_map();
  mission_->requests_ = {ask_};
  ask_->population_threshold_ = 100;
  game.year_ = 3;
  // The population has not reached the threshold of 100, so the mission's one request does not
  // qualify and the year stays at -1.
  game.schedule_request();
  EXPECT_EQ(game.next_request_year_, -1);
  game.total_population_ = 100;
  game.next_request_year_ = 5;
  game.schedule_request();
  EXPECT_EQ(game.next_request_year_, 5);
  // Year 2 has gone by, so a new year is drawn, 4 at the earliest. A population of exactly 100 is
  // enough for it.
  game.next_request_year_ = 2;
  game.schedule_request();
  EXPECT_GE(game.next_request_year_, 4);
}

TEST_F(City_Trade, requests_ask_three_to_six_of_a_city_that_is_open_has_room_and_does_not_sell_the_goods) {
  Game& game = mission_map();
  ask_->request_goods_ = {fish_};
  // The first city sells fish; the second is closed; only the third can be asked.
  game.city(0).opened_ = true;
  game.city(2).opened_ = true;
  std::set<int32_t> amounts;
  for (int i = 0; i < 60; ++i) {
    // Keeps the city below three open requests, at which it would be passed over.
    game.city(2).requests_map_.clear();
    request_due(game);
    game.update_requests();
    ASSERT_EQ(game.city(2).requests_map_.size(), 1u);
    amounts.insert(game.city(2).requests_map_.begin()->second.amount_);
  }
  EXPECT_EQ(amounts, (std::set<int32_t>{3, 4, 5, 6}));
  EXPECT_TRUE(game.city(0).requests_map_.empty());
  EXPECT_TRUE(game.city(1).requests_map_.empty());

  // A city with three open requests is passed over: the schedule is spent without a request.
  for (int i = 0; i < 2; ++i) {
    // Sets the schedule to the present year and day, so update_requests() finds it due without
    // time moving on. The loop above left one request open, and these two make three.
    game.next_request_year_ = game.year_;
    game.next_request_tick_ = game.day_;
    game.update_requests();
  }
  EXPECT_EQ(game.city(2).requests_map_.size(), 3u);
  // request_id_ is the number for the next request, so an unchanged value shows that none was
  // created.
  const int32_t next_id = game.city(2).request_id_;
  game.next_request_year_ = game.year_;
  game.next_request_tick_ = game.day_;
  game.update_requests();
  EXPECT_EQ(game.city(2).request_id_, next_id);
}

TEST_F(City_Trade, answering_a_request_takes_its_goods_and_raises_the_mood_to_at_most_forty) {
  Game& game = mission_map();
  Counted_Store& s = store();
  s.put(0, 20);
  City& city = game.city(0);
  // The fields are the request, the goods, the amount and the year it ends: six units of goods 0,
  // until year 30.
  city.requests_map_[4] = {ask_, 0, 6, 30};
  city.requests_map_[5] = {ask_, 0, 6, 30};
  city.request_mood_ = 25.0f;
  // No request has the number 9, so neither the requests nor the stock may change.
  city.fulfil_request(9);
  EXPECT_EQ(city.requests_map_.size(), 2u);
  EXPECT_EQ(s.stock_[0], 20);
  city.fulfil_request(4);
  EXPECT_EQ(s.stock_[0], 14);
  // An answer adds 10 to the mood: 25 becomes 35, and the next 10 are cut off at 40.
  EXPECT_EQ(city.request_mood_, 35.0f);
  city.fulfil_request(5);
  EXPECT_EQ(city.request_mood_, 40.0f);
  EXPECT_TRUE(city.requests_map_.empty());
  EXPECT_EQ(game.warehouses_goods_[0], 8);
}

// ---- Demands ----

TEST_F(City_Trade, the_editor_schedules_no_requests_and_starts_no_demands) {
  Game& game = new_map({10, 10}).game_;
  // The lists are filled although nothing may come of them, so that the kind of game, not a lack
  // of content, is what keeps requests and demands away.
  mission_->requests_ = {ask_};
  mission_->demands_ = {need_};
  need_->delay_ = 1;
  game.start_year_ = 0;
  // This is the last tick of the year, so one update() crosses into year 1, when a demand with
  // start year 0 and delay 1 would be due.
  game.day_ = 3599;
  game.update();
  EXPECT_EQ(game.year_, 1);
  EXPECT_EQ(game.next_request_year_, -1);
  EXPECT_TRUE(game.demands_.empty());
}

// ---- Tooltips ----

namespace {

constexpr const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Relation_Panels : public City_Trade {
 protected:
  void SetUp() override {
    City_Trade::SetUp();
    // A failed ASSERT in the base SetUp() leaves that function alone, so the failure has to be
    // looked for here.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(al_init_font_addon());
    ASSERT_TRUE(al_init_ttf_addon());
    style_.font_ = Z_Font::load(fonts_, dejavu, 14);
    ASSERT_NE(style_.font_, nullptr);
    style_.colors_ = {al_map_rgb(250, 250, 250), al_map_rgb(250, 40, 40), al_map_rgb(40, 250, 40)};
    // ui_assets is global and is about to point into this fixture, so the old contents are kept
    // for TearDown().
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
    // The item is held in the fixture so that it stays alive while the test looks at the panel.
    // The next call replaces it.
    source_ = std::make_unique<Z_Ui_Item>(Z_Point{40, 300});
    source_->tooltip_type_ = type;
    source_->tooltip_text_ = argument;
    return build_item_tooltip(*source_, {50, 310});
  }
  static size_t line_count(const Z_Tooltip_Item& t) {
    size_t n = 0;
    // The background is a child as well, on layer -1, so it is left out of the count.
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

TEST_F(Relation_Panels, each_panel_shows_its_values_and_lies_on_its_background) {
  Game& game = mission_map();
  auto* hut = add<A_Build_House>("base::hut");
  hut->resident_ = people_;
  hut->levels_ = {add<A_House_Level>("base::hut_1"), add<A_House_Level>("base::hut_2")};
  activate({grid_, surface_, harbour_, hill_, isle_, trade_, prestige_, hut});
  prestige_->residents_ = {people_, nobles_};
  prestige_->population_atoms_weights_ = {1.0f, 2.0f};
  prestige_->revenue_weight_ = 0.5f;
  game.revenue_ = {0, 0, 0, 40};
  game.population_ = {10, 5};
  game.house_atoms_by_resident_[0] = {hut};
  game.level_averages_[hut] = {0.5f, 4};
  game.houses_by_level_[hut] = {3, 1};
  City& city = game.city(0);
  city.request_mood_ = 25.0f;
  // The panels cut fractions off: 12.9 reads 12 and 7.5 reads 7, where rounding would give 13 and
  // 8. The city's prestige, 3 + 4 + 5.5 = 12.5, reads 12 in the same way.
  city.trade_mood_ = 12.9f;
  city.prestige_mood_ = 7.5f;
  game.population_prestige_ = 3.0f;
  game.monument_prestige_ = 4.0f;
  game.revenue_prestige_ = 5.5f;

  struct Row {
    int type;
    std::string argument;
    std::map<std::string, std::string> values;
    size_t lines;
  };
  // Panel 11 works from revenue_ and the weight, 40 * 0.5 = 20, not from the 5.5 stored above. In
  // panel 13 class 1 has no houses, so its average is 0 and five residents still give 0.
  const std::vector<Row> rows = {
      {11, "", {{"$RESULT$", "20"}, {"$AVERAGE$", "40"}, {"$FACTOR$", locale_->format_float(0.5f, -1)}}, 3},
      {12, "0", {}, 3},
      {13,
       "1",
       {{"$RESULT$", "0"},
        {"$POPULATION$", "5"},
        {"$AVERAGE$", locale_->format_decimal(0.0f)},
        {"$FACTOR$", locale_->format_float(2.0f, 4)}},
       4},
      {14, "0", {{"$VALUE$", "25"}, {"$MAX$", "40"}, {"$COUNT$", "2"}}, 2},
      {15, "0", {{"$VALUE$", "12"}, {"$MAX$", "30"}}, 1},
      {16, "0", {{"$VALUE$", "7"}, {"$MAX$", "30"}, {"$PRESTIGE$", "12"}, {"$MAX_PRESTIGE$", "0"}}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    const std::unique_ptr<Z_Tooltip_Item> t = panel(row.type, row.argument);
    for (const auto& [key, value] : row.values) EXPECT_EQ(t->text_placeholders_[key], value) << key;
    EXPECT_EQ(line_count(*t), row.lines);
    EXPECT_TRUE(has_background(*t));
  }
  // A population panel of a class with houses reads their level factor.
  const std::unique_ptr<Z_Tooltip_Item> people = panel(13, "0");
  // 10 residents * 0.5 * weight 1 = 5.
  EXPECT_EQ(people->text_placeholders_["$RESULT$"], "5");
  EXPECT_EQ(people->text_placeholders_["$AVERAGE$"], locale_->format_decimal(0.5f));
}

TEST_F(Relation_Panels, an_argument_that_names_nothing_leaves_the_panel_empty) {
  mission_map();
  // The arguments are indexes past the end, a negative one, plain text, a number with a letter
  // behind it and an empty string. A lenient reading would take "1a" for city 1, so the whole text
  // has to be a number.
  for (const auto& [type, argument] : std::vector<std::pair<int, std::string>>{
           {12, "7"}, {13, "x"}, {14, "3"}, {15, "-1"}, {16, "1a"}, {16, ""}}) {
    const std::unique_ptr<Z_Tooltip_Item> t = panel(type, argument);
    EXPECT_TRUE(t->children_.empty()) << type << " " << argument;
  }
}
