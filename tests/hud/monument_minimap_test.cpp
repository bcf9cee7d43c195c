// What a monument tells the minimap: its changed tiles are drawn two seconds after a burst of edits
// begins, and at once when the monument is taken down.
#include <gtest/gtest.h>

#include "game/map_fixture.h"
#include "game/map_screens.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "hud/minimap.h"

namespace {
class Monument_Minimap : public Map_Test {};
}  // namespace

TEST_F(Monument_Minimap, changed_monument_tiles_wake_an_idle_minimap_at_120_and_a_removal_draws_at_once) {
  activate({grid_, surface_});
  Tile_Scene& map = new_map({10, 10});
  ASSERT_NE(map.minimap_, nullptr);
  Minimap& minimap = *map.minimap_;
  minimap.redraw_countdown_ = -1;
  minimap.tiles_to_redraw_.clear();
  map.screens_->monument_tiles_changed({{2, 3}, {3, 3}}, false);
  EXPECT_EQ(minimap.redraw_countdown_, 120);
  EXPECT_EQ(minimap.tiles_to_redraw_.count(map.tile_at({2, 3})->index_), 1u);
  EXPECT_EQ(minimap.tiles_to_redraw_.count(map.tile_at({3, 3})->index_), 1u);
  // A countdown already running is left to run.
  minimap.redraw_countdown_ = 40;
  map.screens_->monument_tiles_changed({{4, 3}}, false);
  EXPECT_EQ(minimap.redraw_countdown_, 40);
  map.screens_->monument_tiles_changed({{4, 4}}, true);
  EXPECT_EQ(minimap.redraw_countdown_, -1);
  end_map();
}
