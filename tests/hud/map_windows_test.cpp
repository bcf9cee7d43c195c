// What appears over the map: the escape menu and the pause mark around the game's pause, event
// notices, the victory panel, the sliding interface, and the adviser with the tutorial rows.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "advisers/adviser.h"
#include "advisers/adviser_tutorial.h"
#include "buildings/building.h"
#include "defs/a_build_all.h"
#include "defs/a_event.h"
#include "defs/a_tutorial.h"
#include "core/geometry_test_util.h"
#include "hud/hud_bottom.h"
#include "hud/hud_esc.h"
#include "hud/hud_pause.h"
#include "hud/hud_top.h"
#include "hud/minimap.h"
#include "game/popup.h"
#include "hud/victory.h"
#include "hud/z_item_event.h"
#include "game/map_fixture.h"
#include "menus/menu_settings.h"
#include "shell/map_whale_fixture.h"
#include "core/z_signals.h"
#include "core/z_var.h"
#include "game/map_windows_fixture.h"

namespace {
// The same map with the application beside it, for the scenes its buttons ask for.
using Map_Windows_App = With_Whale<Map_Windows>;
}  // namespace

// ---- Escape menu and pause mark ----

TEST_F(Map_Windows, the_escape_menu_gives_back_the_pause_it_found) {
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "running");
    map_->game_.set_paused(paused);
    // The mark follows the pause flag through this call, so each pass starts with the flag and the
    // mark in agreement.
    map_->update_pause_overlay();
    EXPECT_EQ(map_->hud_pause_ != nullptr, paused);
    EXPECT_TRUE(confines_mouse());

    signal_up(Signal::esc);
    ASSERT_NE(map_->hud_esc_, nullptr);
    // The menu pauses the game in both passes. In the paused pass nothing changes in the flag, yet
    // the mark still has to go.
    EXPECT_TRUE(map_->game_.paused_);
    EXPECT_EQ(map_->hud_pause_, nullptr) << "no pause mark under the menu";
    EXPECT_TRUE(Tile_Scene::parked(map_->hud_top_));
    EXPECT_TRUE(Tile_Scene::parked(map_->minimap_));
    EXPECT_FALSE(confines_mouse());

    // Only its own key acts while it is open.
    map_->speed_level_ = 1;
    // Three kinds of key are tried: had they acted, the pause would be lifted, the speed would
    // rise from 1 to 2 and the adviser would slide in.
    signal_up(Signal::pause);
    signal_up(Signal::speed_up);
    signal_up(Signal::adv_stats);
    EXPECT_TRUE(map_->game_.paused_);
    EXPECT_EQ(map_->speed_level_, 1);
    EXPECT_TRUE(Tile_Scene::parked(map_->adviser_));

    map_->tick_counter_ = 50;
    signal_up(Signal::esc);
    EXPECT_EQ(map_->hud_esc_, nullptr);
    // Closing does not simply unpause: the first pass returns to a running game, the second to a
    // paused one with its mark back.
    EXPECT_EQ(map_->game_.paused_, paused);
    EXPECT_EQ(map_->hud_pause_ != nullptr, paused);
    EXPECT_EQ(map_->tick_counter_, -1) << "the time the menu stood open is not caught up";
    EXPECT_FALSE(Tile_Scene::parked(map_->hud_top_));
    EXPECT_TRUE(confines_mouse());
  }
}

TEST_F(Map_Windows, escape_closes_a_window_before_it_opens_the_menu) {
  map_->open_building_popup(building());
  signal_up(Signal::esc);
  EXPECT_EQ(map_->hud_esc_, nullptr);
  // Escape only asks for the window to close; the tick below carries it out. Without that tick the
  // window would still be there when the second escape arrives.
  EXPECT_TRUE(map_->close_popup_requested_);
  map_->tick();
  signal_up(Signal::esc);
  EXPECT_NE(map_->hud_esc_, nullptr);
}

