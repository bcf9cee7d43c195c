// The map's input: right, middle and left clicks, the middle-button drag, the wheel and the bound
// signals, with a pointer the test moves and no display.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/map_input_fixture.h"
#include "core/z_var.h"

namespace {
using Map_Input = Map_Input_Test;
}  // namespace

TEST_F(Map_Input, a_middle_click_turns_the_tool_and_a_middle_drag_does_not) {
  map_->set_tool(1, road_);
  move_to(origin());
  const Z_Point p = mouse_;
  press(230);
  release(230);
  EXPECT_EQ(map_->tool_.rotation_, 1);

  press(230);
  move_to(at_ij(1, 0));
  release(230);
  EXPECT_EQ(map_->tool_.rotation_, 1) << "released after a drag";

  move_to(origin());
  press(230);
  move_to(at_ij(2, 0));
  press(228);
  mouse_ = p;
  release(230);
  EXPECT_EQ(map_->tool_.rotation_, 2) << "a left press in between does not move the middle press";

  press(230);
  move_to(at_ij(2, 0));
  press(228);
  release(230);
  EXPECT_EQ(map_->tool_.rotation_, 2) << "released at the left press";
}

TEST_F(Map_Input, a_middle_drag_scrolls_by_the_hand_and_the_pointer_travels_half) {
  end_map();
  new_map({60, 120});
  map_->offset_ = {400, 400};
  mouse_ = {600, 500};
  window().button(true, mouse_, 0.0, 3);
  Z_Mouse_Record rec{610, 493, 10, -7};
  map_->on_mouse_move(rec);
  EXPECT_EQ(map_->offset_, (Z_Point{390, 407}));
  // Halves are cut toward zero: -7 / 2 is -3.
  EXPECT_EQ(warps_, (std::vector<Z_Point>{{605, 496}}));
  window().button(false, mouse_, 0.1, 3);
  Z_Mouse_Record after{620, 493, 10, 0};
  map_->on_mouse_move(after);
  EXPECT_EQ(map_->offset_, (Z_Point{390, 407})) << "no drag without the button";
}

TEST_F(Map_Input, fast_forward_holds_only_between_press_and_release) {
  map_->tick_counter_ = 7;
  signal_down(Signal::speed_up_hold);
  EXPECT_EQ(map_->speed_factor_, v_ewarp.float_value());
  EXPECT_EQ(map_->tick_counter_, -1);
  map_->tick_counter_ = 7;
  signal_up(Signal::speed_up_hold);
  EXPECT_EQ(map_->speed_factor_, 1.0f);
  EXPECT_EQ(map_->tick_counter_, -1);
}

TEST_F(Map_Input, blocked_input_obeys_no_signal) {
  map_->set_tool(1, road_);
  map_->input_blocked_ = true;
  map_->speed_level_ = 1;
  signal_down(Signal::speed_up_hold);
  signal_up(Signal::speed_up);
  signal_up(Signal::esc);
  signal_up(Signal::menu_remove);
  EXPECT_EQ(map_->speed_factor_, 1.0f);
  EXPECT_EQ(map_->speed_level_, 1);
  EXPECT_EQ(map_->tool_.type_, 1);
}

TEST_F(Map_Input, quick_saves_and_loads_do_nothing_in_the_editor) {
  lines();
  signal_up(Signal::quicksave);
  signal_up(Signal::quickload);
  EXPECT_TRUE(lines().empty());
}

TEST_F(Map_Input, the_wheel_zooms_only_when_it_turned) {
  move_to(origin());
  Z_Mouse_Record still{mouse_.x, mouse_.y, 0, 0};
  map_->on_mouse_wheel(still);
  EXPECT_EQ(map_->zoom_, 1.0f);
  Z_Mouse_Record toward{mouse_.x, mouse_.y, -1, 0};
  map_->on_mouse_wheel(toward);
  EXPECT_GT(map_->zoom_, 1.0f);
}

TEST_F(Map_Input, a_left_drag_with_a_road_builds_the_planned_bend) {
  map_->set_tool(1, road_);
  hold_left(at_ij(0, 0));
  hold_left(at_ij(1, 0));
  hold_left(at_ij(2, 0));
  move_to(at_ij(3, 2));
  release(228);
  for (Z_Point ij : {Z_Point{0, 0}, Z_Point{1, 0}, Z_Point{2, 0}, Z_Point{3, 0}, Z_Point{3, 1}, Z_Point{3, 2}})
    EXPECT_NE(at(at_ij(ij.x, ij.y)), nullptr) << ij.x << " " << ij.y;
  EXPECT_EQ(at(at_ij(0, 1)), nullptr);
}

TEST_F(Map_Input, a_drag_released_off_the_map_builds_nothing_and_leaves_no_plan_behind) {
  map_->set_tool(1, road_);
  hold_left(at_ij(0, 0));
  hold_left(at_ij(1, 0));
  move_to(at_ij(3, 0));
  mouse_ = map_->scene_to_screen({-5000, -5000});
  release(228);
  EXPECT_TRUE(map_->planned_.empty());
  hold_left(at_ij(0, 4));
  release(228);
  EXPECT_EQ(at(at_ij(0, 0)), nullptr);
  EXPECT_EQ(at(at_ij(3, 0)), nullptr);
  EXPECT_NE(at(at_ij(0, 4)), nullptr);
}

