// A map scene that records whether it still counted as being read when play began, for the tests
// of the map's start and of the screens that come with it.
#pragma once

#include "game/tile_scene.h"

// Records whether the map still counted as loading when play began.
class Watched_Scene : public Tile_Scene {
 public:
  using Tile_Scene::Tile_Scene;
  void begin_play(bool restored) override {
    loading_before_ = is_loading();
    Tile_Scene::begin_play(restored);
    loading_after_ = is_loading();
  }
  bool loading_before_ = false;
  bool loading_after_ = true;
};
