// A mission's end and start as the map shows them: the victory panel, the tutorial rows with their
// adviser pages, and the money notices one after the other.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "advisers/adviser.h"
#include "advisers/adviser_tutorial.h"
#include "data/z_stream_memory.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"
#include "defs/a_mission.h"
#include "media/z_item_button.h"
#include "shell/map_whale_fixture.h"
#include "shell/z_whale.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "defs/a_guide.h"
#include "defs/a_tutorial.h"
#include "hud/hud_bottom.h"
#include "hud/hud_top.h"
#include "hud/victory.h"
#include "hud/window_content_fixture.h"
#include "media/z_item_advanced.h"
#include "media/z_texture.h"
#include "hud/z_item_event.h"
#include "game/map_fixture.h"
#include "game/map_hooks.h"
#include "game/mission_play_fixture.h"
#include "platform/platform_sdk.h"
#include "platform/platform_gog_manager.h"

namespace {
// Plays missions whose targets, tutorial pages and money events are set by hand, then calls ticks,
// buttons and notices directly. A tick that finds the target met brings in the victory panel,
// pauses the game and notes the win in it. Continue parks the panel and lets the game run, while
// the note stays, even through a save, and keeps the panel from coming back. Tutorial pages move
// between the game's lists as conditions are named, and the map's rows follow. Money notices
// change the game's money as they close, which decides whether another one opens.
class Mission_Victory : public Mission_Victory_Fixture {
 protected:
  // Reads the fixture's current map, so a map must be up when this is called.
  bool victory_shown() const { return !Tile_Scene::parked(map_->victory_); }
};
}  // namespace

TEST_F(Mission_Victory, money_wins_at_the_first_tick_that_has_it_unless_a_guide_runs) {
  mission_->target_money_ = 1000;
  Tile_Scene& map = play();
  map.game_.money_ = 999;
  map.tick();
  EXPECT_FALSE(victory_shown());
  A_Guide* guide = add<A_Guide>("base::guide");
  // An atom in the guide manager is enough to count as a running guide; no guide has to be played.
  map.guide_manager_.atom_ = guide;
  map.game_.money_ = 1000;
  map.tick();
  EXPECT_FALSE(victory_shown()) << "no victory while a guide runs";
  map.guide_manager_.atom_ = nullptr;
  // The money has not changed since the last tick, so the guide only put the victory off.
  map.tick();
  EXPECT_TRUE(victory_shown());
  EXPECT_TRUE(map.game_.victory_noted_);
  EXPECT_TRUE(map.game_.paused_);
  EXPECT_FALSE(Tile_Scene::parked(map.hud_top_)) << "the top bar stays over the map's upper edge";
  EXPECT_TRUE(Tile_Scene::parked(map.hud_bottom_)) << "the rest of the interface slides away";
}

TEST_F(Mission_Victory, a_mission_without_objectives_or_in_the_editor_is_never_won) {
  Tile_Scene& plain = play();
  plain.game_.money_ = 1000000;
  // Asked directly, without a tick: with no target set, no amount of money is enough.
  EXPECT_FALSE(plain.game_.victory_reached());
  end_map();

  mission_->target_money_ = 1000;
  // This map comes from new_map, not play. Its 5000 is well above the target of 1000, yet the tick
  // neither shows nor notes a victory.
  new_map({10, 10});
  map_->game_.money_ = 5000;
  map_->tick();
  EXPECT_FALSE(victory_shown());
  EXPECT_FALSE(map_->game_.victory_noted_);
}

TEST_F(Mission_Victory, a_victory_saved_with_the_game_is_not_shown_again) {
  mission_->target_money_ = 10;
  Tile_Scene& won = play();
  won.game_.money_ = 10;
  won.tick();
  ASSERT_TRUE(victory_shown());
  Z_Button_Action action;
  won.victory_->on_continue(action);
  EXPECT_FALSE(victory_shown());
  EXPECT_FALSE(won.game_.paused_);
  EXPECT_FALSE(Tile_Scene::parked(won.hud_top_));
  // The money is still at the target, so only the noted victory keeps the panel away.
  won.tick();
  EXPECT_FALSE(victory_shown()) << "once a map";

  Z_Stream_Memory out;
  out.open_write();
  won.game_.save(out);
  out.close();
  end_map();
  Tile_Scene& read = play();
  Z_Stream_Memory in;
  // Only the bytes pass from one stream to the other, so whatever the second map knows of the
  // victory was in the save.
  in.bytes() = out.bytes();
  in.open_read();
  ASSERT_TRUE(read.game_.load(in));
  EXPECT_TRUE(read.game_.victory_noted_);
  // Meets the target whatever money the load brought back; without the loaded note this tick would
  // show the panel.
  read.game_.money_ = 10;
  read.tick();
  EXPECT_FALSE(victory_shown());
}

