// The game's tick: the calendar with its month and year changes, the pause, and the play clock
// that drives autosaves, with a hand-driven clock.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/game.h"
#include "game/map_hooks.h"
#include "map_fixture.h"
#include "core/z_var.h"
#include "game_update_fixture.h"

namespace {
// A game that records its month and year changes.
class Recording_Game : public Game {
 public:
  void new_month(int32_t ended, int32_t begun) override {
    calls_.push_back({ended, begun});
    Game::new_month(ended, begun);
  }
  void new_year() override {
    calls_.push_back({-1, year_});
    Game::new_year();
  }
  std::vector<std::pair<int32_t, int32_t>> calls_;
};
}  // namespace

TEST_F(Game_Update, the_year_ends_with_the_last_month_then_the_next_month_comes_at_day_300) {
  new_map({10, 10});
  Recording_Game game;
  game.day_ = 3599;
  game.year_ = 5;
  game.stats_production_ = {4, 5};
  game.stats_max_export_ = {7, 8};
  game.revenue_ = {1, 2, 3, 4};
  game.update();
  EXPECT_EQ(game.calls_, (std::vector<std::pair<int32_t, int32_t>>{{11, 0}, {-1, 6}}));
  EXPECT_EQ(game.year_, 6);
  EXPECT_EQ(game.day_, 0);
  EXPECT_EQ(game.stats_last_production_, (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(game.stats_production_, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(game.stats_last_max_export_, (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(game.stats_max_export_, (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(game.revenue_, (std::vector<int32_t>{2, 3, 4, 0}));

  game.calls_.clear();
  for (int i = 0; i < 299; ++i) game.update();
  EXPECT_TRUE(game.calls_.empty());
  game.update();
  EXPECT_EQ(game.calls_, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
  EXPECT_EQ(game.day_, 300);
}

TEST_F(Game_Update, a_paused_game_stands_still_but_serves_its_flags) {
  Game& game = new_map({10, 10}).game_;
  game.set_paused(true);
  game.day_ = 10;
  game.running_frame_counter_ = 20;
  game.employees_pending_ = true;
  game.water_pending_ = true;
  game.update();
  EXPECT_EQ(game.day_, 10);
  EXPECT_EQ(game.running_frame_counter_, 20);
  EXPECT_FALSE(game.employees_pending_);
  EXPECT_FALSE(game.water_pending_);
  game.set_paused(false);
  game.update();
  EXPECT_EQ(game.day_, 11);
  EXPECT_EQ(game.running_frame_counter_, 21);
}

TEST_F(Game_Update, autosaves_follow_seconds_of_unpaused_play_at_any_speed) {
  v_autosave_delay.set("60");
  Game& game = mission_map().game_;
  // Many ticks within one second save nothing.
  for (int i = 0; i < 300; ++i) game.update();
  EXPECT_EQ(autosaves_, 0);
  now_ += 59.5;
  game.update();
  EXPECT_EQ(autosaves_, 0);
  now_ += 0.5;
  game.update();
  EXPECT_EQ(autosaves_, 1);

  // Paused time does not count: the first paused tick closes the stretch of play.
  game.set_paused(true);
  game.update();
  now_ += 1000.0;
  game.update();
  game.set_paused(false);
  game.update();
  EXPECT_EQ(autosaves_, 1);
  now_ += 60.0;
  game.update();
  EXPECT_EQ(autosaves_, 2);
}

TEST_F(Game_Update, no_autosave_without_positions_or_in_the_editor) {
  v_autosave_count.set("0");
  Game& game = mission_map().game_;
  for (int i = 0; i < 5; ++i) {
    game.update();
    now_ += 100.0;
  }
  EXPECT_EQ(autosaves_, 0);
  end_map();

  v_autosave_count.set("10");
  Game& editor = new_map({10, 10}).game_;
  for (int i = 0; i < 5; ++i) {
    editor.update();
    now_ += 100.0;
  }
  EXPECT_EQ(autosaves_, 0);
}

TEST_F(Game_Update, animations_move_on_one_frame_per_unpaused_tick_of_the_running_map) {
  Game& game = new_map({10, 10}).game_;
  game.set_paused(false);
  Game_Data& data = *game_data_;
  Z_Masque_Var three;
  three.frame_count = 3;
  Z_Masque_Var still;
  const size_t sprite = data.masque_vars_.size();
  data.masque_vars_.push_back(three);
  data.masque_vars_.push_back(still);
  Ui_Masque two;
  two.count = 2;
  data.ui_masques_.push_back(two);
  const size_t image = data.ui_masques_.size() - 1;
  struct Step {
    bool paused;
    int sprite;
    int still;
    int image;
  };
  // Each row: one tick, then the counters (a var of one frame stays at 0; each wraps at its count).
  const Step steps[] = {{false, 1, 0, 1}, {false, 2, 0, 0}, {true, 2, 0, 0}, {false, 0, 0, 1}};
  for (const Step& step : steps) {
    game.set_paused(step.paused);
    game.update();
    EXPECT_EQ(data.masque_vars_[sprite].current_frame, step.sprite);
    EXPECT_EQ(data.masque_vars_[sprite + 1].current_frame, step.still);
    EXPECT_EQ(data.ui_masques_[image].current_frame, step.image);
  }
  // A game that is not the running map's own (a clone's) leaves them to the map.
  Game other;
  other.set_paused(false);
  other.update();
  EXPECT_EQ(data.masque_vars_[sprite].current_frame, 0);
}
