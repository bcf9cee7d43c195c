// A map on a real display whose whole-map pictures go to a fresh folder under a fixed clock, for
// the tests of the picture and of the message that tells the player how it went.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "game/map_fixture.h"
#include "support/test_home.h"

class Screenshot_Display : public Map_Display_Test {
 protected:
  void SetUp() override {
    Map_Display_Test::SetUp();
    if (set_up_stopped()) return;
    activate({grid_, surface_});
    folder_ = vm_test::make_temp_dir("screens") + "/";
    Tile_Scene::screenshot_setup_ = {};
    Tile_Scene::screenshot_setup_.folder = folder_;
    Tile_Scene::screenshot_setup_.clock = [] { return std::time_t{1700000000}; };
  }
  void TearDown() override {
    Tile_Scene::screenshot_setup_ = {};
    Map_Display_Test::TearDown();
  }
  // A 100 x 100 map, played or edited.
  Tile_Scene& map_100(bool editor) {
    Tile_Scene& map = new_map({100, 98}, screen_);
    map.editor_ = editor;
    map.clamp_offset_x();
    map.clamp_offset_y();
    return map;
  }

  std::string folder_;
};
