// The right-click menu over the map closes, and pausing through the map reaches the game.
#include <gtest/gtest.h>

#include "buildings/building.h"
#include "data/z_stream_memory.h"
#include "defs/a_build_all.h"
#include "defs/a_demand.h"
#include "defs/a_grass.h"
#include "defs/a_grid_nature.h"
#include "defs/a_surface.h"
#include "game/z_atom_ref.h"
#include "core/geometry_test_util.h"
#include "hud/hud_context.h"
#include "game/map_fixture.h"

namespace {
class Map_Parts : public Map_Test {};
}  // namespace

TEST_F(Map_Parts, the_right_click_menu_closes_and_pausing_reaches_the_game) {
  activate({grid_, surface_});
  Tile_Scene& map = new_map({10, 10});
  map.close_context_menu();
  const size_t items = map.ui_items().size();
  map.hud_context_ = map.add_ui_item_as(std::make_unique<HUD_Context>(Z_Point{40, 40}));
  map.close_context_menu();
  EXPECT_EQ(map.hud_context_, nullptr);
  EXPECT_EQ(map.ui_items().size(), items);
  map.set_paused(true);
  EXPECT_TRUE(map.game_.paused_);
}