namespace {
// The panel's buttons: their places in the frame and where each leads.
class Victory_Buttons : public With_Whale<Mission_Victory> {
 protected:
  // Places are taken relative to the frame, in the order of buttons_, so they do not change with
  // where the frame stands on the screen.
  std::vector<int> columns(const Victory& panel) const {
    std::vector<int> out;
    for (const Z_Button* button : panel.buttons_) out.push_back(button->position_.x - panel.frame_->position_.x);
    return out;
  }
  // Calls the handler directly, past all mouse handling, so a blocked button would still answer.
  // The handler gets a copy of the action, and at() throws on a bad index before the unchecked
  // access below.
  void press(Victory& panel, size_t index) {
    Z_Button_Action action = panel.buttons_.at(index)->action_;
    panel.buttons_[index]->click_handler_(panel, action);
  }
};
}  // namespace

TEST_F(Victory_Buttons, a_campaign_mission_offers_the_next_one_and_its_last_the_epilogue) {
  A_Mission* first = mission("base::mission.vl.2");
  A_Mission* last = mission("base::mission.vl.3");
  auto* epilogue = add<A_Description_Epilogue>("base::ending");
  A_Campaign* campaign = add<A_Campaign>("base::campaign");
  campaign->missions_ = {first, last};
  campaign->epilogue_ = epilogue;

  // No campaign lists this mission, so the panel has two buttons, and the second leads to the main
  // menu.
  Victory outside({1920, 1080}, mission_);
  EXPECT_EQ(columns(outside), (std::vector<int>{92, 249}));
  EXPECT_EQ(outside.frame_->position_, (Z_Point{713, 347}));
  press(outside, 1);
  EXPECT_EQ(whale_->request_, code_main_menu);

  Victory earlier({1920, 1080}, first);
  // A third button starts the row further left, at 12 instead of 92; the step stays 157, as in 12,
  // 169, 326.
  EXPECT_EQ(columns(earlier), (std::vector<int>{12, 169, 326}));
  EXPECT_EQ(earlier.buttons_[1]->position_.y - earlier.frame_->position_.y, 318);
  press(earlier, 1);
  EXPECT_EQ(whale_->request_, code_mission);
  EXPECT_EQ(whale_->request_atom_, last);

  // Nothing follows this mission in missions_, so the middle button asks for the epilogue and the
  // main menu moves to index 2.
  Victory final({1920, 1080}, last);
  press(final, 1);
  EXPECT_EQ(whale_->request_, code_epilogue);
  EXPECT_EQ(whale_->request_atom_, epilogue);
  press(final, 2);
  EXPECT_EQ(whale_->request_, code_main_menu);
}

TEST_F(Victory_Buttons, the_next_button_names_the_epilogue_only_after_the_campaigns_last_mission) {
  Window_Content content;
  content.install(*game_data_, game_data_->atom_system_, {{&A_Ui_Texture::vic_button, {150, 40}}});
  content.styles_->vic_button.font_ = content.font_;
  content.styles_->vic_button.colors_ = {al_map_rgb(1, 0, 0), al_map_rgb(2, 0, 0), al_map_rgb(3, 0, 0)};
  // The two texts differ in width, so the width of the drawn label tells which one was used.
  content.texts_->vic_next = "Next";
  content.texts_->vic_epilogue = "The campaign's epilogue";
  A_Mission* first = mission("base::mission.vl.2");
  A_Mission* last = mission("base::mission.vl.3");
  A_Campaign* campaign = add<A_Campaign>("base::campaign");
  campaign->missions_ = {first, last};
  // The label is the last picture of the button's shown look, after its plate.
  const auto label_width = [](const Z_Button* button) {
    const Z_Ui_Item* look = button->shown_item();
    // Fewer than two pictures means a plate without a label; -1 then matches no text width.
    if (!look || look->draw_list_.size() < 2) return -1;
    return texture_size(look->texture_of(look->draw_list_.back())).x;
  };
  const auto words = [&](const std::string& text) { return al_get_text_width(content.font_, text.c_str()); };
  {
    // The panels live in an inner block so that they are gone before the content they draw with is
    // uninstalled.
    Victory earlier({1920, 1080}, first);
    ASSERT_EQ(earlier.buttons_.size(), 3u);
    EXPECT_EQ(label_width(earlier.buttons_[1]), words("Next"));
    // The campaign's epilogue_ is not set in this test; being last in missions_ is enough for the
    // label.
    Victory final({1920, 1080}, last);
    ASSERT_EQ(final.buttons_.size(), 3u);
    EXPECT_EQ(label_width(final.buttons_[1]), words("The campaign's epilogue"));
  }
  content.uninstall();
}