TEST_F(Map_Windows, a_window_opens_inside_the_screen_and_below_the_top_bar_where_it_is_remembered_beyond) {
  ASSERT_NE(map_->hud_top_, nullptr);
  // The bar as the large interface draws it: the city's name and the date reach 220 rows down;
  // a panel it has dropped down over the map, or parked off screen, is not the bar.
  map_->hud_top_->add_child(std::make_unique<Z_Ui_Item>(Z_Point{0, 0}))->bounds_ = {0, 0, 1920, 220};
  map_->hud_top_->add_child(std::make_unique<Z_Ui_Item>(Z_Point{0, 0}))->bounds_ = {0, 300, 400, 900};
  map_->hud_top_->add_child(std::make_unique<Z_Ui_Item>(Z_Point{0, 0}))->bounds_ = {0, -500000, 400, -499000};
  struct Case {
    const char* name;
    Z_Point remembered;
    Z_Point opens_at;
  } cases[] = {
      {"in the free room", {300, 400}, {300, 400}},
      {"under the top bar", {150, 150}, {150, 220}},
      {"past the right and bottom edges", {1900, 1070}, {1720, 980}},
  };
  // Each axis is corrected by itself: {150, 150} keeps its column and drops to row 220, just below
  // the bar, while {1900, 1070} moves 180 to the left and 90 up.
  for (const Case& c : cases) {
    map_->popup_pos_ = c.remembered;
    map_->open_building_popup(building());
    ASSERT_NE(map_->popup_, nullptr) << c.name;
    EXPECT_EQ(map_->popup_->position_, c.opens_at) << c.name;
    // The correction applies to the opened window alone. If it were written back, a place chosen
    // by the player would drift whenever the screen or the bar forced the window aside.
    EXPECT_EQ(map_->popup_pos_, c.remembered) << c.name << ": the remembered place stays";
    // The window is closed before the next case, since the remembered place is read when a window
    // opens.
    map_->close_popup();
  }
}

TEST_F(Map_Windows, the_pause_signal_shows_and_hides_the_pause_mark) {
  // The signal changes the flag and the mark together, with no separate call to update the overlay
  // as when the flag is set directly.
  signal_up(Signal::pause);
  EXPECT_TRUE(map_->game_.paused_);
  ASSERT_NE(map_->hud_pause_, nullptr);
  EXPECT_EQ(map_->hud_pause_->layer_, HUD_Pause::layer);
  signal_up(Signal::pause);
  EXPECT_FALSE(map_->game_.paused_);
  EXPECT_EQ(map_->hud_pause_, nullptr);
}

TEST_F(Map_Windows_App, the_escape_menu_buttons_ask_the_application) {
  struct Row {
    int button;
    int32_t request;
    const char* command;
  };
  // Most buttons leave a scene request, exit sends a command instead, and next does neither.
  const Row rows[] = {{HUD_Esc::restart, code_mission, ""},
                      {HUD_Esc::save, code_save_screen, ""},
                      {HUD_Esc::load, code_load_screen, ""},
                      {HUD_Esc::settings, code_settings, ""},
                      {HUD_Esc::main_menu, code_main_menu, ""},
                      {HUD_Esc::exit, code_none, "exit"},
                      {HUD_Esc::next, code_none, ""}};
  map_->toggle_esc_menu();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    // Both records are cleared for each row, so a request or command left by the previous button
    // cannot satisfy this one.
    whale_->request_ = code_none;
    whale_->commands_.clear();
    map_->hud_esc_->on_button(row.button);
    EXPECT_EQ(whale_->request_, row.request);
    EXPECT_EQ(whale_->commands_, row.command[0] ? std::vector<std::string>{row.command} : std::vector<std::string>{});
    EXPECT_NE(map_->hud_esc_, nullptr) << "only the return button closes the menu";
  }
  whale_->request_ = code_none;
  whale_->commands_.clear();
  // The return button comes after the loop because it removes the menu, which the loop uses again
  // for each row.
  map_->hud_esc_->on_button(HUD_Esc::back);
  EXPECT_EQ(map_->hud_esc_, nullptr);
}

