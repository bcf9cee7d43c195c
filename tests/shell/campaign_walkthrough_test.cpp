// Every mission of the base set played as a player would, headless and at top speed: the player's
// actions are data, one row each, played by the player's hand (the pointer and the buttons through
// the application's window, over the map with its bars, windows and guide); each mission must be
// won within its years, and none is won by waiting alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "buildings/house.h"
#include "campaign_walkthroughs.h"
#include "defs/a_description.h"
#include "defs/a_grid.h"
#include "defs/a_mission.h"
#include "defs/z_map_paths.h"
#include "hud/hud_screens.h"

namespace {

// The maps show their bars, windows and adviser, as the application's maps do, on a full-HD
// screen: without a display the window knows no size of its own, and a map made for it would have
// none, its bars and guide laid out around the screen's top left corner and every tile under them.
class Campaign_Walkthrough : public Walkthrough_Player {
 protected:
  void SetUp() override {
    HUD_Screens::install();
    Tile_Scene::factory_ = [](Z_Point, A_Mission* mission, bool editor, float difficulty) {
      return std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission, editor, difficulty);
    };
    Walkthrough_Player::SetUp();
    by_hand_ = true;
  }
  void TearDown() override {
    Walkthrough_Player::TearDown();
    Tile_Scene::factory_ = nullptr;
    HUD_Screens::uninstall();
  }
};

// A founded city comes with its houses on roads joined to the map's edge: newcomers reach each one,
// and no notice of a house without a way in stops the first minutes, while the guide allows no road.
TEST_F(Campaign_Walkthrough, every_house_of_a_founded_city_is_reached_from_the_maps_edge) {
  for (const Waiting& m : missions_with_goals(whale_->game_data_->atom_system_)) {
    auto* kind = dynamic_cast<A_Mission*>(whale_->game_data_->atom_system_.find_atom(m.mission));
    ASSERT_NE(kind, nullptr) << m.mission;
    const std::string file = mission_file_name(*kind, true);
    if (file.empty() || !whale_->local_device_->file_exists(file)) continue;
    SCOPED_TRACE(m.mission);
    Tile_Scene* scene = start(m.mission, true);
    if (!scene) continue;
    for (int32_t t = 0; t < ticks_per_year / 4; ++t) {
      scene->tick();
      if (scene->game_.paused_) scene->game_.set_paused(false);
    }
    int32_t houses = 0;
    for (const auto& [id, house] : scene->game_.houses()) {
      ++houses;
      EXPECT_FALSE(house->cut_off_) << "the house at " << house->pos_.x << " " << house->pos_.y;
    }
    EXPECT_EQ(scene->game_.no_path_noticed_, 0);
    if (m.mission == "base::mission.vl.1") EXPECT_GE(houses, 4);
  }
}

// Every mission of the content with goals, from each start the mission screen offers (each map
// file it finds), with the guide running and its rules on: the guide's pages are done as a player
// does them, the plan's rows wait until the guide allows them, and the guide ends by itself when
// the objectives are met.
TEST_F(Campaign_Walkthrough, every_mission_is_won_by_the_players_hand_from_each_start_through_its_guide) {
  const std::vector<Walkthrough> all = walkthroughs();
  for (const Waiting& m : missions_with_goals(whale_->game_data_->atom_system_)) {
    auto* kind = dynamic_cast<A_Mission*>(whale_->game_data_->atom_system_.find_atom(m.mission));
    ASSERT_NE(kind, nullptr) << m.mission;
    for (const bool city : {true, false}) {
      SCOPED_TRACE(m.mission + (city ? " from its city" : " from the empty land"));
      const std::string file = mission_file_name(*kind, city);
      if (file.empty() || !whale_->local_device_->file_exists(file)) continue;
      const auto w = std::find_if(all.begin(), all.end(),
                                  [&](const Walkthrough& one) { return one.city == city && one.mission == m.mission; });
      if (w == all.end()) {
        ADD_FAILURE() << "no walkthrough";
        continue;
      }
      Tile_Scene* scene = start(w->mission, w->city);
      if (!scene) continue;
      ASSERT_NE(scene->mission_, nullptr);
      ASSERT_NE(scene->mission_->description_, nullptr);
      const Z_Point period = scene->mission_->description_->period_;
      EXPECT_LE(w->years, period.y - period.x) << "the plan takes longer than the mission's years";
      const int32_t ticks = play(*scene, w->plan, w->years, true);
      EXPECT_GE(ticks, 0) << "not won in " << w->years << " years: " << state(*scene);
      EXPECT_EQ(scene->guide_manager_.atom(), nullptr)
          << "the guide still runs at page " << scene->guide_manager_.step_;
    }
  }
  // What a player sets in a store's window is set there: the second mission's granary beside the
  // farm, from both starts.
  EXPECT_EQ(quotas_by_hand_, 2);
}

