// Every mission of the base set played as a player would, headless and at top speed: the player's
// actions are data, one row each, replayed through the checks and the placing and removing the
// build tool uses; each mission must be won within its years, and none is won by waiting alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "campaign_walkthroughs.h"
#include "defs/a_description.h"
#include "defs/a_mission.h"
#include "defs/z_map_paths.h"

namespace {

class Campaign_Walkthrough : public Walkthrough_Player {};

// From each start, with the guide running and its rules on: the guide's pages are done as a player
// does them, the plan's buildings wait until the guide allows them, and the guide ends by itself
// when the objectives are met.
TEST_F(Campaign_Walkthrough, every_mission_is_won_from_each_start_through_its_guide_within_its_years) {
  for (const Walkthrough& w : walkthroughs()) {
    SCOPED_TRACE(std::string(w.mission) + (w.city ? " from its city" : " from the empty land"));
    Tile_Scene* scene = start(w.mission, w.city);
    if (!scene) continue;
    ASSERT_NE(scene->mission_, nullptr);
    ASSERT_NE(scene->mission_->description_, nullptr);
    const Z_Point period = scene->mission_->description_->period_;
    EXPECT_LE(w.years, period.y - period.x) << "the plan takes longer than the mission's years";
    const int32_t ticks = play(*scene, w.plan, w.years, true);
    EXPECT_GE(ticks, 0) << "not won in " << w.years << " years: " << state(*scene);
    EXPECT_EQ(scene->guide_manager_.atom(), nullptr) << "the guide still runs at page " << scene->guide_manager_.step_;
  }
}

// Every mission of the content with goals has its walkthroughs: one for every start the mission
// screen offers (each map file it finds), and the list holds the missions the content holds.
TEST_F(Campaign_Walkthrough, every_start_of_every_mission_has_a_walkthrough) {
  const std::vector<Waiting> missions = missions_with_goals(whale_->game_data_->atom_system_);
  EXPECT_GE(missions.size(), 11u) << "the campaign's four missions and the seven scenarios";
  for (const Waiting& m : missions) {
    EXPECT_GT(m.years, 0) << m.mission << " has no walkthrough";
    for (const bool city : {true, false}) {
      SCOPED_TRACE(m.mission + (city ? " city" : " empty"));
      auto* kind = dynamic_cast<A_Mission*>(whale_->game_data_->atom_system_.find_atom(m.mission));
      ASSERT_NE(kind, nullptr);
      // The mission screen offers the starts whose files it finds.
      const std::string file = mission_file_name(*kind, city);
      if (file.empty() || !whale_->local_device_->file_exists(file)) continue;
      const auto all = walkthroughs();
      EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                              [&](const Walkthrough& w) { return w.city == city && w.mission == m.mission; }));
    }
  }
}

// Waiting alone wins nothing: each mission is played as long as its walkthrough may take, without
// an action.
TEST_F(Campaign_Walkthrough, no_mission_is_won_without_the_player) {
  for (const Waiting& w : missions_with_goals(whale_->game_data_->atom_system_)) {
    SCOPED_TRACE(w.mission);
    Tile_Scene* scene = start(w.mission);
    if (!scene) continue;
    EXPECT_EQ(play(*scene, {}, std::max(w.years, 2)), -1) << state(*scene);
  }
}

// Where two grounds meet the content has a transition for them: no tile of a baked map falls back
// to the built-in empty surface (the map's red border is another matter).
TEST_F(Campaign_Walkthrough, every_missions_ground_has_surfaces_of_its_own) {
  for (const Waiting& w : missions_with_goals(whale_->game_data_->atom_system_)) {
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
