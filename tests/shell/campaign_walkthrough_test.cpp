// Every mission of the base set played as a player would, headless and at top speed: the player's
// actions are data, one row each, replayed through the checks and the placing and removing the
// build tool uses; each mission must be won within its years, and none is won by waiting alone.
#include <gtest/gtest.h>

#include <string>

#include "campaign_walkthroughs.h"

namespace {

class Campaign_Walkthrough : public Walkthrough_Player {};

TEST_F(Campaign_Walkthrough, every_mission_is_won_by_its_walkthrough_within_its_years) {
  for (const Walkthrough& w : walkthroughs()) {
    SCOPED_TRACE(w.mission);
    Tile_Scene* scene = start(w.mission);
    if (!scene) continue;
    const int32_t ticks = play(*scene, w.plan, w.years);
    EXPECT_GE(ticks, 0) << "not won in " << w.years << " years: " << state(*scene);
  }
}

// Waiting alone wins nothing: each mission is played as long as its walkthrough may take, without
// an action.
TEST_F(Campaign_Walkthrough, no_mission_is_won_without_the_player) {
  for (const Waiting& w : every_mission) {
    SCOPED_TRACE(w.mission);
    Tile_Scene* scene = start(w.mission);
    if (!scene) continue;
    EXPECT_EQ(play(*scene, {}, w.years), -1) << state(*scene);
  }
}

// Where two grounds meet the content has a transition for them: no tile of a baked map falls back
// to the built-in empty surface (the map's red border is another matter).
TEST_F(Campaign_Walkthrough, every_missions_ground_has_surfaces_of_its_own) {
  for (const Waiting& w : every_mission) {
    SCOPED_TRACE(w.mission);
    Tile_Scene* scene = start(w.mission);
    if (!scene) continue;
    int32_t empty = 0;
    for (int32_t y = 0; y < scene->tile_y_; ++y)
      for (int32_t x = 0; x < scene->tile_x_; ++x) {
        const Tile* tile = scene->tile_at({x, y});
        if (tile && tile->atom_ == whale_->game_data_->empty_surface_) ++empty;
      }
    EXPECT_EQ(empty, 0);
  }
}

// The first mission's guide asks for the wheel's zoom on its second page. At the default settings
// zooming out is refused once the view would pass the map's frame, so on a full-HD screen the frame
// must hold the view zoomed out by one step at least, both ways.
TEST_F(Campaign_Walkthrough, the_first_missions_map_leaves_room_for_the_guides_zoom) {
  Tile_Scene* scene = start("base::mission.vl.1");
  ASSERT_NE(scene, nullptr);
  const float zoomed_out = 1.0f + v_zoom_speed.float_value();
  const Z_Bounds frame = scene->map_frame(false);
  EXPECT_GE(static_cast<float>(frame.right - frame.left), 1920.0f * zoomed_out);
  EXPECT_GE(static_cast<float>(frame.bottom - frame.top), 1080.0f * zoomed_out);
}

}  // namespace