TEST_F(Map_Windows_App, the_settings_open_over_the_map_and_escape_brings_the_map_back_with_its_menu) {
  // The window takes ownership of the map below and leaves the fixture's pointer empty, so the
  // test goes on through this plain pointer.
  Tile_Scene* map = map_.get();
  whale_->window_->destroy_scene();
  whale_->window_->set_scene(std::move(map_));
  map->toggle_esc_menu();
  map->hud_esc_->on_button(HUD_Esc::settings);
  // The button only records a request; the scene changes in this call. The same holds for the
  // escape key in the settings, which needs a second call.
  whale_->switch_scene();
  auto* settings = dynamic_cast<Menu_Settings*>(whale_->window_->get_scene());
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(whale_->window_->get_bottom_scene(), map);
  Z_Key_Record escape{ALLEGRO_KEY_ESCAPE};
  settings->on_key_up(escape);
  whale_->switch_scene();
  // It is the same map object that comes back, not a rebuilt one, which is why its menu is still
  // open.
  EXPECT_EQ(whale_->window_->get_scene(), map);
  EXPECT_EQ(whale_->window_->get_bottom_scene(), nullptr);
  EXPECT_NE(map->hud_esc_, nullptr);
}

// ---- Notices and the victory panel ----

TEST_F(Map_Windows, a_notice_pauses_without_the_mark_and_its_button_lets_the_game_run) {
  A_Event* event = add<A_Event>("base::first");
  // The notice takes its buttons from the event, so one entry here gives the single button pressed
  // below.
  event->buttons_ = {"fine"};
  Z_Item_Event* notice = map_->add_floating_item(event, Z_Item_Event::first_residents, nullptr);
  EXPECT_TRUE(map_->game_.paused_);
  EXPECT_EQ(map_->hud_pause_, nullptr);
  EXPECT_EQ(notice->layer_, Z_Item_Event::layer);
  // The day is the measure of a running game: a tick under the notice leaves it alone, and the
  // first tick after the button adds one.
  const int32_t day = map_->game_.day_;
  map_->tick();
  EXPECT_EQ(map_->game_.day_, day);
  // Its button (the hand-made content has no pictures to click on: the application's own test
  // clicks the real one).
  ASSERT_EQ(notice->buttons_.size(), 1u);
  // The button takes the notice off the map and lifts the pause, so the notice pointer must not be
  // used after this line.
  notice->on_button(0);
  EXPECT_TRUE(map_->floating_items_.empty());
  EXPECT_FALSE(map_->game_.paused_);
  map_->tick();
  EXPECT_EQ(map_->game_.day_, day + 1);
  // The top bar is not among the floating items, so the search for it comes up empty and the check
  // fails instead of something else being removed.
  EXPECT_EQ(failed_check_code([&] { map_->remove_floating_item(map_->hud_top_); }), "it != floating_items_.end()");
}

TEST_F(Map_Windows, a_failed_demand_hides_the_interface_and_blocks_the_map_until_it_leaves) {
  A_Event* event = add<A_Event>("base::failed");
  event->buttons_ = {"again", "menu"};
  // Hiding shifts the parts by a fixed distance from where they stand, so their places are noted
  // first and compared by difference.
  const int top = map_->hud_top_->position_.y;
  const int bottom = map_->hud_bottom_->position_.y;
  Z_Item_Event* notice = map_->add_floating_item(event, Z_Item_Event::demand_failed, nullptr);
  EXPECT_EQ(map_->hud_top_->position_.y, top - 1000000);
  EXPECT_EQ(map_->hud_bottom_->position_.y, bottom - 1000000);
  EXPECT_FALSE(Tile_Scene::parked(notice)) << "the notice itself stays in view";
  EXPECT_TRUE(map_->input_blocked_);
  map_->speed_level_ = 1;
  // Neither key may act while the input is blocked: the speed would otherwise go from 1 to 2 and
  // the escape menu would open.
  signal_up(Signal::speed_up);
  signal_up(Signal::esc);
  EXPECT_EQ(map_->speed_level_, 1);
  EXPECT_EQ(map_->hud_esc_, nullptr);

  notice->on_button(0);
  // Unlike an ordinary notice, this one does not give the map back when its button is pressed: the
  // interface stays hidden and the input blocked.
  EXPECT_TRUE(map_->input_blocked_);
  EXPECT_EQ(map_->hud_top_->position_.y, top - 1000000);
}

