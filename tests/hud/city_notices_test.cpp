// The cities' trade, requests and demands as the map shows them: their notices with the answer
// buttons and the pause each notice holds until it is closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "buildings/warehouse.h"
#include "catalogues/a_locale.h"
#include "defs/a_build_all.h"
#include "defs/a_city.h"
#include "defs/a_demand.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "defs/a_map.h"
#include "defs/a_mission.h"
#include "defs/a_prestige.h"
#include "defs/a_request.h"
#include "defs/a_resident.h"
#include "game/city_trade_fixture.h"
#include "game/game.h"
#include "hud/ui_message.h"
#include "hud/z_item_event.h"
#include "media/z_scene.h"

namespace {

// Adds one helper to the shared fixture so that a test can compare all open notices with a plain
// list of numbers. In these tests 6 is a new request, 7 a lapsed one, 8 a new demand, 9 a failed
// one and 10 a city's prestige.
class City_Trade : public City_Trade_Fixture {
 protected:
  // The kinds of the notices opened so far, in order.
  std::vector<int> notices() const {
    // Reads the floating items as they stand, so a notice that has been closed drops out of the
    // list.
    std::vector<int> kinds;
    for (Z_Ui_Item_With_Update* item : map_->floating_items_) kinds.push_back(as_event(item)->type_);
    return kinds;
  }
};

}  // namespace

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
  // Two updates give one notice: the harbour is marked as reached, while the hill, at its
  // threshold but without an event, stays unmarked and shows nothing.
  EXPECT_EQ(notices(), (std::vector<int>{10}));
  EXPECT_EQ(as_event(map_->floating_items_[0])->data_, &game.city(0));
  EXPECT_TRUE(game.city(0).prestige_reached_);
  EXPECT_FALSE(game.city(1).prestige_reached_);
  // Because the hill was left unmarked, an event supplied later still brings its announcement.
  hill_->prestige_reached_event_ = lapse_;
  // The notice paused the game; the player plays on with it open.
  game.set_paused(false);
  game.update();
  EXPECT_EQ(notices(), (std::vector<int>{10, 10}));
  // The isle has an event but misses its threshold of 1000, so it stays unmarked.
  EXPECT_FALSE(game.city(2).prestige_reached_);
}

// ---- Requests ----

TEST_F(City_Trade, a_new_request_shows_its_notice_and_logs_the_records_text_names) {
  Game& game = mission_map();
  game.city(1).opened_ = true;
  game.year_ = 7;
  request_due(game);
  // Discards what was logged during set-up, so the comparison below sees only the line from
  // update_requests.
  lines();
  game.update_requests();
  EXPECT_EQ(lines(), Lines{"Request added. City: hill_name, goods: wheat_name, limit: 2"});
  ASSERT_EQ(notices(), (std::vector<int>{6}));
  // What data_ points to depends on the notice's kind: a Request_Notice for kind 6, but the City
  // itself for kinds 7 and 10. The cast must match the kind.
  const auto* data = static_cast<const Request_Notice*>(as_event(map_->floating_items_[0])->data_);
  EXPECT_EQ(data->request_, ask_);
  EXPECT_EQ(data->request_id_, 0);
  EXPECT_EQ(data->city_, 1);
  // The limit of 2 in the logged line counts from the current year: 7 + 2 = 9.
  EXPECT_EQ(game.city(1).requests_map_.at(0).end_year_, 9);
}

TEST_F(City_Trade, a_request_stays_open_through_its_last_year_and_its_lapse_costs_mood) {
  Game& game = mission_map();
  City& city = game.city(0);
  // The values after the record are the goods index, the amount and the last year.
  city.requests_map_[0] = {ask_, 0, 5, 22};
  city.requests_map_[1] = {ask_, 0, 5, 22};
  city.requests_map_[2] = {ask_, 0, 5, 30};
  city.request_mood_ = 25.0f;
  game.year_ = 22;
  city.expire_requests();
  // In year 22 a request ending in 22 is still open; it lapses only once the year is past its end.
  EXPECT_EQ(city.requests_map_.size(), 3u);
  game.year_ = 23;
  city.expire_requests();
  EXPECT_EQ(city.requests_map_.size(), 1u);
  // The two lapses together cost 20: 25 - 20 = 5. The request ending in 30 is untouched.
  EXPECT_EQ(city.request_mood_, 5.0f);
  EXPECT_EQ(notices(), (std::vector<int>{7, 7}));
  EXPECT_EQ(as_event(map_->floating_items_[0])->data_, &city);
  city.requests_map_[3] = {ask_, 0, 5, 22};
  city.expire_requests();
  // A further lapse at mood 5 stops at zero instead of going negative.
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
  Z_Item_Event* notice = as_event(map_->floating_items_[0]);
  EXPECT_EQ(notice->request_city_, 1);
  EXPECT_EQ(notice->request_id_, 0);
  const int32_t amount = game.city(1).requests_map_.at(0).amount_;
  EXPECT_FALSE(notice->can_fulfil_);

  // Too little in the warehouses: the answer does nothing and the notice stays.
  s.put(0, amount - 1);
  // can_fulfil_ is refreshed by the notice's update, not by the change in stock, so each put needs
  // an update before the flag is checked.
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
  // The stock was amount - 1 + 3, so handing over the amount leaves 2, both in the store and in
  // the game's total over the warehouses.
  EXPECT_EQ(s.stock_[0], 2);
  EXPECT_EQ(game.warehouses_goods_[0], 2);
  // An answered request raises the mood by 10, capped at 40.
  EXPECT_EQ(game.city(1).request_mood_, std::min(mood + 10.0f, 40.0f));
  EXPECT_TRUE(notices().empty());
}

