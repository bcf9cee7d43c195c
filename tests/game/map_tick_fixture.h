// A mission map (not the editor's) of the difficulty given, its first tick not yet run, for the
// tests of the map's tick and of the screens that follow it.
#pragma once

#include <memory>

#include "defs/a_mission.h"
#include "game/map_fixture.h"

class Map_Tick : public Map_Test {
 protected:
  Tile_Scene& mission_map(float difficulty) {
    map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, false, difficulty);
    map_->init_empty({10, 10}, {}, {}, {});
    map_->game_.employees_pending_ = false;
    return *map_;
  }
};
