// A map whose play clock the test drives by hand and whose autosaves it counts, for the tests of
// the game's tick and of what the top bar shows of it.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/game.h"
#include "game/map_hooks.h"
#include "game/map_fixture.h"
#include "core/z_var.h"

class Game_Update : public Map_Test {
 protected:
  void SetUp() override {
    Map_Test::SetUp();
    ui_services.clock = [this] { return now_; };
    map_hooks.autosave = [this] { ++autosaves_; };
  }
  void TearDown() override {
    map_hooks.autosave = nullptr;
    ui_services.clock = nullptr;
    Map_Test::TearDown();
  }

  // A mission map, not the editor's.
  Tile_Scene& mission_map() {
    map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, false, 0.0f);
    map_->init_empty({10, 10}, {}, {}, {});
    return *map_;
  }

  double now_ = 100.0;
  int autosaves_ = 0;
};
