// The bottom bar's remove key through the application's window and its event handling on a real
// display (Xvfb in the test run): it picks the demolish tool and a click removes a road. Skipped
// without a display.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "shell/map_input_display_fixture.h"

TEST_F(Map_Input_Display, the_remove_key_picks_the_demolish_tool_and_a_click_removes_a_road) {
  put(road_, origin());
  map_->center_on(grid_to_scene(origin()));
  int signal = static_cast<int>(Signal::menu_remove);
  map_->on_signal_up(signal);
  EXPECT_EQ(map_->tool_.type_, 2);
  mouse_ = screen_of(origin());
  send(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, mouse_, 1);
  timer();
  send(ALLEGRO_EVENT_MOUSE_BUTTON_UP, mouse_, 1);
  EXPECT_EQ(at(origin()), nullptr);
}
