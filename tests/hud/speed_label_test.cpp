// The top bar's speed label follows the game's pause.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/z_var.h"
#include "game/game.h"
#include "game/game_update_fixture.h"
#include "game/map_fixture.h"
#include "game/map_hooks.h"
#include "hud/hud_top.h"

// Pauses and resumes a fresh 10 by 10 map and reads the speed label at once, with no update
// between the call and the check.
TEST_F(Game_Update, pausing_shows_on_the_top_bar) {
  Tile_Scene& map = new_map({10, 10});
  map.set_paused(true);
  EXPECT_EQ(map.hud_top_->speed_text_->text_, "0x");
  map.set_paused(false);
  EXPECT_EQ(map.hud_top_->speed_text_->text_, "1x");
}
