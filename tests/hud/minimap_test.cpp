// The minimap comes where play begins; the map counts as being read until then.
#include "game/tile_scene.h"

#include <gtest/gtest.h>

#include "advisers/adviser.h"
#include "defs/a_build_all.h"
#include "core/geometry_test_util.h"
#include "hud/hud_top.h"
#include "hud/victory.h"
#include "game/map_fixture.h"
#include "game/watched_scene.h"

namespace {
class Map_Scene : public Map_Test {};
}  // namespace

TEST_F(Map_Scene, the_map_counts_as_loading_until_play_makes_the_minimap) {
  activate({grid_, surface_});
  auto map = std::make_unique<Watched_Scene>(Z_Point{1920, 1080}, mission_, true, 0.0f);
  EXPECT_TRUE(map->is_loading());
  map->init_empty({10, 10}, {}, {}, {});
  EXPECT_TRUE(map->loading_before_);
  EXPECT_FALSE(map->loading_after_);
  EXPECT_NE(map->minimap_, nullptr);
  EXPECT_EQ(map->warehouse_columns_, 2);
  EXPECT_EQ(map->tick_counter_, -1);
  // The interface parts the map made: the adviser and the victory panel wait off screen.
  EXPECT_LT(map->adviser_->bounds_.top, -500000);
  EXPECT_TRUE(Tile_Scene::parked(map->victory_)) << "the hand-made content gives the panel no pictures to bound it";
  EXPECT_GE(map->hud_top_->bounds_.top, 0);
  map->reset();
}
