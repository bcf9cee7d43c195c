// What the application and the running map ask of each other: the map's hooks while the
// application lives, the pulse of highlighted items, the ambient survey, the confined pointer, and
// the progress a won mission leaves. What the screens ask of the application is tried with them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "defs/a_campaign.h"
#include "defs/a_mission.h"
#include "game/map_fixture.h"
#include "game/map_hooks.h"
#include "map_whale_fixture.h"
#include "media/z_audio_mix.h"
#include "media/z_audio_player.h"
#include "media/z_item_scene.h"
#include "platform/platform_gog_manager.h"
#include "platform/platform_sdk.h"

namespace {
using Map_Seams_App = With_Whale<Map_Test>;

// The platform client stands in for the platform, the application keeps the progress.
class Whale_Victory : public With_Whale<Map_Test> {
 protected:
  void SetUp() override {
    With_Whale<Map_Test>::SetUp();
    // A return inside the base SetUp only leaves that function, so a skip or fatal failure there
    // has to be checked here before whale_ is used.
    if (IsSkipped() || HasFatalFailure()) return;
    platform_sdk::init({"", "", vm_test::make_temp_dir("platform")});
    auto platform = std::make_unique<Platform_Gog_Manager>();
    ASSERT_TRUE(platform->init());
    platform->update();
    platform->update();
    // The plain pointer is taken before the move empties the local unique_ptr. The application
    // owns the manager from then on, so platform_ is valid only until TearDown resets it.
    platform_ = platform.get();
    // The manager must be in place before set_service_hooks, which publishes its address as
    // map_hooks.platform_manager.
    whale_->platform_manager_ = std::move(platform);
    whale_->set_service_hooks();
    whale_->load_missions_progress();
  }
  // Undoes SetUp in reverse: the map ends while its hooks still work, the hooks go before the
  // manager they point to, and the platform closes last. The checks on map_ and whale_ matter
  // because SetUp can return early.
  void TearDown() override {
    if (map_) end_map();
    if (whale_ && whale_->platform_manager_) {
      whale_->clear_service_hooks();
      whale_->platform_manager_->shutdown();
      whale_->platform_manager_.reset();
    }
    platform_sdk::shutdown();
    With_Whale<Map_Test>::TearDown();
  }
  // Builds an empty map for the given mission and keeps it in map_, so that TearDown can end it.
  // The returned reference is good only until then.
  Tile_Scene& play(A_Mission* mission) {
    map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission, false, 0.0f);
    map_->init_empty({10, 10}, {}, {}, {});
    map_->game_.employees_pending_ = false;
    return *map_;
  }
  bool victory_shown() const { return map_->victory_shown_; }
  std::string progress_file() const { return whale_->local_device_->progress_directory_path() + "missions.zpf"; }

  Platform_Gog_Manager* platform_ = nullptr;
};
}  // namespace

TEST_F(Map_Seams_App, the_application_answers_the_maps_questions_until_it_shuts_down) {
  whale_->platform_manager_ = std::make_unique<Platform_Gog_Manager>();
  whale_->set_service_hooks();
  EXPECT_TRUE(map_hooks.autosave);
  EXPECT_TRUE(map_hooks.quicksave);
  EXPECT_TRUE(map_hooks.quickload);
  EXPECT_EQ(map_hooks.platform_manager, whale_->platform_manager_.get());

  // A won mission of no campaign writes the progress but joins no finished list.
  ASSERT_TRUE(map_hooks.mission_finished);
  map_hooks.mission_finished(*mission_);
  EXPECT_TRUE(whale_->finished_missions_.empty());

  whale_->clear_service_hooks();
  EXPECT_FALSE(map_hooks.autosave);
  EXPECT_FALSE(map_hooks.mission_finished);
  EXPECT_FALSE(map_hooks.quickload);
  EXPECT_EQ(map_hooks.platform_manager, nullptr);
}

TEST_F(Map_Seams_App, highlighted_items_pulse_with_the_running_game) {
  // The counter source is installed before there is a map and answers 0 in that state, so a
  // pulsing item outside a game has a frame to use.
  ASSERT_TRUE(Z_Pulse_Scene_Item::frame_counter_);
  EXPECT_EQ(Z_Pulse_Scene_Item::frame_counter_(), 0);
  Tile_Scene& map = new_map({10, 10});
  // Setting the counter by hand reaches frame 15 without ticking. The source reads the map at each
  // call, so its answer goes from 0 to 15 with nothing installed anew.
  map.game_.running_frame_counter_ = 15;
  EXPECT_EQ(Z_Pulse_Scene_Item::frame_counter_(), 15);
  EXPECT_EQ(pulse_rgb(Z_Pulse_Scene_Item::frame_counter_()), (Z_Pulse_Rgb{0, 166, 255}));
}

