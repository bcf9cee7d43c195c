// The game-event panel over a map of hand-made cities: the placeholders each kind fills, its place
// on screens of every height, the request's answer button following the stock, the actions of the
// other kinds, the checks on missing data, and the pause it holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "advisers/adviser.h"
#include "advisers/adviser_map.h"
#include "core/geometry_test_util.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_signals.h"
#include "defs/a_city.h"
#include "defs/a_event.h"
#include "defs/a_mission.h"
#include "defs/a_request.h"
#include "game/city.h"
#include "game/city_trade_fixture.h"
#include "game/game.h"
#include "hud/z_item_event.h"
#include "media/z_item_button.h"
#include "shell/map_whale_fixture.h"
#include "shell/z_whale.h"

namespace {
// Opens event panels on the map that mission_map() builds and checks what they show and what their
// buttons do to the game, the map and the adviser. The open helper writes its labels to the shared
// news_ event before it adds the panel, so each call replaces the labels of the last one. Where a
// request must really exist, ask stores it with a city and returns the notice, which the test
// keeps in a local variable and passes by address. The tests then press buttons through on_button,
// run a tick where new stock has to be noticed, and read the fields back.
class Event_Panel : public City_Trade_Fixture {
 protected:
  Z_Item_Event* open(int type, const void* data, std::vector<std::string> labels = {"one", "two"}) {
    news_->buttons_ = std::move(labels);
    return map_->add_floating_item(news_, type, data);
  }
  // A request of the hill city for wheat, with its panel's data.
  Request_Notice ask(int32_t amount) {
    // Needs mission_map() first, since it reaches the city through map_. The notice's 1 is this
    // city's index, and both records carry the same amount, so the panel and the city agree on
    // what is asked.
    City& hill = map_->game_.city(1);
    hill.requests_map_[0] = {ask_, 0, amount, 30};
    return Request_Notice{ask_, 0, 1, 0, amount};
  }
};
using Event_Panel_App = With_Whale<Event_Panel>;
}  // namespace

TEST_F(Event_Panel, each_kind_fills_only_its_placeholders_once) {
  Game& game = mission_map();
  const Request_Notice notice{ask_, 0, 1, 0, 1234};
  struct Case {
    const char* name;
    int type;
    // What this points to depends on the type: a Request_Notice for a request, a City for
    // prestige_reached and request_failed, null for the kinds that fill nothing.
    const void* data;
    std::string text;
    std::string shown;
  };
  // A placeholder is replaced at its first place only, so the second $CITY$ has to survive.
  const std::vector<Case> cases{
      {"a request fills all three", Z_Item_Event::request, &notice, "$CITY$: $AMOUNT$ $GOODS$",
       "hill_name: 1234 wheat_name"},
      {"the second city stays", Z_Item_Event::prestige_reached, &game.city(0), "$CITY$ and $CITY$",
       "harbour_name and $CITY$"},
      {"a failed request names only the city", Z_Item_Event::request_failed, &game.city(2), "$CITY$ $AMOUNT$ $GOODS$",
       "isle_name $AMOUNT$ $GOODS$"},
      {"a demand fills nothing", Z_Item_Event::demand, nullptr, "$CITY$ $AMOUNT$", "$CITY$ $AMOUNT$"},
      {"money fills nothing", Z_Item_Event::money, nullptr, "$AMOUNT$ coins", "$AMOUNT$ coins"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Z_Item_Event::fill_text(c.text, c.type, c.data), c.shown);
  }
  news_->title_ = "$CITY$ calls";
  news_->text_ = "$CITY$";
  Z_Item_Event* panel = open(Z_Item_Event::prestige_reached, &game.city(0));
  EXPECT_EQ(panel->text_, "harbour_name");
  EXPECT_EQ(news_->title_, "$CITY$ calls") << "titles are shown as written";
}

