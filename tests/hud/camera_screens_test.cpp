// The camera with the screens over the map: the bottom bar's part of the screen edge, and the
// frame's countdowns held while the victory panel stands.
#include <gtest/gtest.h>

#include "core/z_var.h"
#include "game/camera_fixture.h"
#include "game/map_fixture.h"
#include "hud/hud_bottom.h"
#include "hud/minimap.h"
#include "hud/victory.h"
#include "media/z_item_scene.h"

TEST_F(Camera, the_mouse_at_the_screen_edge_scrolls) {
  Tile_Scene& map = played({100, 100});
  map.set_offset({3000, 800}, true);
  v_move_speed_edge.set("20");
  mouse_ = {0, 500};
  map.update();
  EXPECT_EQ(map.offset_, (Z_Point{2980, 800}));
  // The bar holds the middle of the bottom edge: under it the map does not scroll down.
  map.hud_bottom_->bounds_ = {600, 1000, 1300, 1080};
  mouse_ = {960, 1079};
  map.update();
  EXPECT_EQ(map.offset_, (Z_Point{2980, 800}));
  mouse_ = {1919, 1079};
  map.update();
  EXPECT_EQ(map.offset_, (Z_Point{3000, 820}));
}

TEST_F(Camera, the_frame_runs_its_countdowns_only_while_play_is_in_front) {
  Tile_Scene& map = played({100, 100});
  double now = 50.0;
  ui_services.clock = [&now] { return now; };
  Z_Ui_Item* old_message = map.add_ui_item(std::make_unique<Z_Ui_Item>(Z_Point{0, 0}));
  Z_Ui_Item* new_message = map.add_ui_item(std::make_unique<Z_Ui_Item>(Z_Point{0, 0}));
  map.messages_ = {{old_message, 49.0}, {new_message, 51.0}};
  map.minimap_->refresh_countdown_ = 2;

  // The victory panel on screen holds the countdowns and the edge, but not the messages' clock.
  map.victory_shown_ = true;
  mouse_ = {0, 500};
  const Z_Point before = map.offset_;
  map.update();
  EXPECT_EQ(map.offset_, before);
  ASSERT_EQ(map.messages_.size(), 1u);
  EXPECT_EQ(map.messages_[0].first, new_message);
  EXPECT_EQ(map.minimap_->refresh_countdown_, 2);

  map.victory_shown_ = false;
  mouse_ = {500, 500};
  map.update();
  EXPECT_EQ(map.messages_.size(), 1u);
  EXPECT_EQ(map.minimap_->refresh_countdown_, 1);
  map.update();
  EXPECT_EQ(map.minimap_->refresh_countdown_, -1);
  ui_services.clock = nullptr;
}