TEST_F(Map_Seams_App, the_ambient_survey_reads_the_running_map) {
  // The player has to exist before set_service_hooks, since the terrain source is a member of the
  // player itself.
  whale_->audio_player_ = std::make_unique<Z_Audio_Player>();
  whale_->set_service_hooks();
  ASSERT_TRUE(whale_->audio_player_->terrain_source_);
  EXPECT_EQ(whale_->audio_player_->terrain_source_(), nullptr);

  Tile_Scene& map = new_map({20, 20});
  // Nothing here draws or ticks the map, so its visible part is computed by hand before the
  // survey.
  map.visible_ = map.compute_visible();
  // With water on every tile the whole view counts as nature, which gives shares of exactly 1 and
  // 0.
  for (Tile* tile : map.tiles_) tile->water_ = 1;
  EXPECT_EQ(whale_->audio_player_->terrain_source_(), &map);
  Ambient_Shares shares;
  survey_terrain(map, 3.0f, shares);
  EXPECT_FLOAT_EQ(shares.nature, 1.0f);
  EXPECT_FLOAT_EQ(shares.desert, 0.0f);
  // Once the map is gone the source must answer null again, not the address of a destroyed map.
  end_map();
  EXPECT_EQ(whale_->audio_player_->terrain_source_(), nullptr);
}

TEST_F(Map_Seams_App, the_window_confines_the_pointer_only_to_a_map_without_its_escape_menu) {
  ASSERT_TRUE(whale_->window_->hooks_.may_confine_mouse);
  EXPECT_FALSE(whale_->window_->hooks_.may_confine_mouse());
  Tile_Scene& map = new_map({10, 10});
  EXPECT_TRUE(whale_->window_->hooks_.may_confine_mouse());
  // The same call opens and closes the menu, so the answer runs false without a map, true with
  // one, false under the menu and true again.
  map.toggle_esc_menu();
  EXPECT_FALSE(whale_->window_->hooks_.may_confine_mouse());
  map.toggle_esc_menu();
  EXPECT_TRUE(whale_->window_->hooks_.may_confine_mouse());
}

TEST_F(Whale_Victory, a_campaign_mission_is_recorded_and_its_achievement_unlocked) {
  A_Mission* second = add<A_Mission>("base::mission.vl.2");
  second->base_mods_ = {"base"};
  second->target_money_ = 10;
  A_Campaign* campaign = add<A_Campaign>("base::campaign");
  // Membership in a campaign is what puts a won mission on the finished list; the mission itself
  // carries no such mark.
  campaign->missions_ = {second};
  EXPECT_FALSE(platform_->is_achievement_unlocked("mission_2"));
  Tile_Scene& map = play(second);
  // Money equal to the target is enough: 10 against 10 wins, and the next tick notices it.
  map.game_.money_ = 10;
  map.tick();
  EXPECT_TRUE(victory_shown());
  EXPECT_TRUE(platform_->is_achievement_unlocked("mission_2"));
  EXPECT_EQ(whale_->finished_missions_.count("base::mission.vl.2"), 1u);
  ASSERT_TRUE(std::filesystem::exists(progress_file()));
  // Emptying the set in memory proves that the name found afterwards was read from the file.
  whale_->finished_missions_.clear();
  whale_->load_missions_progress();
  EXPECT_EQ(whale_->finished_missions_, (std::set<std::string>{"base::mission.vl.2"}));
}

TEST_F(Whale_Victory, a_mission_of_no_campaign_writes_the_progress_without_itself) {
  // An earlier entry makes the result telling: after the win the file must still hold it and
  // nothing more, whereas an empty set would look the same as a failed load.
  whale_->finished_missions_ = {"base::earlier"};
  mission_->target_money_ = 10;
  Tile_Scene& map = play(mission_);
  map.game_.money_ = 10;
  map.tick();
  EXPECT_TRUE(victory_shown());
  ASSERT_TRUE(std::filesystem::exists(progress_file()));
  whale_->finished_missions_.clear();
  whale_->load_missions_progress();
  EXPECT_EQ(whale_->finished_missions_, (std::set<std::string>{"base::earlier"}));
}