TEST_F(Map_Windows_App, the_again_button_of_a_failed_demand_asks_for_the_mission) {
  A_Event* event = add<A_Event>("base::failed");
  event->buttons_ = {"again", "menu"};
  Z_Item_Event* notice = map_->add_floating_item(event, Z_Item_Event::demand_failed, nullptr);
  notice->on_button(0);
  EXPECT_EQ(whale_->request_, code_mission);
  // The request carries the mission being played, so the application knows which one to start
  // again.
  EXPECT_EQ(whale_->request_atom_, mission_);
  EXPECT_TRUE(map_->input_blocked_);
}

TEST_F(Map_Windows, the_hud_slides_in_pairs_and_leaves_the_menu_the_panel_and_the_mark) {
  // A building window is opened first so that the list below has a real popup to follow.
  map_->open_building_popup(building());
  const std::vector<Z_Ui_Item*> moved{map_->hud_top_, map_->minimap_, map_->hud_bottom_, map_->popup_, map_->adviser_};
  std::vector<int> before;
  for (Z_Ui_Item* item : moved) before.push_back(item->position_.y);
  const int victory = map_->victory_->position_.y;
  map_->slide_hud(false);
  // All five parts move up by the same 1000000 rows, and sliding in adds the same distance, so a
  // pair of slides ends exactly where it began. The victory panel is left out of both.
  for (size_t i = 0; i < moved.size(); ++i) EXPECT_EQ(moved[i]->position_.y, before[i] - 1000000) << i;
  EXPECT_EQ(map_->victory_->position_.y, victory);
  map_->slide_hud(true);
  for (size_t i = 0; i < moved.size(); ++i) EXPECT_EQ(moved[i]->position_.y, before[i]) << i;
}

// ---- Adviser and tutorial rows ----

TEST_F(Map_Windows, the_adviser_button_of_the_shown_tab_closes_it_another_switches) {
  map_->toggle_adviser_tab(Adviser::tab_stats);
  EXPECT_FALSE(Tile_Scene::parked(map_->adviser_));
  EXPECT_EQ(map_->adviser_->active_tab_, Adviser::tab_stats);
  map_->tick();  // the shown page exists and follows the game
  // A key for another tab switches the page and leaves the adviser open; when its tab is already
  // the shown one, as in the second press below, the adviser is parked.
  signal_up(Signal::adv_city);
  EXPECT_FALSE(Tile_Scene::parked(map_->adviser_));
  EXPECT_EQ(map_->adviser_->active_tab_, Adviser::tab_city);
  signal_up(Signal::adv_city);
  EXPECT_TRUE(Tile_Scene::parked(map_->adviser_));
}

TEST_F(Map_Windows, each_adviser_key_opens_its_own_tab) {
  const std::pair<Signal, int> keys[] = {
      {Signal::adv_objectives, Adviser::tab_objectives}, {Signal::adv_tutorial, Adviser::tab_tutorial},
      {Signal::adv_tree, Adviser::tab_tree},             {Signal::adv_map, Adviser::tab_trade},
      {Signal::adv_stats, Adviser::tab_stats},           {Signal::adv_city, Adviser::tab_city},
  };
  // The adviser stays open from one key to the next. This works because no tab occurs twice in a
  // row: a repeated one would close the adviser instead.
  for (const auto& [key, tab] : keys) {
    signal_up(key);
    EXPECT_FALSE(Tile_Scene::parked(map_->adviser_)) << tab;
    EXPECT_EQ(map_->adviser_->active_tab_, tab);
  }
}

