// What the rest of the program reaches of the running map: the camera commands, the grid carried
// into a resized map, the editor's workforce recount, the pulse of highlighted items, the tooltip
// search in world pixels and the ambient survey.
#include <gtest/gtest.h>

#include <memory>

#include "defs/a_grid.h"
#include "defs/a_grid_nature.h"
#include "map_fixture.h"
#include "media/z_audio_mix.h"
#include "media/z_audio_player.h"
#include "media/z_item_scene.h"
#include "platform/platform_gog_manager.h"
#include "core/z_var.h"

namespace {
// A world rectangle with a tooltip.
class Tip_Item : public Z_Scene_Item {
 public:
  // The base class gets only the top left corner as its position, while the full rectangle is kept
  // here because bounds() must answer with it.
  explicit Tip_Item(Z_Bounds rect) : Z_Scene_Item({rect.left, rect.top}), rect_(rect) {}
  Z_Bounds bounds() const override { return rect_; }
  bool has_tooltip() const override { return true; }
  Z_Bounds rect_;
};

using Map_Seams = Map_Test;
}  // namespace

TEST_F(Map_Seams, the_camera_commands_set_a_clamped_offset_and_print_it) {
  Tile_Scene& map = new_map({100, 100});
  // Both numbers lie far beyond a map of 100 x 100 tiles, so the offset that comes back is the
  // limit and not the number asked for.
  run({"c_set_scene_offset 999999 999999"});
  const Z_Bounds frame = map.map_frame(true);
  // The offset is the top left corner of the view, so its largest value is the frame's far corner
  // less one screen of 1920 x 1080.
  const Z_Point clamped{frame.right - 1920, frame.bottom - 1080};
  EXPECT_EQ(map.offset_, clamped);
  // The global has to follow the map's own offset, as code without a map at hand reads it.
  EXPECT_EQ(scene_offset, clamped);
  EXPECT_EQ(run({"c_get_scene_offset"}),
            (Lines{"> c_get_scene_offset", std::to_string(clamped.x) + " " + std::to_string(clamped.y)}));
}

TEST_F(Map_Seams, a_resized_map_takes_every_grid_corner_with_its_nature) {
  A_Grid_Nature* reeds = add<A_Grid_Nature>("base::reeds");
  activate({grid_, other_grid_, surface_, reeds});
  Tile_Scene& map = new_map({6, 6});
  map.grid_at({3, 4}) = Grid{other_grid_, reeds, 0};
  // Only the nature is set here and the corner keeps its atom, so a nature must survive the resize
  // without a grid change beside it.
  map.grid_at({0, 2}).nature_ = reeds;
  Resize_Grids grids;
  Resize_Builds builds;
  Resize_Parents parents;
  map.fill_resize_lists(grids, builds, parents);
  // Untouched corners are listed as well, one entry for each corner of the grid.
  EXPECT_EQ(grids.size(), static_cast<size_t>(map.grid_x_ * map.grid_y_));
  // The lists are filled before the old map ends and used after it, so the new map has nothing but
  // them to build from.
  end_map();

  map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, true, 0.0f);
  map_->init_empty({8, 8}, grids, builds, parents);
  EXPECT_EQ(map_->grid_at({3, 4}).atom_, other_grid_);
  EXPECT_EQ(map_->grid_at({3, 4}).nature_, reeds);
  EXPECT_EQ(map_->grid_at({0, 2}).nature_, reeds);
}

TEST_F(Map_Seams, the_editor_workforce_setting_asks_the_map_for_a_recount) {
  Tile_Scene& map = new_map({10, 10});
  // The flag is cleared first, so that only the command can be what sets it again.
  map.game_.employees_pending_ = false;
  run({"v_editor_employees 0"});
  EXPECT_TRUE(map.game_.employees_pending_);
}

TEST_F(Map_Seams, highlighted_items_pulse_with_the_running_game) {
  ASSERT_TRUE(Z_Pulse_Scene_Item::frame_counter_);
  // With no map running the hook still answers, with frame 0.
  EXPECT_EQ(Z_Pulse_Scene_Item::frame_counter_(), 0);
  Tile_Scene& map = new_map({10, 10});
  map.game_.running_frame_counter_ = 15;
  EXPECT_EQ(Z_Pulse_Scene_Item::frame_counter_(), 15);
  EXPECT_EQ(pulse_rgb(Z_Pulse_Scene_Item::frame_counter_()), (Z_Pulse_Rgb{0, 166, 255}));
}

TEST_F(Map_Seams, the_tooltip_search_looks_in_world_pixels) {
  Tile_Scene& map = new_map({100, 100});
  map.zoom_ = 2.0f;
  map.offset_ = {100, 50};
  const Z_Point screen{300, 300};
  const Z_Point world{2 * 300 + 100, 2 * 300 + 50};
  // This item covers the raw screen point (300, 300). A search that left out zoom and offset would
  // find it instead of the one around the world point (700, 650).
  Z_Scene_Item* far = map.add_scene_item(std::make_unique<Tip_Item>(Z_Bounds{290, 290, 310, 310}));
  Z_Scene_Item* near =
      map.add_scene_item(std::make_unique<Tip_Item>(Z_Bounds{world.x - 5, world.y - 5, world.x + 5, world.y + 5}));
  map.find_tooltip_source(screen);
  EXPECT_EQ(map.tooltip_source(), near);
  EXPECT_NE(map.tooltip_source(), far);
}

TEST_F(Map_Seams, the_ambient_survey_reads_the_running_map) {
  // The player has to exist before the hooks are set, because terrain_source_ is a member of the
  // player.
  whale_->audio_player_ = std::make_unique<Z_Audio_Player>();
  whale_->set_service_hooks();
  ASSERT_TRUE(whale_->audio_player_->terrain_source_);
  EXPECT_EQ(whale_->audio_player_->terrain_source_(), nullptr);

  Tile_Scene& map = new_map({20, 20});
  // No tick has run on this map, so the visible range is worked out by hand before the survey.
  map.visible_ = map.compute_visible();
  for (Tile* tile : map.tiles_) tile->water_ = 1;
  EXPECT_EQ(whale_->audio_player_->terrain_source_(), &map);
  Ambient_Shares shares;
  survey_terrain(map, 3.0f, shares);
  EXPECT_FLOAT_EQ(shares.nature, 1.0f);
  EXPECT_FLOAT_EQ(shares.desert, 0.0f);
  end_map();
  // Once the map has ended the source must give null again, or the player would go on reading a
  // destroyed map.
  EXPECT_EQ(whale_->audio_player_->terrain_source_(), nullptr);
}
