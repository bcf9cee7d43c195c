// A mission in play with the platform client standing in for the platform, and a list of tutorial
// pages, for the tests of a mission's end and start and of the panels that show them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "defs/a_mission.h"
#include "defs/a_tutorial.h"
#include "game/map_fixture.h"
#include "game/map_hooks.h"
#include "platform/platform_gog_manager.h"
#include "platform/platform_sdk.h"
#include "support/test_home.h"

class Mission_Play : public Map_Test {
 protected:
  // A mission in play (not the editor) of the mission given, its first tick not yet run.
  Tile_Scene& play(A_Mission* mission) {
    map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission, false, 0.0f);
    map_->init_empty({10, 10}, {}, {}, {});
    map_->game_.employees_pending_ = false;
    return *map_;
  }
  Tile_Scene& play() { return play(mission_); }

  // A fresh mission with no objective, under the name given.
  A_Mission* mission(const std::string& name) {
    A_Mission* m = add<A_Mission>(name);
    m->base_mods_ = {"base"};
    return m;
  }
};

// The platform client stands in for the platform; unlocks wait until its statistics arrived.
class Mission_Victory_Fixture : public Mission_Play {
 protected:
  void SetUp() override {
    Mission_Play::SetUp();
    platform_sdk::init({"", "", vm_test::make_temp_dir("platform")});
    auto platform = std::make_unique<Platform_Gog_Manager>();
    ASSERT_TRUE(platform->init());
    platform->update();
    platform->update();
    platform_ = std::move(platform);
    map_hooks.platform_manager = platform_.get();
  }
  void TearDown() override {
    if (map_) end_map();
    map_hooks.platform_manager = nullptr;
    if (platform_) platform_->shutdown();
    platform_.reset();
    platform_sdk::shutdown();
    Mission_Play::TearDown();
  }

  std::unique_ptr<Platform_Gog_Manager> platform_;
};

class Tutorials_Fixture : public Mission_Play {
 protected:
  A_Tutorial* page(const std::string& name, int32_t first, const std::string& condition) {
    A_Tutorial* t = add<A_Tutorial>(name);
    t->first_appearance_ = first;
    t->appearance_condition_ = condition;
    t->title_ = name;
    game_data_->tutorials_.push_back(t);
    return t;
  }
  void TearDown() override {
    game_data_->tutorials_.clear();
    Mission_Play::TearDown();
  }
  using List = std::vector<A_Tutorial*>;
};
