// The map's input that reaches its screens: the right-click menu, the speed label, the bottom bar's
// remove key and the top bar's goods keys.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/z_var.h"
#include "defs/a_goods_all.h"
#include "game/map_input_fixture.h"
#include "hud/hud_top.h"
#include "shell/z_window.h"

namespace {
using Map_Input = Map_Input_Test;

}  // namespace

TEST_F(Map_Input, a_right_click_drops_the_tool_then_opens_the_menu_then_only_closes_it) {
  // With a tool armed, the first right click only puts the tool down: its type falls to 0 and no
  // menu appears, so the second click is the one that opens it.
  map_->set_tool(1, road_);
  move_to(origin());
  release(229);
  EXPECT_EQ(map_->tool_.type_, 0);
  EXPECT_EQ(map_->hud_context_, nullptr);
  release(229);
  EXPECT_NE(map_->hud_context_, nullptr);
  move_to(at_ij(-6, 6));  // away from the menu itself
  // While the menu is open, a right click elsewhere closes it without opening another at the new
  // spot; that takes one more click.
  release(229);
  EXPECT_EQ(map_->hud_context_, nullptr);
  release(229);
  EXPECT_NE(map_->hud_context_, nullptr);
}

TEST_F(Map_Input, speed_keys_stay_within_their_levels_and_rebase_the_clock) {
  struct Case {
    const char* name;
    Signal signal;
    int level;
    int expected_level;
    int expected_counter;
  } cases[] = {
      {"up from 3", Signal::speed_up, 3, 3, 7},
      {"down from 1", Signal::speed_down, 1, 1, 7},
      {"up from 1", Signal::speed_up, 1, 2, -1},
      {"down from 3", Signal::speed_down, 3, 2, -1},
  };
  for (const Case& c : cases) {
    map_->speed_level_ = c.level;
    // A refused key leaves this 7 alone, while a real change of level sets the counter to -1, so
    // the two outcomes can be told apart.
    map_->tick_counter_ = 7;
    // The label is reset before the key, so the text checked below has to come from the key press,
    // even at a limit where the level stays the same.
    map_->hud_top_->speed_text_->set_text("");
    signal_up(c.signal);
    EXPECT_EQ(map_->speed_level_, c.expected_level) << c.name;
    EXPECT_EQ(map_->tick_counter_, c.expected_counter) << c.name;
    EXPECT_EQ(map_->hud_top_->speed_text_->text_, std::to_string(c.expected_level) + "x") << c.name;
  }
}

TEST_F(Map_Input, the_remove_key_picks_the_demolish_tool_and_a_click_removes_a_road) {
  put(road_, origin());
  signal_up(Signal::menu_remove);
  EXPECT_EQ(map_->tool_.type_, 2);
  // Choosing the tool removes nothing by itself; the road goes by a left press held on its tile
  // and then released.
  hold_left(origin());
  release(228);
  EXPECT_EQ(at(origin()), nullptr);
}

namespace {
// Counts the moves the window hands on.
class Move_Counter : public Z_Scene {
 public:
  using Z_Scene::Z_Scene;
  bool on_mouse_move(Z_Mouse_Record& rec) override {
    ++moves_;
    return Z_Scene::on_mouse_move(rec);
  }
  int moves_ = 0;
};
}  // namespace

TEST_F(Map_Input, the_goods_keys_click_the_picker_and_the_counters_that_exist) {
  // One goods, chosen in the picker of a new map.
  const std::vector<A_Goods_All*> saved_goods = game_data_->all_goods_;
  // The goods list and its count belong to the shared game data, so both are saved here and put
  // back at the end.
  const int32_t saved_count = game_data_->goods_only_count_;
  game_data_->all_goods_ = {add<A_Goods>("base::goods.for_keys")};
  game_data_->goods_only_count_ = 1;
  end_map();
  new_map({20, 40});
  ASSERT_NE(map_->hud_top_, nullptr);
  HUD_Top& top = *map_->hud_top_;
  // Releasing on the first toggle puts goods 0 into the header, which gives the first goods key a
  // counter to click.
  HUD_Top::release_on(top.picker_toggles_[0]);
  ASSERT_EQ(top.header_goods_, std::vector<int32_t>{0});
  signal_up(Signal::goods_picker);
  EXPECT_TRUE(top.picker_shown());
  signal_up(Signal::goods_picker);
  EXPECT_FALSE(top.picker_shown());

  // Only one counter: the second key finds nothing to click.
  signal_up(Signal::goods_2);
  EXPECT_EQ(map_->info_layer_, -1);
  // The first key shows the layer of goods 0, and the same key again goes back to -1, no layer.
  signal_up(Signal::goods_1);
  EXPECT_EQ(map_->info_layer_, 0);
  signal_up(Signal::goods_1);
  EXPECT_EQ(map_->info_layer_, -1);
  end_map();
  game_data_->all_goods_ = saved_goods;
  game_data_->goods_only_count_ = saved_count;
  new_map({20, 40});
}