TEST_F(Event_Panel, the_panel_stands_lower_on_taller_screens) {
  // The heights sit on both sides of two steps: 899 to 900 jumps from 120 to 250, and 1049 to 1050
  // from 250 to 295. Between 900 and 1049 both ends give 250, while 1050 to 1080 adds 15 for 30
  // more rows.
  const std::vector<std::pair<int, int>> tops{{1080, 310}, {899, 120}, {900, 250}, {1049, 250}, {1050, 295}};
  for (const auto& [height, top] : tops) EXPECT_EQ(Z_Item_Event::top_for({1920, height}), top) << height;
}

TEST_F(Event_Panel, the_answer_button_follows_the_stock_and_an_inactive_click_keeps_the_pause) {
  Game& game = mission_map();
  Counted_Store& s = store();
  // Nothing has been put in the store yet, so the panel opens with none of the 6 wheat asked for.
  const Request_Notice notice = ask(6);
  Z_Item_Event* panel = open(Z_Item_Event::request, &notice, {"Send $AMOUNT$", "Show"});
  ASSERT_NE(panel->request_button_, nullptr);
  EXPECT_EQ(panel->request_button_->current_key(), Z_Item_Event::key_inactive) << "a label without goods, inactive";
  panel->on_button(0);
  EXPECT_EQ(map_->floating_items_.size(), 1u);
  EXPECT_TRUE(game.paused_);

  // Exactly the amount asked is enough; the tick lets the open panel notice it.
  s.put(0, 6);
  map_->tick();
  ASSERT_NE(panel->request_button_, nullptr);
  EXPECT_EQ(panel->request_button_->current_key(), Z_Item_Event::key_active);
  // A start of 35 is close enough to the ceiling for this single answer to reach it.
  game.city(1).request_mood_ = 35.0f;
  panel->on_button(0);
  EXPECT_TRUE(game.city(1).requests_map_.empty());
  EXPECT_EQ(game.city(1).request_mood_, 40.0f) << "at most 40";
  EXPECT_EQ(s.stock_[0], 0);
  EXPECT_TRUE(map_->floating_items_.empty());
  EXPECT_FALSE(game.paused_);
}

TEST_F(Event_Panel, goods_gone_before_the_click_turn_the_button_inactive_instead) {
  Game& game = mission_map();
  Counted_Store& s = store();
  s.put(0, 6);
  const Request_Notice notice = ask(6);
  Z_Item_Event* panel = open(Z_Item_Event::request, &notice, {"Send $AMOUNT$", "Show"});
  EXPECT_TRUE(panel->can_fulfil_);
  // The stock is held both in the store and in the game's total, so both are emptied. No tick
  // follows, which leaves can_fulfil_ true from the opening: on_button itself has to look at the
  // stock again, keep the panel open and leave the request in place.
  s.stock_[0] = 0;
  game.warehouses_goods_[0] = 0;
  panel->on_button(0);
  EXPECT_EQ(map_->floating_items_.size(), 1u);
  EXPECT_FALSE(panel->can_fulfil_);
  EXPECT_EQ(game.city(1).requests_map_.size(), 1u);
}

TEST_F(Event_Panel, the_adviser_buttons_open_the_trade_maps_views) {
  Game& game = mission_map();
  const Request_Notice notice = ask(6);
  struct Case {
    const char* name;
    int type;
    const void* data;
    int button;
    int view;
    // -1 marks a view that belongs to no single city, and the city check is then skipped.
    int city;
  };
  const std::vector<Case> cases{
      {"a request's second button", Z_Item_Event::request, &notice, 1, Adviser_Map::view_requests, -1},
      {"a demand", Z_Item_Event::demand, nullptr, 0, Adviser_Map::view_demands, -1},
      {"a city's prestige", Z_Item_Event::prestige_reached, &game.city(2), 0, Adviser_Map::view_city, 2},
  };
  // Looked up anew on each call, so a page put into the tab by a button press is seen.
  const auto page = [this] { return static_cast<Adviser_Map*>(map_->adviser_->tabs_[Adviser::tab_trade]); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves the trade tab, so each case has to switch to it by its own press and cannot pass on
    // the last one's result.
    map_->adviser_->active_tab_ = Adviser::tab_city;
    open(c.type, c.data)->on_button(c.button);
    EXPECT_EQ(map_->adviser_->active_tab_, Adviser::tab_trade);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->view_, c.view);
    if (c.city >= 0) EXPECT_EQ(page()->shown_city_, c.city);
    EXPECT_TRUE(map_->floating_items_.empty());
  }
  // A city outside the list opens no trade view: the page stays as it was.
  City stray(7, isle_);
  // The last case left the page on view_city, so both the page's address and its view can be
  // compared after the press.
  const Adviser_Map* before = page();
  open(Z_Item_Event::prestige_reached, &stray)->on_button(0);
  EXPECT_EQ(page(), before);
  EXPECT_EQ(page()->view_, Adviser_Map::view_city);
}

