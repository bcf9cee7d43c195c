// A real map scene over the hand-made content of the shell's fixture: red grid, two further grid
// kinds with a surface, a one-mission set. A plain scene sits in the window, so the map's
// interface items have a window to tell when they die, display or not.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/tile_scene.h"
#include "media/z_scene.h"
#include "shell/content_fixture.h"

class Map_Test : public Content_Test {
 protected:
  void SetUp() override {
    Content_Test::SetUp();
    Tile_Scene::factory_ = nullptr;
    window().set_scene(std::make_unique<Z_Scene>(Z_Point{1920, 1080}));
    activate({});
  }
  void TearDown() override {
    if (map_) end_map();
    Content_Test::TearDown();
  }

  // The active records: the built-in terrain first, then these in order.
  void activate(const std::vector<Z_Atom*>& more) {
    Game_Data& data = *whale_->game_data_;
    std::vector<Z_Atom*> active{data.red_grid_, data.empty_surface_, data.red_surface_};
    active.insert(active.end(), more.begin(), more.end());
    data.atom_system_.set_active_atoms(active);
    data.atom_system_.index_active_atoms();
  }

  Tile_Scene& new_map(Z_Point size, Z_Point screen = {1920, 1080}) {
    map_ = std::make_unique<Tile_Scene>(screen, mission_, true, 0.0f);
    map_->init_empty(size, {}, {}, {});
    return *map_;
  }
  void end_map() {
    map_->reset();
    map_.reset();
  }

  std::unique_ptr<Tile_Scene> map_;
};
