// The map's camera without a display: the frame it keeps in view, the clamped offset, fractional
// scrolling, zoom limits and the point under the mouse, and the rows and columns in view.
#include <gtest/gtest.h>

#include "map_fixture.h"
#include "media/z_item_scene.h"
#include "core/z_var.h"
#include "camera_fixture.h"

TEST_F(Camera, the_frame_follows_the_rotation_and_the_editor) {
  struct Row {
    const char* name;
    bool editor;
    int rotation;
    Z_Bounds frame;
  };
  // tile_x_ 100, tile_y_ 12 (ten rows and the two blocked ones).
  const Row rows[] = {
      {"even", false, 0, {52, 52, 10400, 286}},
      {"odd", false, 1, {156, 26, 10400, 312}},
      {"editor even", true, 2, {0, 26, 10452, 312}},
      {"editor odd", true, 3, {104, 0, 10452, 338}},
  };
  Tile_Scene& map = new_map({100, 10});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    map.rotation_ = row.rotation;
    EXPECT_EQ(map.map_frame(row.editor), row.frame);
  }
}

TEST_F(Camera, the_offset_keeps_a_wide_map_filling_the_view) {
  Tile_Scene& map = played({100, 100});
  map.set_offset({-5000, 0}, true);
  EXPECT_EQ(map.offset_.x, 52);
  map.set_offset({999999, 0}, true);
  EXPECT_EQ(map.offset_.x, 8480);
  EXPECT_EQ(scene_offset, map.offset_);
  map.rotation_ = 1;
  map.set_offset({0, 0}, true);
  EXPECT_EQ(map.offset_.x, 156);
}

TEST_F(Camera, a_map_narrower_than_the_view_may_show_space_on_both_sides) {
  // x0 52, x1 1040: the frame is 988 pixels wide.
  Tile_Scene& map = played({10, 100});
  map.set_offset({-5000, 0}, true);
  EXPECT_EQ(map.offset_.x, 1040 - 1920);
  map.set_offset({5000, 0}, true);
  EXPECT_EQ(map.offset_.x, 52);
  map.set_offset({0, 0}, true);
  EXPECT_EQ(map.offset_.x, 0);
}

TEST_F(Camera, scrolling_keeps_the_fraction_with_its_sign) {
  Tile_Scene& map = played({100, 100});
  map.set_offset({1000, 500}, true);
  for (int i = 0; i < 2; ++i) map.scroll_x(0.4f, 0);
  EXPECT_EQ(map.offset_.x, 1000);
  map.scroll_x(0.4f, 0);
  EXPECT_EQ(map.offset_.x, 1001);
  EXPECT_NEAR(map.scroll_frac_[0], 0.2f, 1e-5);
  for (int i = 0; i < 2; ++i) map.scroll_x(-0.4f, 0);
  EXPECT_EQ(map.offset_.x, 1001);
  EXPECT_NEAR(map.scroll_frac_[0], -0.6f, 1e-5);
  map.scroll_y(-2.5f, 1);
  EXPECT_EQ(map.offset_.y, 498);
}

TEST_F(Camera, zooming_stays_within_its_limits_and_is_refused_whole_past_the_frame) {
  Tile_Scene& map = played({100, 100});
  map.zoom_at_mouse(-0.5f, 0);
  EXPECT_EQ(map.zoom_, 1.0f);
  v_closer_zoom.set("1");
  map.zoom_at_mouse(-0.7f, 0);
  EXPECT_EQ(map.zoom_, 0.5f);
  v_closer_zoom.set("0");

  // 26 * 100 - 26 - 52 = 2522 pixels high: 1080 * 2.4 would not fit, and the zoom stays.
  map.zoom_ = 2.0f;
  map.zoom_at_mouse(0.4f, 0);
  EXPECT_EQ(map.zoom_, 2.0f);
  Tile_Scene& small = (end_map(), played({30, 30}));
  small.zoom_at_mouse(0.5f, 0);
  EXPECT_EQ(small.zoom_, 1.0f);
  // The editor may always zoom out.
  small.editor_ = true;
  small.zoom_at_mouse(0.5f, 0);
  EXPECT_EQ(small.zoom_, 1.5f);
}

TEST_F(Camera, zooming_keeps_the_scene_pixel_under_the_mouse) {
  Tile_Scene& map = played({100, 100});
  map.set_offset({3000, 800}, true);
  const Z_Point before = map.screen_to_scene(mouse_);
  map.zoom_at_mouse(0.5f, 0);
  EXPECT_EQ(map.zoom_, 1.5f);
  EXPECT_EQ(map.screen_to_scene(mouse_), before);
  EXPECT_EQ(map.scene_to_screen(before), mouse_);
}

TEST_F(Camera, the_tiles_in_view_reach_further_down_for_tall_sprites) {
  Tile_Scene& map = played({100, 98});
  ASSERT_EQ(map.tile_y_, 100);
  map.offset_ = {0, 0};
  map.sprite_overhang_ = 120;
  const Visible_Range v = map.compute_visible();
  EXPECT_EQ(v.top, 0);
  EXPECT_EQ(v.bottom, 42);
  EXPECT_EQ(v.bottom_ex, 47);
  EXPECT_EQ(v.left, 0);
  EXPECT_EQ(v.right, 19);
}

TEST_F(Camera, centring_puts_the_point_in_the_middle_of_the_view_within_the_frame) {
  Tile_Scene& map = played({100, 100});
  map.zoom_ = 1.5f;
  map.center_on({5000, 1300});
  EXPECT_EQ(map.offset_, (Z_Point{5000 - 1440, 1300 - 810}));
  EXPECT_EQ(scene_offset, map.offset_);
  map.center_on({0, 0});
  EXPECT_EQ(map.offset_, (Z_Point{52, 52 - 72})) << "up to the top bar's depth above the top, at the zoom";
}

// The top bar's strip covers the screen's top 48 pixels (at interface scale 1): the view rises that
// far above the map's top, at the zoom and the scale, so the top rows can be seen below the strip.
TEST_F(Camera, the_top_rows_can_be_brought_out_from_under_the_top_bar) {
  struct Row {
    const char* name;
    float zoom;
    const char* scale;
    int32_t top;
  };
  const Row rows[] = {{"zoom 1", 1.0f, "1", 52 - 48}, {"zoom 2", 2.0f, "1", 52 - 96}, {"scale 2", 1.0f, "2", 52 - 96}};
  Tile_Scene& map = played({100, 100});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    v_ui_scale.set(row.scale);
    map.zoom_ = row.zoom;
    map.set_offset({1000, -5000}, true);
    EXPECT_EQ(map.offset_.y, row.top);
    map.scroll_y(-10.0f, 0);
    EXPECT_EQ(map.offset_.y, row.top);
  }
  v_ui_scale.set("1");
}