TEST_F(Event_Panel, a_houses_notice_moves_the_view_to_it_only_with_the_second_button) {
  mission_map();
  for (const int type : {Z_Item_Event::leaving_residents, Z_Item_Event::no_path_residents}) {
    SCOPED_TRACE(type);
    const Z_Point tile{9, 9};
    map_->center_on(grid_to_scene(tile));
    // Centring by hand records the offset the second button must produce. The view then goes back
    // to tile 0,0, and the two offsets must differ or the checks below would prove nothing.
    const Z_Point there = map_->offset_;
    map_->center_on(grid_to_scene({0, 0}));
    const Z_Point start = map_->offset_;
    ASSERT_NE(start, there);
    open(type, &tile)->on_button(0);
    EXPECT_EQ(map_->offset_, start);
    open(type, &tile)->on_button(1);
    EXPECT_EQ(map_->offset_, there);
  }
}

TEST_F(Event_Panel, kinds_that_need_data_fail_without_it) {
  mission_map();
  for (const int type : {Z_Item_Event::leaving_residents, Z_Item_Event::no_path_residents, Z_Item_Event::request,
                         Z_Item_Event::request_failed, Z_Item_Event::prestige_reached}) {
    EXPECT_EQ(failed_check_code([&] { Z_Item_Event panel({1920, 1080}, news_, type, nullptr); }), "data") << type;
  }
  // This kind accepts null data but has no request button, so refresh fails on the button instead.
  Z_Item_Event plain({1920, 1080}, news_, Z_Item_Event::first_residents, nullptr);
  EXPECT_EQ(failed_check_code([&] { plain.refresh(); }), "request_button_");
}

TEST_F(Event_Panel, a_panel_without_buttons_stays_and_the_pause_key_still_lifts_its_pause) {
  Game& game = mission_map();
  open(Z_Item_Event::first_residents, nullptr, {});
  EXPECT_TRUE(game.paused_);
  EXPECT_EQ(map_->hud_pause_, nullptr) << "no pause mark under a panel";
  int id = static_cast<int>(Signal::pause);
  // The signal lifts the pause while the panel stays open, so the pause does not depend on the
  // panel being closed.
  map_->on_signal_up(id);
  EXPECT_FALSE(game.paused_);
  EXPECT_EQ(map_->floating_items_.size(), 1u);
}

TEST_F(Event_Panel_App, every_button_of_a_failed_demand_leaves_the_map) {
  mission_map();
  struct Case {
    int button;
    int32_t request;
  };
  for (const Case& c : {Case{0, code_mission}, Case{1, code_main_menu}, Case{2, code_main_menu}}) {
    SCOPED_TRACE(c.button);
    // Cleared for each case: buttons 1 and 2 expect the same request, and a value left by the
    // first would hide a dead second one.
    whale_->request_ = code_none;
    Z_Item_Event* panel = open(Z_Item_Event::demand_failed, nullptr, {"again", "menu", "third"});
    panel->on_button(c.button);
    EXPECT_EQ(whale_->request_, c.request);
    if (c.request == code_mission) EXPECT_EQ(whale_->request_atom_, mission_);
    EXPECT_TRUE(map_->input_blocked_);
  }
}
