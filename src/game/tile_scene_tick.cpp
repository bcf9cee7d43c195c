// The map's tick: one step of the game, then the interface parts that move with the simulation,
// and on the first tick of a mission the start the player chose.
#include "defs/a_mission.h"
#include "game/tile_scene.h"
#include "game/popup.h"
#include "core/z_check.h"

void Tile_Scene::tick() {
  // A notice opened during this tick pauses the source from the next tick on; the clone runs this
  // tick as the source began it.
  const bool paused = game_.paused_;
  game_.update();
  screens_->game_stepped();
  tick_clone(paused);
  serve_popup_requests();
  if (popup_) popup_->update();

  screens_->tick();
  guide_manager_.update();

  if (!editor_ && game_.start_pending_) {
    game_.start_pending_ = false;
    game_.start_year_ = game_.year_;
    Z_ASSERT_AS(game_.difficulty_ == NORMAL_DIFF, "difficulty_ == NORMAL_DIFF");
    if (start_difficulty_ != NORMAL_DIFF) {
      game_.difficulty_ = start_difficulty_;
      game_.employees_pending_ = true;
    }
    if (mission_ && mission_->intro_event_) add_floating_item(mission_->intro_event_, 4, nullptr);
  }
}
