// The map frame on a real display (Xvfb in the test run): a new map draws its ground inside the
// frame, the border images on the edges in view and black around them; zooming and the mouse at
// the screen edge move the view. Skipped without a display.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "map_fixture.h"
#include "media/z_texture.h"
#include "support/gl_driver.h"

namespace {
class Map_Frame_Display : public Map_Display_Test {
 protected:
  void SetUp() override {
    Map_Display_Test::SetUp();
    if (set_up_stopped()) return;
    ui_assets.map_border_left = flat_picture({16, 1024}, left_);
    ui_assets.map_border_right = flat_picture({16, 1024}, right_);
    ui_assets.map_border_top = flat_picture({1024, 16}, top_);
    ui_assets.map_border_bottom = flat_picture({1024, 16}, bottom_);
    ui_services.mouse_position = [this] { return mouse_; };
    activate({grid_, surface_});
  }

  void frame() {
    map_->update();
    map_->draw();
  }
  Rgb at(int x, int y) { return pixel({x, y}); }

  const Rgb left_{250, 0, 0}, right_{0, 250, 0}, top_{0, 0, 250}, bottom_{250, 250, 0};
  const Rgb black_{0, 0, 0};
  Z_Point mouse_{300, 250};
};
}  // namespace

TEST_F(Map_Frame_Display, a_new_map_shows_its_ground_inside_its_frame_with_the_border_around) {
  Tile_Scene& map = new_map({40, 40}, screen_);
  ASSERT_TRUE(map.targets_.ground_);
  // The view starts at the frame's left edge and, as the view may rise above the frame's top by the
  // top bar's depth (48), at offset 0 rather than at the frame's top (26): ground below the bar.
  EXPECT_EQ(map.offset_, (Z_Point{0, 0}));
  frame();
  EXPECT_NE(at(300, 250), black_);
  EXPECT_NE(at(3, 60), left_);

  // The frame's top left corner in view: black outside it, the left and top borders on its edges.
  map.set_offset({-100, -100}, false);
  frame();
  EXPECT_EQ(at(50, 80), black_);
  EXPECT_EQ(at(150, 100), black_);
  EXPECT_EQ(at(105, 300), left_);
  EXPECT_EQ(at(300, 130), top_);
  EXPECT_NE(at(300, 250), black_);

  // The bottom right corner: the right and bottom borders.
  const Z_Bounds f = map.map_frame(true);
  map.set_offset({f.right - 500, f.bottom - 300}, false);
  frame();
  EXPECT_EQ(at(495, 150), right_);
  EXPECT_EQ(at(200, 295), bottom_);
  EXPECT_EQ(at(550, 150), black_);
  EXPECT_EQ(at(200, 350), black_);
  EXPECT_NE(at(200, 200), black_);
  EXPECT_EQ(lines(), Lines{});
}

TEST_F(Map_Frame_Display, zooming_and_the_screen_edge_move_the_view_and_repaint_the_ground) {
  Tile_Scene& map = new_map({40, 40}, screen_);
  map.set_offset({1000, 300}, true);
  frame();
  EXPECT_EQ(map.targets_.cached_offset_, map.offset_);

  const Z_Point under = map.screen_to_scene(mouse_);
  map.zoom_at_mouse(0.5f, 0);
  EXPECT_EQ(map.zoom_, 1.5f);
  EXPECT_EQ(map.screen_to_scene(mouse_), under);
  frame();
  EXPECT_EQ(map.targets_.cached_zoom_, 1.5f);
  EXPECT_NE(at(300, 250), black_);

  mouse_ = {screen_.x - 1, 250};
  const Z_Point before = map.offset_;
  frame();
  EXPECT_GT(map.offset_.x, before.x);
  EXPECT_EQ(map.targets_.cached_offset_, map.offset_);
  EXPECT_EQ(lines(), Lines{});
}

TEST_F(Map_Frame_Display, a_device_that_refuses_a_target_of_twice_the_screen_gets_the_largest_it_takes) {
  const int largest = al_get_display_option(display_, ALLEGRO_MAX_BITMAP_SIZE);
  ASSERT_GT(largest, 0);
  // Twice this width is past the device's limit; 1.875 times still is, 1.75 times is not.
  const Z_Point wide{static_cast<int32_t>(largest * 0.55), 64};
  lines();
  Tile_Scene& map = new_map({40, 40}, wide);
  ASSERT_TRUE(map.targets_.ground_);
  EXPECT_EQ(map.max_target_zoom_, 1.75f);
  EXPECT_EQ(al_get_bitmap_width(map.targets_.ground_->bitmap_), static_cast<int>(1.75f * static_cast<float>(wide.x)));
  EXPECT_EQ(lines(), (Lines{"[Tile_Scene] The device refuses a render target of twice the screen; zooming out stops "
                            "at 1.75."}));
  map.zoom_at_mouse(1.0f, 0);
  EXPECT_EQ(map.zoom_, 1.75f);
}