TEST_F(Map_Windows, the_adviser_stands_over_the_bars_and_the_minimap_and_under_the_notices) {
  ASSERT_NE(map_->adviser_, nullptr);
  // The casts give both bars one common type, which the braced list needs for the loop to deduce
  // its element type.
  for (const Z_Ui_Item* below : {static_cast<const Z_Ui_Item*>(map_->hud_top_), static_cast<const Z_Ui_Item*>(map_->hud_bottom_)})
    if (below) EXPECT_GT(map_->adviser_->layer_, below->layer_);
  EXPECT_GT(map_->adviser_->layer_, Minimap::layer);
  EXPECT_LT(map_->adviser_->layer_, Z_Item_Event::layer);
}

TEST_F(Map_Windows, closing_the_adviser_removes_the_rows_of_read_tutorials_and_closes_the_gaps) {
  v_ui_scale.set("1.5");
  std::vector<A_Tutorial*> pages;
  for (const char* name : {"base::t.a", "base::t.b", "base::t.c", "base::t.d"}) {
    pages.push_back(add<A_Tutorial>(name));
    map_->game_.shown_tutorials_.push_back(pages.back());
    map_->add_tutorial(pages.back());
  }
  ASSERT_EQ(map_->tutorial_rows_.size(), 4u);
  // Rows stand 52 apart below an offset of 380, all scaled: row 1 is at (52 + 380) * 1.5 = 648.
  EXPECT_EQ(map_->tutorial_rows_[1]->position_.y, static_cast<int>((52 * 1 + 380) * 1.5f));
  const int third = map_->tutorial_rows_[2]->position_.y;
  const int fourth = map_->tutorial_rows_[3]->position_.y;

  // Clicking a row slides the adviser in at its tutorial, which makes it read.
  Z_Mouse_Record up{1, map_->tutorial_rows_[1]->position_.y + 2, left_button_code, 0};
  map_->tutorial_rows_[1]->mouse_up(up);
  EXPECT_FALSE(Tile_Scene::parked(map_->adviser_));
  ASSERT_EQ(map_->adviser_->active_tab_, Adviser::tab_tutorial);
  EXPECT_EQ(static_cast<Adviser_Tutorial*>(map_->adviser_->tabs_[Adviser::tab_tutorial])->shown_, pages[1]);
  // Reading the tutorial takes the alert off its row, but the row itself stays until the adviser
  // closes.
  EXPECT_EQ(static_cast<Tutorial*>(map_->tutorial_rows_[1])->alert_, nullptr);
  map_->adviser_->open_tab(Adviser::tab_tutorial, {pages[0], Adviser::view_none});
  // The list keeps the order of reading, not the order in which the tutorials were shown: the
  // second page was opened by the click, the first one after it.
  EXPECT_EQ(map_->game_.read_tutorials_, (std::vector<A_Tutorial*>{pages[1], pages[0]}));

  // Rows are removed here and not while reading, so two read tutorials leave in one go and the
  // remaining rows move once.
  map_->close_adviser();
  ASSERT_EQ(map_->tutorial_rows_.size(), 2u);
  const int gap = static_cast<int>(52 * 1.5f);
  EXPECT_EQ(static_cast<Tutorial*>(map_->tutorial_rows_[0])->atom_, pages[2]);
  // Both removed rows stood above the two that remain, so each of these moves up by two gaps of
  // 78, or 156: from 726 to 570 and from 804 to 648, the places of rows 0 and 1.
  EXPECT_EQ(map_->tutorial_rows_[0]->position_.y, third - 2 * gap);
  EXPECT_EQ(map_->tutorial_rows_[1]->position_.y, fourth - 2 * gap);
}
