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
#include "catalogues/a_ui_texture.h"
#include "defs/a_event.h"
#include "defs/a_tutorial.h"
#include "hud/hud_top.h"
#include "hud/victory.h"
#include "media/z_item_button.h"
#include "media/z_item_factory.h"
#include "media/z_texture.h"
#include "media/z_masque_var.h"
#include "game/tile_scene.h"
#include "hud/z_item_event.h"
#include "core/z_signals.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"
#include "support/gl_driver.h"
#include "support/test_home.h"
#include "support/test_whale.h"
#include "shell/whale_app_fixture.h"

namespace {
// Plays the first campaign mission through the window's own event handling and checks what its
// panels do to the game. Each test queues the preview command, switches scenes twice with one
// drawn frame between to get past the loading screen, then ticks the map so that the opening
// notice appears. Clicks are made as pairs of mouse events at the middle of a button's bounds, and
// the tests read the pause state, the calendar and the lists of panels afterwards. The notice
// pauses the game, so it has to be dismissed before a test can watch time pass.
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
    // Successive clicks lie a full second apart while press and release are 0.05 apart: the first
    // click goes down at 101.0 and up at 101.05, the second at 102.0 and 102.05.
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
  // The first switch put up the loading screen; only after its frame has been drawn does this
  // second one bring in the map, so the three calls must keep their order.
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

  // The notice is raised by the first tick, not by loading the map, so the list of floating items
  // is read only after it.
  map->tick();
  ASSERT_EQ(map->floating_items_.size(), 1u);
  Z_Item_Event* notice = as_event(map->floating_items_[0]);
  EXPECT_EQ(notice->type_, Z_Item_Event::intro);
  EXPECT_TRUE(map->game_.paused_);
  // A pause made by the notice does not put up the pause mark, unlike the pause key further down.
  EXPECT_EQ(map->hud_pause_, nullptr);
  window().draw_frame();
  // The day is noted while the game is paused: the next tick must leave it alone, and the one
  // after the click must raise it by exactly one.
  const int32_t day = map->game_.day_;
  map->tick();
  EXPECT_EQ(map->game_.day_, day) << "the notice holds the calendar";

