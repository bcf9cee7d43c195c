// The shrine window's work on its shrine: stopping and restarting the jobs, and the route of the
// job it edits.
#include "buildings/shrine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "buildings/shrine_fixture.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "media/z_masque_var.h"
#include "data/z_stream_memory.h"
#include "core/geometry_test_util.h"
#include "hud/shrine_popup.h"
#include "media/z_item_scene.h"
#include "core/z_var.h"
#include "support/content_sources.h"

namespace {
class Shrines : public Shrine_Test {};
}  // namespace

// ---- The route's texts ----

// A job that needs a route says how one is set wherever the player meets it: the card's plus and
// minus buttons, its flag, its status and the alert over the building.
TEST(Route_Texts, the_buttons_flag_status_and_alert_say_how_a_route_is_set) {
  const struct {
    const char* key;
    std::vector<std::string> words;
  } rows[] = {
      {"tooltip_service_plus", {"click", "road"}},
      {"tooltip_service_minus", {"last point"}},
      {"tooltip_caravan_plus", {"click", "warehouses"}},
      {"tooltip_caravan_minus", {"last warehouse"}},
      {"tooltip_serv_route_flag_1", {"$SHOW$", "+", "road"}},
      {"tooltip_serv_route_flag_3", {"$MISSING$", "No route yet", "+", "road"}},
      {"tooltip_carav_route_flag_1", {"$SHOW$", "+", "warehouses"}},
      {"service_no_route", {"+", "road"}},
      {"alert_route_missing", {"No route yet", "+", "road"}},
  };
  for (const auto& row : rows) {
    const std::string text = vm_test::english_text(row.key);
    ASSERT_FALSE(text.empty()) << row.key;
    for (const std::string& word : row.words) EXPECT_NE(text.find(word), std::string::npos) << row.key << ": " << text;
  }
}

// ---- Stopping, statistics and layers ----

TEST_F(Shrines, stopping_releases_both_jobs_and_their_capacity_and_restarting_restores_them) {
  people(12);
  Shrine* s = shrine(at(1, 1));
  Hero* a = install(s, 0, digger_);
  Hero* b = install(s, 1, miller_);
  ASSERT_TRUE(a->working_ && b->working_);
  EXPECT_EQ(game().stats_max_production_[0], 9);
  EXPECT_EQ(game().stats_max_production_[1], 9);
  EXPECT_EQ(game().stats_max_consumption_[0], 9);
  EXPECT_EQ(game().employees_[0], 12);

  Shrine_Popup window(s);
  Z_Button_Action click;
  window.on_stop_button(click);
  EXPECT_FALSE(a->working_);
  EXPECT_FALSE(b->working_);
  EXPECT_EQ(game().employees_[0], 0);
  EXPECT_EQ(game().stats_max_production_[0], 0);
  EXPECT_EQ(game().stats_max_production_[1], 0);
  EXPECT_EQ(game().stats_max_consumption_[0], 0);
  EXPECT_NE(s->alert_stopped_, nullptr);
  EXPECT_EQ(window.slots_[0]->status_key(), catalogue::LT_hero_stopped);
  EXPECT_FALSE(s->can_store(0));

  window.on_stop_button(click);
  EXPECT_TRUE(a->working_);
  EXPECT_TRUE(b->working_);
  EXPECT_EQ(game().employees_[0], 12);
  EXPECT_EQ(game().stats_max_production_[0], 9);
  EXPECT_EQ(game().stats_max_production_[1], 9);
  EXPECT_EQ(game().stats_max_consumption_[0], 9);
  EXPECT_EQ(s->alert_stopped_, nullptr);
  EXPECT_EQ(s->hero(0), a);
  EXPECT_EQ(s->hero(1), b);
}

// ---- Alerts and marks ----

TEST_F(Shrines, a_road_removed_from_a_route_shows_the_changed_route_after_the_next_tick) {
  people(10);
  Shrine* s = shrine(at(1, 1));
  roads(at(1, 2), 2, 6);
  install(s, 0, priest_);
  Hero* priest = s->hero(0);
  map_->open_building_popup(s);
  auto* window = dynamic_cast<Shrine_Popup*>(map_->popup_);
  ASSERT_NE(window, nullptr);
  // The player's way: the plus button, then the same road tile picked twice.
  {
    Z_Dispatch_Scope scope;
    Z_Mouse_Record rec{0, 0, left_button_code, 0};
    window->slots_[0]->plus_button_->mouse_up(rec);
  }
  EXPECT_EQ(map_->tool_.type_, 4);
  window->refresh_route_highlight(at(5, 2));
  window->refresh_route_highlight(at(5, 2));
  EXPECT_EQ(priest->checkpoints_.size(), 1u);
  map_->set_tool(0, nullptr);
  map_->close_popup();
  EXPECT_TRUE(priest->route_up_to_date());
  EXPECT_EQ(s->alert_route_changed_, nullptr);
  unbuild(at(3, 2));
  EXPECT_EQ(s->alert_route_changed_, nullptr);
  tick();
  EXPECT_NE(s->alert_route_changed_, nullptr);
}
