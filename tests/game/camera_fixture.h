// A map whose mouse position the test holds, for the tests of the camera with and without the
// screens over the map.
#pragma once

#include <gtest/gtest.h>

#include "game/map_fixture.h"
#include "media/z_item_scene.h"
#include "core/z_var.h"

class Camera : public Map_Test {
 protected:
  void SetUp() override {
    Map_Test::SetUp();
    ui_services.mouse_position = [this] { return mouse_; };
  }
  void TearDown() override {
    ui_services.mouse_position = nullptr;
    Map_Test::TearDown();
  }

  // A played map (not the editor's) at rotation 0.
  Tile_Scene& played(Z_Point size) {
    Tile_Scene& map = new_map(size);
    map.editor_ = false;
    return map;
  }

  Z_Point mouse_{500, 400};
};