// The panel's blocker covers the screen: a click beside its buttons never reaches the map.
TEST_F(Victory_Buttons, while_the_panel_is_up_a_click_beside_its_buttons_never_reaches_the_map) {
  // Memory bitmaps can be created without a display.
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  Z_Flat_Texture clear;
  ASSERT_TRUE(clear.create({8, 8}));
  // ui_assets outlives the test while the texture put into it does not, so the old pointer is kept
  // for the end.
  const Z_Flat_Texture* saved = ui_assets.popup_background_invisible;
  ui_assets.popup_background_invisible = &clear;
  mission_->target_money_ = 10;
  Tile_Scene& won = play();
  won.game_.money_ = 10;
  won.tick();
  ASSERT_FALSE(Tile_Scene::parked(won.victory_));
  // Tells whether the map took the press by reading left_click_unheld_ between down and up. The
  // release follows each time, so the next click starts with the button up.
  const auto click_reaches_map = [&](Z_Point at) {
    Z_Mouse_Record down{at.x, at.y, left_button_code, 0};
    won.on_mouse_down(down);
    const bool reached = won.left_click_unheld_;
    Z_Mouse_Record up{at.x, at.y, left_button_code, 0};
    won.on_mouse_up(up);
    return reached;
  };
  EXPECT_FALSE(click_reaches_map({5, 540}));
  EXPECT_FALSE(click_reaches_map({1900, 1060}));
  press(*won.victory_, 0);
  ASSERT_TRUE(Tile_Scene::parked(won.victory_));
  // The same point that was blocked before now gets through, which shows that the panel was what
  // stopped it.
  EXPECT_TRUE(click_reaches_map({5, 540})) << "parked, the panel lets the map have it";
  // The map ends while the local texture still exists, since its panel may hold on to it.
  end_map();
  ui_assets.popup_background_invisible = saved;
}

TEST_F(Victory_Buttons, continue_lets_the_game_run_with_the_interface_back_and_the_clock_rebased) {
  mission_->target_money_ = 10;
  Tile_Scene& won = play();
  won.game_.money_ = 10;
  won.tick();
  ASSERT_FALSE(Tile_Scene::parked(won.victory_));
  // Any value other than -1 would do: it shows that the reset below comes from the button.
  won.tick_counter_ = 42;
  press(*won.victory_, 0);
  EXPECT_TRUE(Tile_Scene::parked(won.victory_));
  EXPECT_FALSE(won.game_.paused_);
  EXPECT_FALSE(Tile_Scene::parked(won.hud_top_));
  EXPECT_EQ(won.tick_counter_, -1);
}

// Under the panel the top bar stays where it stands, over the map's upper edge, while the other
// pieces of the interface go out of view; continue brings those back and leaves the bar in place.
TEST_F(Victory_Buttons, the_top_bar_stays_in_view_under_the_panel) {
  mission_->target_money_ = 10;
  Tile_Scene& won = play();
  // Both places are read before the win, to tell what moves under the panel and what returns after
  // it.
  const Z_Point bar = won.hud_top_->position_;
  const Z_Point bottom = won.hud_bottom_->position_;
  won.game_.money_ = 10;
  won.tick();
  ASSERT_FALSE(Tile_Scene::parked(won.victory_));
  EXPECT_EQ(won.hud_top_->position_, bar);
  EXPECT_GT(won.victory_->layer_, won.hud_top_->layer_) << "the panel's blocker keeps the bar's clicks";
  EXPECT_NE(won.hud_bottom_->position_, bottom) << "the build bar goes";
  press(*won.victory_, 0);
  EXPECT_EQ(won.hud_top_->position_, bar);
  EXPECT_EQ(won.hud_bottom_->position_, bottom);
}

// ---- Tutorials ----

namespace {
class Tutorials : public Tutorials_Fixture {
 protected:
  std::vector<A_Tutorial*> row_atoms() const {
    std::vector<A_Tutorial*> out;
    // The cast is unchecked and relies on tutorial_rows_ holding nothing but Tutorial items.
    for (Z_Ui_Item* row : map_->tutorial_rows_) out.push_back(static_cast<Tutorial*>(row)->atom_);
    return out;
  }
};
}  // namespace

