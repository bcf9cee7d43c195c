// The map's tick: one step of the game, then the interface parts that move with the simulation,
// and on the first tick of a mission the start the player chose.
#include "advisers/adviser.h"
#include "defs/a_mission.h"
#include "game/tile_scene.h"
#include "hud/hud_panel.h"
#include "hud/hud_top.h"
#include "game/popup.h"
#include "hud/z_item_event.h"
#include "core/z_check.h"

void Tile_Scene::tick() {
  // A notice opened during this tick pauses the source from the next tick on; the clone runs this
  // tick as the source began it.
  const bool paused = game_.paused_;
  game_.update();
  if (hud_top_) hud_top_->update();
  tick_clone(paused);
  serve_popup_requests();
  if (popup_) popup_->update();

  // A parked adviser keeps its page as it was; only one on screen follows the game.
  if (adviser_ && adviser_->position_.y >= hud_parked_below && adviser_->active_tab_ != -1) {
    const int tab = adviser_->active_tab_;
    const bool exists = tab >= 0 && static_cast<size_t>(tab) < adviser_->tabs_.size() && adviser_->tabs_[tab];
    Z_ASSERT_AS(exists, "tabs_[active_tab_]");
    adviser_->tabs_[static_cast<size_t>(tab)]->update();
  }

  // Copied first: an update may close its notice.
  const std::vector<Z_Item_Event*> notices = floating_items_;
  for (Z_Item_Event* notice : notices) notice->update();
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