TEST_F(City_Trade, a_request_answered_elsewhere_leaves_the_button_as_it_was_and_its_click_only_closes) {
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
  Z_Item_Event* notice = as_event(map_->floating_items_[0]);
  // The stock was there before the notice opened, so the button is active without a first update.
  EXPECT_TRUE(notice->can_fulfil_);
  // Answers the request behind the notice's back; the notice still holds the id of a request that
  // is gone.
  game.city(2).fulfil_request(notice->request_id_);
  // Stock and mood are taken after that delivery, so a second one caused by the click would show
  // as a difference.
  const int32_t left = s.stock_[0];
  const float mood = game.city(2).request_mood_;
  notice->update();
  EXPECT_TRUE(notice->can_fulfil_);
  ASSERT_NE(notice->request_button_, nullptr);
  EXPECT_EQ(notice->request_button_->current_key(), Z_Item_Event::key_active);
  notice->on_button(0);
  EXPECT_EQ(s.stock_[0], left);
  EXPECT_EQ(game.city(2).request_mood_, mood);
  EXPECT_TRUE(notices().empty());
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
    // Notices pile up over the years, so only those added by this year's update are read. A year
    // without any gets no entry in the map.
    for (size_t i = before; i < map_->floating_items_.size(); ++i)
      shown[year].push_back(as_event(map_->floating_items_[i])->type_);
    // A failed demand is not removed: it is still held in years 5 and 6, after its end in year 4.
    EXPECT_EQ(game.demands_.count(0), year >= 2 ? 1u : 0u) << year;
  }
  EXPECT_EQ(shown, (std::map<int32_t, std::vector<int>>{{2, {8}}, {5, {9}}}));
  EXPECT_EQ(game.demands_.at(0).end_year_, 4);

  Counted_Store& s = store();
  s.put(0, 10);
  // The failed demand can still be met: it takes 6 of the 10 in stock, leaves 4 and is then
  // erased.
  game.fulfil_demand(0);
  EXPECT_TRUE(game.demands_.empty());
  EXPECT_EQ(s.stock_[0], 4);
}

TEST_F(City_Trade, a_demand_and_a_request_running_out_are_told_ahead_at_their_last_year_and_months) {
  Game& game = mission_map();
  A_Locale texts(&game_data_->atom_system_, "english", AT_locale);
  texts.dynamic_texts_ = {{"notice.demand_last_year", "Last year: $AMOUNT$ $GOODS$"},
                          {"notice.demand_months_left", "$MONTHS$ months: $AMOUNT$ $GOODS$"},
                          {"notice.request_months_left", "$MONTHS$ months: $CITY$ $AMOUNT$ $GOODS$"}};
  game_data_->locale_ = &texts;
  mission_->demands_ = {need_};
  game.start_year_ = 0;
  game.city(0).requests_map_[0] = {ask_, 1, 5, 5};
  // The lines shown, per year and month (12: the year change), in order.
  std::vector<std::string> shown;
  auto read_new = [&](size_t from) {
    for (size_t i = from; i < map_->messages_.size(); ++i)
      shown.push_back(static_cast<Ui_Message*>(map_->messages_[i].first)->text_);
  };
  for (int32_t year = 1; year <= 5; ++year) {
    // Messages are only appended here, since no map update runs to drop expired ones, so the old
    // size marks where the new lines begin.
    size_t before = map_->messages_.size();
    game.year_ = year;
    game.new_year();
    read_new(before);
    for (int32_t month = 1; month < 12; ++month) {
      before = map_->messages_.size();
      game.new_month(month - 1, month);
      read_new(before);
    }
  }
  // The locale is a local object, so the shared game data must let go of it before the test ends.
  game_data_->locale_ = nullptr;
  // The demand runs from year 2 to 4; the request ends with year 5, after the demand failed.
  EXPECT_EQ(shown, (std::vector<std::string>{"Last year: 6 wheat_name", "3 months: 6 wheat_name",
                                             "3 months: harbour_name 5 fish_name"}));
  // A warning stays on the screen longer than a plain line.
  ASSERT_FALSE(map_->messages_.empty());
  const auto* last = static_cast<Ui_Message*>(map_->messages_.back().first);
  // Compares the time still left, which can only be less than the full lifetime given.
  EXPECT_GT(last->expire_time_ - ui_now(), Ui_Message::line_lifetime);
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
  // A delay of zero does not mean at once: no demand appears in any of the ten years.
  EXPECT_TRUE(game.demands_.empty());
  EXPECT_TRUE(map_->floating_items_.empty());
}

// ---- Clone ----

TEST_F(City_Trade, a_clone_keeps_in_step_across_year_changes_with_requests_and_demands) {
  Game& game = mission_map();
  mission_->requests_ = {ask_};
  mission_->demands_ = {need_};
  // Short intervals make requests and demands come up within the few years that the ticks below
  // cover.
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
    // Needed before every tick, as a notice opened in the last one may have paused the game and
    // the years would stop advancing.
    game.set_paused(false);
    map_->tick();
  }
  EXPECT_EQ(game.year_, 3);
  EXPECT_EQ(map_->clone_frames_, 10000);
  EXPECT_EQ(game.demands_.count(0), 1u);
  size_t requests = 0;
  for (Z_Ui_Item_With_Update* item : map_->floating_items_) requests += as_event(item)->type_ == 6 ? 1 : 0;
  // Makes sure that requests really came up during the run, or staying in step would prove little.
  EXPECT_GE(requests, 1u);
  // The lines up to the cloning were taken above, so this checks only what the ticks logged.
  for (const std::string& line : lines()) EXPECT_EQ(line.find("TE:"), std::string::npos) << line;
}
