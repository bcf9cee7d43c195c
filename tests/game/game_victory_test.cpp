// The end and the start of a mission: the objectives that win it, what a victory records, and a
// tutorial page brought up before a save.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/z_stream_memory.h"
#include "defs/a_campaign.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "defs/a_guide.h"
#include "defs/a_tutorial.h"
#include "game/map_hooks.h"
#include "map_fixture.h"
#include "mission_play_fixture.h"
#include "platform/platform_sdk.h"
#include "platform/platform_gog_manager.h"

namespace {
class Mission_Victory : public Mission_Victory_Fixture {
 protected:
  void SetUp() override {
    Mission_Victory_Fixture::SetUp();
    if (HasFatalFailure()) return;
    map_hooks.mission_finished = [this](const A_Mission& mission) { finished_.push_back(mission.name()); };
  }

  bool victory_shown() const { return map_->victory_shown_; }

  // The missions the map told the application it won, in order.
  std::vector<std::string> finished_;
};
}  // namespace

TEST_F(Mission_Victory, goods_count_only_in_the_warehouses) {
  wheat_->goods_id_ = 0;
  mission_->target_goods_atoms_ = {wheat_};
  mission_->target_goods_counts_ = {50};
  Tile_Scene& map = play();
  map.game_.warehouses_goods_.assign(1, 49);
  // What the shrines and the statistics hold of it does not count.
  map.game_.stats_production_.assign(1, 500);
  map.tick();
  EXPECT_FALSE(map.game_.victory_reached());
  map.game_.warehouses_goods_[0] = 50;
  EXPECT_TRUE(map.game_.victory_reached());
}

TEST_F(Mission_Victory, prestige_alone_wins_once_the_three_terms_reach_it) {
  mission_->target_prestige_ = 10;
  Tile_Scene& map = play();
  map.game_.monument_prestige_ = 2.0f;
  map.game_.population_prestige_ = 5.0f;
  map.game_.revenue_prestige_ = 2.5f;
  EXPECT_FALSE(map.game_.victory_reached());
  map.game_.revenue_prestige_ = 3.0f;
  EXPECT_TRUE(map.game_.victory_reached());
}

TEST_F(Mission_Victory, a_campaign_mission_is_recorded_and_its_achievement_unlocked) {
  A_Mission* second = mission("base::mission.vl.2");
  second->target_money_ = 10;
  A_Campaign* campaign = add<A_Campaign>("base::campaign");
  campaign->missions_ = {second};
  EXPECT_FALSE(platform_->is_achievement_unlocked("mission_2"));
  Tile_Scene& map = play(second);
  map.game_.money_ = 10;
  map.tick();
  EXPECT_TRUE(victory_shown());
  EXPECT_TRUE(platform_->is_achievement_unlocked("mission_2"));
  // The application records it; its progress file is tried with the shell.
  EXPECT_EQ(finished_, (std::vector<std::string>{"base::mission.vl.2"}));
  map.tick();
  EXPECT_EQ(finished_.size(), 1u) << "once a map";
}

TEST_F(Mission_Victory, a_mission_of_no_campaign_is_told_to_the_application_too) {
  mission_->target_money_ = 10;
  Tile_Scene& map = play();
  map.game_.money_ = 10;
  map.tick();
  EXPECT_TRUE(victory_shown());
  EXPECT_EQ(finished_, (std::vector<std::string>{"base::m1"}));
}

// ---- Tutorials ----

using Tutorials = Tutorials_Fixture;

TEST_F(Tutorials, a_page_brought_up_before_a_save_is_shown_at_once_after_it) {
  A_Tutorial* farmer = page("base::t.farmer", 5, "farmer");
  A_Mission* fifth = mission("base::mission.vl.5");
  Tile_Scene& map = play(fifth);
  map.game_.active_tutorials_ = {farmer};
  map.game_.start_mission();
  EXPECT_EQ(map.game_.shown_tutorials_, (List{farmer}));
  EXPECT_TRUE(map.game_.waiting_tutorials_.empty());
}
