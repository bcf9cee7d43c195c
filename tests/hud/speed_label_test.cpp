// The top bar's speed label follows the game's pause.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/game.h"
#include "hud/hud_top.h"
#include "game/map_fixture.h"
#include "game/map_hooks.h"
#include "core/z_var.h"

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

class Game_Update : public Map_Test {
 protected:
  void SetUp() override {
    Map_Test::SetUp();
    ui_services.clock = [this] { return now_; };
    map_hooks.autosave = [this] { ++autosaves_; };
  }
  void TearDown() override {
    map_hooks.autosave = nullptr;
    ui_services.clock = nullptr;
    Map_Test::TearDown();
  }

  // A mission map, not the editor's.
  Tile_Scene& mission_map() {
    map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, false, 0.0f);
    map_->init_empty({10, 10}, {}, {}, {});
    return *map_;
  }

  double now_ = 100.0;
  int autosaves_ = 0;
};
}  // namespace

TEST_F(Game_Update, pausing_shows_on_the_top_bar) {
  Tile_Scene& map = new_map({10, 10});
  map.set_paused(true);
  EXPECT_EQ(map.hud_top_->speed_label_, "0x");
  map.set_paused(false);
  EXPECT_EQ(map.hud_top_->speed_label_, "1x");
}
