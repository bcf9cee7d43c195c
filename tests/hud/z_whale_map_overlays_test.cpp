// A base mission started by the application's own command on the test run's display, driven by
// the window's own events: its opening notice pauses it until a click on the notice's button, the
// escape key opens and closes the escape menu, and the pause key shows and hides the pause mark.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sets/game_data.h"
#include "defs/a_tutorial.h"
#include "game/tile_scene.h"
#include "hud/hud_panel.h"
#include "hud/z_item_event.h"
#include "core/z_signals.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"
#include "support/gl_driver.h"
#include "support/test_home.h"
#include "support/test_whale.h"
#include "shell/whale_app_fixture.h"

namespace {
ALLEGRO_EVENT button_event(ALLEGRO_EVENT_TYPE type, Z_Point at, double time) {
  ALLEGRO_EVENT e{};
  e.type = type;
  e.mouse.x = at.x;
  e.mouse.y = at.y;
  e.mouse.button = 1;
  e.mouse.timestamp = time;
  return e;
}

class Map_Overlays : public Whale_App_Test {
 protected:
  void click(Z_Point at) {
    time_ += 1.0;
    window().handle_event(button_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, at, time_));
    window().handle_event(button_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, at, time_ + 0.05));
  }

  double time_ = 100.0;
};
}  // namespace

TEST_F(Map_Overlays, a_mission_opens_with_its_notice_and_answers_the_escape_and_pause_keys) {
  whale().queue_command("preview_map base::mission.vl.1 city");
  whale().process_commands();
  whale().switch_scene();
  // The loading screen lets the map up at its first frame.
  window().draw_frame();
  whale().switch_scene();
  Tile_Scene* map = tscene();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(window().get_scene(), map);

  // The first mission's own pages: the one of no trigger is shown, the others wait.
  std::vector<std::string> shown, waiting;
  for (const A_Tutorial* t : map->game_.shown_tutorials_) shown.push_back(t->name());
  for (const A_Tutorial* t : map->game_.waiting_tutorials_) waiting.push_back(t->name());
  EXPECT_EQ(shown, (std::vector<std::string>{"::tutorial.welcome"}));
  EXPECT_EQ(waiting, (std::vector<std::string>{"::tutorial.shrines", "::tutorial.storage"}));
  EXPECT_EQ(map->tutorial_rows_.size(), 1u);

  map->tick();
  ASSERT_EQ(map->floating_items_.size(), 1u);
  Z_Item_Event* notice = map->floating_items_[0];
  EXPECT_EQ(notice->type_, Z_Item_Event::intro);
  EXPECT_TRUE(map->game_.paused_);
  EXPECT_EQ(map->hud_pause_, nullptr);
  window().draw_frame();
  const int32_t day = map->game_.day_;
  map->tick();
  EXPECT_EQ(map->game_.day_, day) << "the notice holds the calendar";

  ASSERT_FALSE(notice->buttons_.empty());
  const Z_Bounds b = notice->buttons_[0]->bounds_;
  click({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  EXPECT_TRUE(map->floating_items_.empty());
  EXPECT_FALSE(map->game_.paused_);
  map->tick();
  EXPECT_EQ(map->game_.day_, day + 1);

  press(ALLEGRO_KEY_ESCAPE);
  ASSERT_NE(map->hud_esc_, nullptr);
  EXPECT_TRUE(map->game_.paused_);
  EXPECT_FALSE(window().hooks_.may_confine_mouse());
  window().draw_frame();
  press(ALLEGRO_KEY_ESCAPE);
  EXPECT_EQ(map->hud_esc_, nullptr);
  EXPECT_FALSE(map->game_.paused_);
  EXPECT_TRUE(window().hooks_.may_confine_mouse());

  const int pause_key = whale().signals_->keys_of(Signal::pause).first;
  ASSERT_GT(pause_key, 0);
  press(pause_key);
  EXPECT_TRUE(map->game_.paused_);
  EXPECT_NE(map->hud_pause_, nullptr);
  window().draw_frame();
  press(pause_key);
  EXPECT_FALSE(map->game_.paused_);
  EXPECT_EQ(map->hud_pause_, nullptr);
}
