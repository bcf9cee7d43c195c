// The platform's overlay pauses the running game, and the top bar shows it.
#include <gtest/gtest.h>

#include <memory>

#include "core/z_var.h"
#include "defs/a_grid.h"
#include "defs/a_grid_nature.h"
#include "game/map_fixture.h"
#include "hud/hud_top.h"
#include "media/z_audio_mix.h"
#include "media/z_audio_player.h"
#include "media/z_item_scene.h"
#include "platform/platform_gog_manager.h"
#include "shell/map_whale_fixture.h"

namespace {
using Map_Seams = With_Whale<Map_Test>;
}  // namespace

TEST_F(Map_Seams, the_platform_overlay_pauses_the_running_game) {
  // The manager must exist before set_service_hooks, since the hook called below is held in it.
  whale_->platform_manager_ = std::make_unique<Platform_Gog_Manager>();
  whale_->set_service_hooks();
  Tile_Scene& map = new_map({10, 10});
  // The test calls the hook itself, in the overlay's place. The map was created after the hooks
  // were set, so the hook has to find the running game when it is called.
  whale_->platform_manager_->hooks_.set_game_paused(true);
  EXPECT_TRUE(map.game_.paused_);
  EXPECT_EQ(map.hud_top_->speed_text_->text_, "0x");
  whale_->platform_manager_->hooks_.set_game_paused(false);
  EXPECT_FALSE(map.game_.paused_);
}
