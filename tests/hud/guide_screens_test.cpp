// The guide's pages that count what the map shows: the bar's presses, the opening notice and the
// adviser's pages.
#include <gtest/gtest.h>

#include <set>

#include "advisers/adviser.h"
#include "core/z_var.h"
#include "data/z_stream_memory.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "defs/a_guide.h"
#include "defs/a_mission.h"
#include "game/guide_manager.h"
#include "game/guide_map_fixture.h"
#include "game/map_input_fixture.h"
#include "hud/hud_top.h"
#include "hud/z_item_event.h"
#include "platform/platform_manager.h"

// Follows short guides and checks which player actions move Guide_Manager's step_ on, and after
// how many. Each test builds a guide from trigger names, starts it with follow, then acts on the
// map, the top bar, a notice or the adviser. step_ is the index of the current page, starting at
// 0, and an action counts only while the page waiting for it is current. The closing "continue"
// page keeps the last step checked on a real page.
TEST_F(Guide_Map, counting_triggers_advance_at_their_threshold) {
  struct Row {
    const char* trigger;
    std::function<void(Tile_Scene&)> act;
    // Acts that must leave the page where it is; the one after them turns it. With 59 for speed_e,
    // the 60th held signal is the one that counts.
    int acts_before;
  };
  const Row rows[] = {
      {"speed_keys",
       [](Tile_Scene& s) {
         int id = static_cast<int>(Signal::speed_up);
         s.on_signal_up(id);
       },
       1},
      {"pause", [](Tile_Scene& s) { s.game_.set_paused(!s.game_.paused_); }, 1},
      {"zoom_mouse",
       [](Tile_Scene& s) {
         const float step = static_cast<float>(v_zoom_speed.float_value());
         // The direction turns around at a zoom of 1, so repeated acts swing about it and do not
         // run on towards a limit.
         s.zoom_at_mouse(s.zoom_ > 1.0f ? -step : step, 0);
       },
       1},
      {"info_layer", [](Tile_Scene& s) { s.set_info_layer(0); }, 0},
      {"speed_buttons",
       [](Tile_Scene& s) {
         Z_Button_Action up;
         up.value = 1;
         s.hud_top_->on_speed_button(up);
       },
       1},
      {"speed_e",
       [](Tile_Scene& s) {
         int id = static_cast<int>(Signal::speed_up_hold);
         s.on_signal_held(id);
       },
       59},
  };
  for (const Row& row : rows) {
    // A new guide for each row starts again at step 0.
    Guide_Manager& m = follow(guide({row.trigger, "continue"}));
    for (int i = 0; i < row.acts_before; ++i) row.act(*map_);
    EXPECT_EQ(m.step_, 0) << row.trigger;
    row.act(*map_);
    EXPECT_EQ(m.step_, 1) << row.trigger;
    // Takes back the layer chosen by the info_layer row before the next row starts.
    map_->set_info_layer(-1);
  }
}

TEST_F(Guide_Map, the_opening_notice_and_the_adviser_pages_advance_their_pages) {
  // Closing the mission's opening notice shows the guide's window and moves past its page quietly.
  Guide_Manager& m = follow(guide({"intro_event", "open_map", "open_tutorial", "continue"}));
  ASSERT_EQ(map_->guide_item_, nullptr);
  A_Event* intro = add<A_Event>("base::intro");
  intro->buttons_ = {"ok"};
  Z_Item_Event* notice = map_->add_floating_item(intro, 4, nullptr);
  // Counted after the notice is open, so only sounds from closing it could make a difference.
  const int sounds = sounds_;
  notice->on_button(0);
  EXPECT_EQ(m.step_, 1);
  EXPECT_NE(map_->guide_item_, nullptr);
  EXPECT_EQ(sounds_, sounds) << "no guide sound for the notice's page";
  // An adviser page of another kind does not count; the page's own does.
  map_->adviser_->show_tab(Adviser::tab_stats);
  EXPECT_EQ(m.step_, 1);
  map_->adviser_->show_tab(Adviser::tab_trade);
  EXPECT_EQ(m.step_, 2);
  map_->adviser_->show_tab(Adviser::tab_tutorial);
  EXPECT_EQ(m.step_, 3) << "a page built by the tab's button opens twice but steps once";
}

TEST_F(Guide_Map, the_city_and_statistics_pages_advance_the_pages_that_wait_for_them) {
  Guide_Manager& m = follow(guide({"open_city", "open_stats", "continue"}));
  map_->adviser_->show_tab(Adviser::tab_stats);
  // The early visit is not remembered either: the statistics page has to be shown again below,
  // once its own page is current.
  EXPECT_EQ(m.step_, 0) << "the statistics page is not the city's";
  map_->adviser_->show_tab(Adviser::tab_city);
  EXPECT_EQ(m.step_, 1);
  map_->adviser_->show_tab(Adviser::tab_stats);
  EXPECT_EQ(m.step_, 2);
}