// A drag whose button comes up over the bars ends there as one released off the map does; a right
// click ends a drag, over the bars or on the map, as the escape key does. Either way nothing is
// built and no plan follows the pointer afterwards.
TEST_F(Map_Input, a_drag_ended_over_the_bars_or_by_a_right_click_builds_nothing) {
  // A bar at the screen's top left that takes every button.
  struct Bar : Z_Ui_Item {
    Bar() : Z_Ui_Item({0, 0}) {}
    bool mouse_down(Z_Mouse_Record&) override { return true; }
    bool mouse_up(Z_Mouse_Record&) override { return true; }
    bool mouse_held(Z_Mouse_Record&) override { return true; }
  };
  Z_Ui_Item* bar = map_->add_ui_item(std::make_unique<Bar>());
  bar->bounds_ = {0, 0, 200, 100};
  struct Case {
    const char* what;
    int button;
    bool over_bar;
    int32_t tool_after;
  };
  const Case cases[] = {{"a left release over the bar", 228, true, 1},
                        {"a right click over the bar", 229, true, 0},
                        {"a right click on the map", 229, false, 0}};
  int32_t apart = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map_->set_tool(1, road_);
    const Z_Point first = at_ij(0, apart), second = at_ij(1, apart);
    apart += 3;
    hold_left(first);
    hold_left(second);
    if (c.over_bar) {
      mouse_ = {50, 50};
    } else {
      move_to(at_ij(2, apart - 3));
    }
    if (c.button != 228) press(c.button);
    release(c.button);
    EXPECT_TRUE(map_->planned_.empty());
    EXPECT_EQ(map_->tool_.type_, c.tool_after);
    move_to(at_ij(3, apart - 3));
    EXPECT_TRUE(map_->planned_.empty()) << "no plan follows the pointer";
    if (c.button != 228) release(228);
    EXPECT_EQ(at(first), nullptr);
    EXPECT_EQ(at(second), nullptr);
  }
  map_->remove_ui_item(bar);
}

// On a busy machine a quick click's press and release can both be handled before the window's next
// tick, which reports the held button: the release then acts once as the held button would have. A
// press that an interface item took is not the map's, though its release comes to the map.
TEST_F(Map_Input, a_quick_click_with_no_held_report_still_builds_and_removes) {
  // An item over the clicked point that takes the left press and lets the release through.
  struct Press_Taker : Z_Ui_Item {
    Press_Taker() : Z_Ui_Item({0, 0}) {}
    bool mouse_down(Z_Mouse_Record&) override { return true; }
  };
  Z_Ui_Item* taker = map_->add_ui_item(std::make_unique<Press_Taker>());
  struct Case {
    const char* what;
    int32_t tool;       // 1 builds, 2 removes
    bool hut;           // the building tool holds a hut, else a road
    bool road_first;    // a road stands on the tile before the click
    bool on_interface;  // the press was taken by the interface, not the map
    bool built_after;   // a building stands on the tile after the click
  };
  const Case cases[] = {{"a hut", 1, true, false, false, true},
                        {"a road", 1, false, false, false, true},
                        {"the removal of a road", 2, false, true, false, false},
                        {"a hut whose press the interface took", 1, true, false, true, false},
                        {"a road whose press the interface took", 1, false, false, true, false},
                        {"a removal whose press the interface took", 2, false, true, true, true}};
  int32_t apart = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Z_Point tile = at_ij(0, apart);
    apart += 3;
    if (c.road_first) put(road_, tile);
    map_->set_tool(c.tool, c.tool == 2 ? nullptr : c.hut ? static_cast<Z_Atom*>(house_) : road_);
    move_to(tile);
    taker->bounds_ = c.on_interface ? Z_Bounds{mouse_.x - 5, mouse_.y - 5, mouse_.x + 5, mouse_.y + 5} : Z_Bounds{};
    press(228);
    release(228);
    EXPECT_EQ(at(tile) != nullptr, c.built_after);
    EXPECT_TRUE(map_->planned_.empty());
  }
  map_->remove_ui_item(taker);
}

TEST_F(Map_Input, the_unnamed_last_signal_hides_and_shows_the_interface) {
  int hide = static_cast<int>(Signal::unclone) + 1;
  map_->on_signal_up(hide);
  EXPECT_TRUE(map_->ui_hidden_);
  map_->on_signal_up(hide);
  EXPECT_FALSE(map_->ui_hidden_);
}

TEST_F(Map_Input, the_clone_keys_make_and_destroy_a_clone) {
  lines();
  signal_up(Signal::clone);
  signal_up(Signal::unclone);
  const Lines logged = lines();
  const auto logged_has = [&](const std::string& part) {
    return std::any_of(logged.begin(), logged.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(logged_has("Cloning successful."));
  EXPECT_TRUE(logged_has("Clone destroyed."));
}

TEST_F(Map_Input, held_scroll_keys_move_the_camera_unless_the_escape_menu_is_open) {
  end_map();
  new_map({60, 120});
  map_->offset_ = {1000, 1000};
  int right = static_cast<int>(Signal::move_right);
  int up = static_cast<int>(Signal::move_up);
  map_->on_signal_held(right);
  map_->on_signal_held(up);
  EXPECT_EQ(map_->offset_, (Z_Point{1020, 980}));
  map_->esc_menu_open_ = true;
  map_->on_signal_held(right);
  int pause = static_cast<int>(Signal::pause);
  map_->on_signal_up(pause);
  map_->esc_menu_open_ = false;
  EXPECT_EQ(map_->offset_, (Z_Point{1020, 980}));
  EXPECT_FALSE(map_->game_.paused_);
}
