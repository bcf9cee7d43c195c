// The map's input through the application's window and its event handling on a real display (Xvfb
// in the test run): a left drag builds roads, and a middle drag scrolls by the hand's movement while
// the pointer warp that follows adds nothing. Skipped without a display.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "map_input_display_fixture.h"

TEST_F(Map_Input_Display, a_left_drag_with_a_chosen_road_builds_the_planned_bend) {
  map_->set_tool(1, road_);
  map_->center_on(grid_to_scene(origin()));
  mouse_ = screen_of(at_ij(0, 0));
  send(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, mouse_, 1);
  timer();
  drag_to(at_ij(0, 1));
  drag_to(at_ij(0, 2));
  drag_to(at_ij(2, 2));
  send(ALLEGRO_EVENT_MOUSE_BUTTON_UP, mouse_, 1);
  for (Z_Point ij : {Z_Point{0, 0}, Z_Point{0, 1}, Z_Point{0, 2}, Z_Point{1, 2}, Z_Point{2, 2}})
    EXPECT_EQ(at(at_ij(ij.x, ij.y))->get_atom(), road_) << ij.x << " " << ij.y;
  EXPECT_EQ(at(at_ij(1, 0)), nullptr);
}

TEST_F(Map_Input_Display, a_middle_drag_scrolls_by_the_hand_and_the_warp_adds_nothing) {
  map_->offset_ = {1500, 1200};
  al_set_mouse_xy(display_, 600, 450);
  pump();
  const Z_Point start = map_->offset_;
  send(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, {600, 450}, 3);
  send(ALLEGRO_EVENT_MOUSE_AXES, {640, 430}, 0, {40, -20});
  EXPECT_EQ(map_->offset_, (start + Z_Point{-40, 20}));
  pump();
  EXPECT_EQ(map_->offset_, (start + Z_Point{-40, 20})) << "the warp to (620, 440) came back as motion";
  send(ALLEGRO_EVENT_MOUSE_BUTTON_UP, {620, 440}, 3);
}
