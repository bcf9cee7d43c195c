// What the rest of the program reaches of the running map on its own: the grid carried into a
// resized map and the tooltip search in world pixels. The seams to the application are tried with
// the shell.
#include <gtest/gtest.h>

#include <memory>

#include "defs/a_grid.h"
#include "defs/a_grid_nature.h"
#include "map_fixture.h"
#include "media/z_item_scene.h"

namespace {
// A world rectangle with a tooltip.
class Tip_Item : public Z_Scene_Item {
 public:
  explicit Tip_Item(Z_Bounds rect) : Z_Scene_Item({rect.left, rect.top}), rect_(rect) {}
  Z_Bounds bounds() const override { return rect_; }
  bool has_tooltip() const override { return true; }
  Z_Bounds rect_;
};

using Map_Seams = Map_Test;
}  // namespace

TEST_F(Map_Seams, a_resized_map_takes_every_grid_corner_with_its_nature) {
  A_Grid_Nature* reeds = add<A_Grid_Nature>("base::reeds");
  activate({grid_, other_grid_, surface_, reeds});
  Tile_Scene& map = new_map({6, 6});
  map.grid_at({3, 4}) = Grid{other_grid_, reeds, 0};
  map.grid_at({0, 2}).nature_ = reeds;
  Resize_Grids grids;
  Resize_Builds builds;
  Resize_Parents parents;
  map.fill_resize_lists(grids, builds, parents);
  EXPECT_EQ(grids.size(), static_cast<size_t>(map.grid_x_ * map.grid_y_));
  end_map();

  map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, true, 0.0f);
  map_->init_empty({8, 8}, grids, builds, parents);
  EXPECT_EQ(map_->grid_at({3, 4}).atom_, other_grid_);
  EXPECT_EQ(map_->grid_at({3, 4}).nature_, reeds);
  EXPECT_EQ(map_->grid_at({0, 2}).nature_, reeds);
}

TEST_F(Map_Seams, the_tooltip_search_looks_in_world_pixels) {
  Tile_Scene& map = new_map({100, 100});
  map.zoom_ = 2.0f;
  map.offset_ = {100, 50};
  const Z_Point screen{300, 300};
  const Z_Point world{2 * 300 + 100, 2 * 300 + 50};
  Z_Scene_Item* far = map.add_scene_item(std::make_unique<Tip_Item>(Z_Bounds{290, 290, 310, 310}));
  Z_Scene_Item* near =
      map.add_scene_item(std::make_unique<Tip_Item>(Z_Bounds{world.x - 5, world.y - 5, world.x + 5, world.y + 5}));
  map.find_tooltip_source(screen);
  EXPECT_EQ(map.tooltip_source(), near);
  EXPECT_NE(map.tooltip_source(), far);
}