TEST_F(Tutorials, the_third_mission_sorts_its_pages_by_mission_and_condition) {
  A_Tutorial* earlier = page("base::t.earlier", 2, "none");
  A_Tutorial* now = page("base::t.now", 3, "none");
  A_Tutorial* farmer = page("base::t.farmer", 3, "farmer");
  A_Tutorial* later = page("base::t.later", 4, "none");
  Tile_Scene& map = play(mission("base::mission.vl.3"));
  Game& game = map.game_;
  // In mission 3 the page of mission 2 counts as read, the page without a condition is shown at
  // once and the farmer page waits. The page of mission 4 is in none of these lists.
  EXPECT_EQ(game.read_tutorials_, (List{earlier}));
  EXPECT_EQ(game.shown_tutorials_, (List{now}));
  EXPECT_EQ(game.waiting_tutorials_, (List{farmer}));
  EXPECT_EQ(row_atoms(), (List{now}));
  (void)later;

  // No page waits for this condition, so nothing moves.
  game.activate_tutorial("shepherd");
  EXPECT_EQ(game.waiting_tutorials_, (List{farmer}));
  game.activate_tutorial("farmer");
  EXPECT_TRUE(game.waiting_tutorials_.empty());
  // Only pages woken by a condition become active: now was shown from the start and is missing
  // here, while shown_tutorials_ holds both.
  EXPECT_EQ(game.active_tutorials_, (List{farmer}));
  EXPECT_EQ(game.shown_tutorials_, (List{now, farmer}));
  EXPECT_EQ(row_atoms(), (List{now, farmer}));
  EXPECT_EQ(map.adviser_->active_tab_, Adviser::tab_city) << "the tab shown stays";
  ASSERT_NE(map.adviser_->tabs_[Adviser::tab_tutorial], nullptr);
  EXPECT_EQ(static_cast<Adviser_Tutorial*>(map.adviser_->tabs_[Adviser::tab_tutorial])->shown_, farmer);
  EXPECT_TRUE(Tile_Scene::parked(map.adviser_)) << "the page opens, the adviser stays where it was";

  end_map();
  // The id with 3x is not taken for the third mission, so even the page of mission 4 is read.
  Tile_Scene& again = play(mission("base::mission.vl.3x"));
  EXPECT_EQ(again.game_.read_tutorials_.size(), 4u) << "a mission outside the five counts every page as read";
}

TEST_F(Tutorials, activation_scans_from_the_last_waiting_page_to_the_first) {
  A_Tutorial* first = page("base::t.a", 1, "shrine");
  A_Tutorial* other = page("base::t.b", 1, "warehouse");
  A_Tutorial* second = page("base::t.c", 1, "shrine");
  Tile_Scene& map = play(mission("base::mission.vl.1"));
  map.game_.activate_tutorial("shrine");
  // The pages wait as first, other, second. Scanning from the end meets second before first, and
  // other keeps waiting because its condition differs.
  EXPECT_EQ(map.game_.active_tutorials_, (List{second, first}));
  EXPECT_EQ(map.game_.waiting_tutorials_, (List{other}));
  EXPECT_EQ(row_atoms(), (List{second, first}));
}

// ---- Money ----

TEST_F(Mission_Play, money_events_follow_one_another_while_the_money_stays_below_zero) {
  A_Event* first = add<A_Event>("base::broke");
  A_Event* second = add<A_Event>("base::broker");
  first->buttons_ = {"ok"};
  // The first parameter is the sum the notice adds to the money when its button is pressed.
  first->params_ = {50};
  second->buttons_ = {"ok"};
  second->params_ = {200};
  // The events open in the order of this list.
  mission_->money_events_ = {first, second};
  Tile_Scene& map = play();
  Game& game = map.game_;

  game.money_ = -100;
  map.apply_money_rule();
  ASSERT_EQ(map.floating_items_.size(), 1u);
  EXPECT_EQ(as_event(map.floating_items_[0])->event_, first);
  EXPECT_EQ(as_event(map.floating_items_[0])->type_, Z_Item_Event::money);
  EXPECT_TRUE(game.paused_);
  EXPECT_EQ(map.hud_pause_, nullptr) << "a notice pauses without the pause mark";

  // Still below zero after the first event's help: the second opens as the first closes.
  as_event(map.floating_items_[0])->on_button(0);
  // -100 + 50 leaves -50, still below zero, so closing this notice has already opened the second.
  // The item at index 0 is now a different one and has to be fetched anew.
  EXPECT_EQ(game.money_, -50);
  ASSERT_EQ(map.floating_items_.size(), 1u);
  EXPECT_EQ(as_event(map.floating_items_[0])->event_, second);
  // The index counts the events already opened; at 2, the size of the list, none is left.
  EXPECT_EQ(game.money_event_index_, 2);
  EXPECT_FALSE(game.paused_) << "closing a notice lets the game run, whatever else is open";

  as_event(map.floating_items_[0])->on_button(0);
  EXPECT_EQ(game.money_, 150);
  EXPECT_TRUE(map.floating_items_.empty());
  // The money is below zero again, but the index is at the end of the list, so no notice opens.
  game.money_ = -1;
  map.apply_money_rule();
  EXPECT_TRUE(map.floating_items_.empty()) << "each money event once";
}