// Without a display the window knows no size, and a map made for it has none: every tile is drawn
// at the screen's top left corner, under the top bar and the guide's box laid out there, and no
// click reaches a tile. The map is also made below the screen that was up while it loaded, which
// takes the window's events until the map comes up. Made for a screen and come up, the map builds
// where the player clicks a tile, but not where the guide's box lies over the tile in the middle
// of the screen: the click is the box's.
TEST_F(Campaign_Walkthrough, a_click_on_a_tile_builds_there_but_not_under_the_guides_box) {
  Tile_Scene* scene = start("base::mission.vl.1");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->size(), (Z_Point{1920, 1080}));
  EXPECT_EQ(whale_->window_->get_scene(), scene);
  Guide_Manager& guide = scene->guide_manager_;
  for (int32_t t = 0; t < ticks_per_year && guide.atom() && guide.step_count() == -1; ++t) {
    follow_guide(*scene);
    scene->tick();
  }
  const int32_t k = guide.step_count();
  ASSERT_NE(k, -1) << "the guide asks for no building";
  auto* kind = atom(guide.atom()->guide_buildings_[static_cast<size_t>(k)]->building_);
  ASSERT_NE(kind, nullptr);
  const Z_Point place = guide.positions_[static_cast<size_t>(k)].front();
  ASSERT_TRUE(choose_from_bar(*scene, kind));
  ASSERT_NE(scene->guide_item_, nullptr);

  // The tile in view on the open map, then the box dragged over it, then back.
  const Z_Point open = in_view(*scene, place);
  EXPECT_FALSE(covered(*scene, open));
  Guide_Item& box = *scene->guide_item_;
  const Z_Point box_middle{(box.bounds_.left + box.bounds_.right) / 2, (box.bounds_.top + box.bounds_.bottom) / 2};
  box.move(open - box_middle);
  EXPECT_TRUE(box.contains(open.x, open.y));
  click(open, 1);
  const Tile* tile = scene->tile_at(place);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->building_, nullptr) << "built under the guide's box";

  box.move(box_middle - open);
  EXPECT_FALSE(covered(*scene, open));
  click(open, 1);
  ASSERT_NE(tile->building_, nullptr);
  EXPECT_EQ(tile->building_->atom_, kind);
}

// The second mission's farm page sends the player to the springs: it marks the four tiles around
// each spring on the map, from either start, and the guide's window stands clear of the marks where
// the map opens and when the view brings a spring under it.
TEST_F(Campaign_Walkthrough, the_second_missions_farm_page_marks_the_springs_and_its_window_keeps_clear_of_them) {
  for (const bool city : {true, false}) {
    SCOPED_TRACE(city ? "city" : "empty land");
    Tile_Scene* scene = start("base::mission.vl.2", city);
    ASSERT_NE(scene, nullptr);
    Guide_Manager& guide = scene->guide_manager_;
    for (int k = 0; k < 8 && guide.atom() && !guide.is_step("farm_window"); ++k) guide.next_step(false);
    ASSERT_TRUE(guide.is_step("farm_window"));
    std::vector<Z_Point> springs, marked;
    for (int32_t y = 0; y < scene->grid_y_; ++y)
      for (int32_t x = 0; x < scene->grid_x_; ++x) {
        const A_Grid* ground = scene->grid_at({x, y}).atom_;
        if (!ground || ground->name() != "base::grid.spring") continue;
        for (int32_t k = 0; k < 4; ++k) springs.push_back(grid_corner_tile({x, y}, k));
      }
    for (const Z_Scene_Item* mark : guide.markers_) marked.push_back(static_cast<const Guide_Marker*>(mark)->tile_);
    auto by_place = [](Z_Point a, Z_Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    std::sort(springs.begin(), springs.end(), by_place);
    std::sort(marked.begin(), marked.end(), by_place);
    EXPECT_EQ(springs.size(), 28u) << "seven springs";
    ASSERT_EQ(marked, springs);

    ASSERT_NE(scene->guide_item_, nullptr);
    Guide_Item& window = *scene->guide_item_;
    auto covered_marks = [&] {
      int32_t n = 0;
      for (const Z_Scene_Item* mark : guide.markers_)
        if (window.bounds_.contains(scene->scene_to_screen(mark->position_))) ++n;
      return n;
    };
    EXPECT_EQ(covered_marks(), 0);
    const Z_Point mark = scene->scene_to_screen(guide.markers_.front()->position_);
    const Z_Point middle{(window.bounds_.left + window.bounds_.right) / 2,
                         (window.bounds_.top + window.bounds_.bottom) / 2};
    scene->offset_ = scene->offset_ + (mark - middle);
    ASSERT_GT(covered_marks(), 0);
    window.follow();
    EXPECT_EQ(covered_marks(), 0);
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