  ASSERT_FALSE(notice->buttons_.empty());
  // The bounds are copied because the click removes the notice from the map; neither it nor its
  // buttons are used after that.
  const Z_Bounds b = notice->buttons_[0]->bounds_;
  click({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  EXPECT_TRUE(map->floating_items_.empty());
  EXPECT_FALSE(map->game_.paused_);
  map->tick();
  EXPECT_EQ(map->game_.day_, day + 1);

  press(ALLEGRO_KEY_ESCAPE);
  ASSERT_NE(map->hud_esc_, nullptr);
  EXPECT_TRUE(map->game_.paused_);
  // The mouse may not be confined to the window while the menu is open, and may be again once it
  // has closed.
  EXPECT_FALSE(window().hooks_.may_confine_mouse());
  window().draw_frame();
  press(ALLEGRO_KEY_ESCAPE);
  EXPECT_EQ(map->hud_esc_, nullptr);
  EXPECT_FALSE(map->game_.paused_);
  EXPECT_TRUE(window().hooks_.may_confine_mouse());

  // The key is looked up from the signal's binding, so the test does not depend on which key
  // pauses the game.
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

namespace {
// Adds a common start for the panel tests: it leaves the mission on screen after one tick, with
// the opening notice still open and the game paused. start_mission returns null when no map came
// up, so each test asserts on the result before using it.
class Map_Panels : public Map_Overlays {
 protected:
  // The first mission on screen, its opening panel up.
  Tile_Scene* start_mission() {
    whale().queue_command("preview_map base::mission.vl.1 city");
    whale().process_commands();
    whale().switch_scene();
    window().draw_frame();
    whale().switch_scene();
    Tile_Scene* map = tscene();
    if (map) map->tick();
    return map;
  }
  static Z_Point middle(const Z_Bounds& b) { return {(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }
};

// The anchors of the panel's children that show the texture, relative to the panel's top-left.
std::vector<Z_Point> anchors_of(const Z_Ui_Item& panel, const Z_Flat_Texture* texture) {
  std::vector<Z_Point> out;
  // A panel's place on screen is its position plus its alignment offset; taking both off a child's
  // position leaves a value that does not depend on where the panel stands. The results follow the
  // order of the children, which the tests rely on when they index them.
  const Z_Point corner = panel.position_ + panel.align_offset_;
  for (const auto& child : panel.children_)
    for (const Z_Flat_Texture* shown : child->texture_refs_)
      if (shown == texture) out.push_back(child->position_ - corner);
  return out;
}
}  // namespace

// The mission's opening panel names its event in the title bar, the strip of its top picture.
TEST_F(Map_Panels, an_event_panel_shows_its_title_in_its_title_bar) {
  Tile_Scene* map = start_mission();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->floating_items_.size(), 1u);
  const Z_Item_Event& panel = *as_event(map->floating_items_[0]);
  ASSERT_NE(panel.title_item_, nullptr);
  const Z_Ui_Item& title = *panel.title_item_;
  // Empty bounds could pass the comparisons below without any title being drawn.
  ASSERT_FALSE(title.bounds_.empty());
  const A_Ui_Texture& images = *whale().game_data_->ui_texture_atom_;
  // The top picture is built again just to measure its height; the unique_ptr frees this copy at
  // the end of the test.
  std::unique_ptr<Z_Flat_Texture> top = create_string_ui_tex(images.ev_top);
  ASSERT_NE(top, nullptr);
  const int corner = panel.position_.y + panel.align_offset_.y;
  const int bar = texture_size(top.get()).y;
  EXPECT_GE(title.bounds_.top, corner);
  EXPECT_LE(title.bounds_.bottom, corner + bar);
  EXPECT_GE(title.bounds_.left, panel.bounds_.left);
  EXPECT_LE(title.bounds_.right, panel.bounds_.right);
}

TEST_F(Map_Panels, an_event_panel_without_a_title_keeps_its_separators_and_stands_at_its_height) {
  Tile_Scene* map = start_mission();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->floating_items_.size(), 1u);
  // The event belongs to the panel already on the map as well. Its title is emptied only while the
  // second panel is constructed and put back at once, before any check can end the test early.
  A_Event* event = as_event(map->floating_items_[0])->event_;
  const std::string title = event->title_;
  event->title_.clear();
  Z_Item_Event panel(map->size(), event, Z_Item_Event::intro, nullptr);
  event->title_ = title;
  EXPECT_EQ(panel.title_item_, nullptr);
  // The panel on the map was built before the title was emptied and still has its title item.
  EXPECT_NE(as_event(map->floating_items_[0])->title_item_, nullptr);
  EXPECT_EQ(panel.position_, (Z_Point{400, 120})) << "centred, at 120 below 900 pixels";
  const A_Ui_Texture& images = *whale().game_data_->ui_texture_atom_;
  const std::vector<Z_Point> tops = anchors_of(panel, lookup_flat_texture(images.ev_decor_top));
  const std::vector<Z_Point> bottoms = anchors_of(panel, lookup_flat_texture(images.ev_decor_bottom));
  ASSERT_EQ(tops.size(), 2u);
  ASSERT_EQ(bottoms.size(), 2u);
  // Heights count from the panel's own top, not from the screen's: with the panel at 120, the
  // first separator at 40 stands at 160 on screen.
  EXPECT_EQ(tops[0].y, 40);
  EXPECT_EQ(bottoms[0].y, 280);
  EXPECT_EQ(tops[0].x, panel.bounds_.width() / 2);
  EXPECT_GT(tops[1].y, 300) << "the separator under the text";
  EXPECT_GT(bottoms[1].y, tops[1].y) << "the separator under the buttons";
}

TEST_F(Map_Panels, the_victory_panel_takes_clicks_only_on_its_buttons) {
  Tile_Scene* map = start_mission();
  ASSERT_NE(map, nullptr);
  // Pressing a notice's button takes it out of floating_items_, so the loop walks over a copy of
  // the list. With the notice gone, the pause checked below comes from the victory panel.
  for (Z_Ui_Item_With_Update* item : std::vector<Z_Ui_Item_With_Update*>(map->floating_items_))
    as_event(item)->on_button(0);
  map->toggle_victory();
  window().draw_frame();
  ASSERT_FALSE(Tile_Scene::parked(map->victory_));
  ASSERT_EQ(map->victory_->buttons_.size(), 3u) << "a campaign mission";
  // The banner, the title and the subtitle stand centred on the frame's middle; no ornament
  // stands between the picture and the subtitle's plate.
  const Z_Ui_Item& frame = *map->victory_->frame_;
  // The frame's position is taken as its left edge: at x 500 the middle would be 500 + 247 = 747.
  const int frame_middle = frame.position_.x + 494 / 2;
  int centred = 0;
  for (const auto& child : frame.children_)
    if (child->h_align_ == align_centre && !child->bounds_.empty()) {
      ++centred;
      // Halving whole pixels can round the middle down, hence the tolerance of one.
      EXPECT_NEAR((child->bounds_.left + child->bounds_.right) / 2, frame_middle, 1);
    }
  // The count is exact, so another centred child with visible bounds fails the test even if it is
  // well placed.
  EXPECT_EQ(centred, 3);
  // One click lands near the screen's corner and one in the middle of the frame, away from the
  // buttons; neither may close the panel, send a request or resume the game.
  click({20, 20});
  click(middle(map->victory_->frame_->bounds_));
  EXPECT_FALSE(Tile_Scene::parked(map->victory_));
  EXPECT_EQ(whale().request_, code_none);
  EXPECT_TRUE(map->game_.paused_);

  // The first button returns to the game: the panel is parked, time runs again and the top bar is
  // back.
  click(middle(map->victory_->buttons_[0]->bounds_));
  EXPECT_TRUE(Tile_Scene::parked(map->victory_));
  EXPECT_FALSE(map->game_.paused_);
  EXPECT_FALSE(Tile_Scene::parked(map->hud_top_));

  // The panel was closed by the first button, so it is opened again to reach the third. That one
  // only has its request checked; the scene is not switched here.
  map->toggle_victory();
  click(middle(map->victory_->buttons_[2]->bounds_));
  EXPECT_EQ(whale().request_, code_main_menu);
}
