// Scene items and masque forms: drawing against the camera offset, the pulse colour, rotation,
// sprite placement and frames.
#include <gtest/gtest.h>

#include <cmath>

#include "media/z_item_scene.h"
#include "media/z_item_tooltip.h"
#include "media/z_masque_form.h"
#include "media/z_masque_var.h"
#include "ui_test_support.h"

using namespace vm_test;

namespace {
// These tests set globals that hold lambdas referring to their local variables. They must be
// cleared after each test, or a later one could call into a dead stack frame.
class Scene_Items : public Ui_Test {
 protected:
  void TearDown() override {
    scene_offset = {};
    Z_Pulse_Scene_Item::frame_counter_ = nullptr;
    texture_lookup = {};
    Ui_Test::TearDown();
  }
};
}  // namespace

TEST_F(Scene_Items, are_drawn_at_their_world_position_less_the_camera_offset) {
  scene_offset = {300, 200};
  Z_Scene_Item item({350, 260});
  item.add_texture_ref(colour_texture(4, 4, {255, 0, 0, 255}), {0, 0});
  Canvas canvas(100, 100);
  // 350 - 300 = 50 and 260 - 200 = 60, so the picture's top left pixel lands on {50, 60}.
  item.draw();
  EXPECT_EQ(canvas.at(50, 60), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(canvas.at(49, 60)[3], 0);
  // Without this the red pixel of the first draw would remain and hide whether the second draw did
  // nothing.
  canvas.clear();
  item.visible_ = false;
  item.draw();
  EXPECT_EQ(canvas.at(50, 60)[3], 0);
  EXPECT_TRUE(item.bounds().empty());
  EXPECT_FALSE(item.has_tooltip());
  EXPECT_EQ(item.create_tooltip({0, 0}), nullptr);
  item.clear_textures();
  EXPECT_TRUE(item.draw_list_.empty());
}

TEST_F(Scene_Items, the_pulse_colour_follows_the_frame_counter) {
  struct Case {
    int frame;
    Z_Pulse_Rgb rgb;
  };
  // Green climbs from 55 to 166 at frame 15 and is back at 55 by frame 30, so frame 45 repeats
  // frame 15. The step is 7.4 a frame, cut to whole numbers: 55 + 7 * 7.4 = 106.8 gives 106.
  for (const Case& c : {Case{0, {0, 55, 255}}, Case{15, {0, 166, 255}}, Case{45, {0, 166, 255}}, Case{29, {0, 62, 255}},
                        Case{30, {0, 55, 255}}, Case{7, {0, 106, 255}}}) {
    EXPECT_EQ(pulse_rgb(c.frame), c.rgb) << c.frame;
  }
  int frame = 15;
  // The counter is static and shared by all pulse items. It reads the local by reference, so
  // changing frame recolours the next draw.
  Z_Pulse_Scene_Item::frame_counter_ = [&frame] { return frame; };
  Z_Pulse_Scene_Item item({10, 10});
  // White shows the tint unchanged, so the pixel can be compared with the pulse colour exactly.
  item.add_texture_ref(colour_texture(4, 4, {255, 255, 255, 255}), {0, 0});
  Canvas canvas(20, 20);
  item.draw();
  EXPECT_EQ(canvas.at(11, 11), (Rgba{0, 166, 255, 255}));
  frame = 0;
  item.draw();
  EXPECT_EQ(canvas.at(11, 11), (Rgba{0, 55, 255, 255}));
}

// The 20 x 4 picture is centred on {20, 20}. A quarter turn makes it stand upright, from about y =
// 10 to 30, so {20, 12} is covered. Unturned it would have covered {12, 20}.
TEST_F(Scene_Items, a_rotated_item_turns_each_picture_about_its_centre) {
  Z_Rotation_Scene_Item item({20, 20});
  item.add_texture_ref(colour_texture(20, 4, {255, 0, 0, 255}), {0, 0});
  item.angle_ = static_cast<float>(M_PI / 2);
  item.visible_ = false;  // drawn whatever the flag
  Canvas canvas(40, 40);
  item.draw();
  EXPECT_EQ(canvas.at(20, 12)[3], 255);
  EXPECT_EQ(canvas.at(12, 20)[3], 0);
}

TEST_F(Scene_Items, masque_forms_place_sprites_and_keep_frames_in_step) {
  Z_Masque_Var var;
  var.first = 40;
  var.frame_count = 8;
  var.current_frame = 5;
  Mode_Masque masque;
  masque.vars = {0};
  masque.last = 71;
  texture_lookup.mode_zoom_size = [](int id) { return id == 40 ? Z_Point{41, 30} : Z_Point{0, 0}; };

  Z_Masque_Form form;
  // The form needs both its masque and its masque variable; calls made before they are set throw.
  EXPECT_THROW(form.set_frame(0), std::runtime_error);
  form.masque_ = &masque;
  EXPECT_THROW(form.frame_count(), std::runtime_error);
  form.masque_var_ = &var;

  form.set_frame(0);
  // The form stores a shift against the running frame and not a fixed frame. (11 + 5) % 8 = 0 now,
  // and when the running frame becomes 6 the form shows 1. Forms sharing a variable therefore
  // advance together.
  EXPECT_EQ(form.frame_, 11);
  EXPECT_EQ(form.shown_frame(), 0);
  var.current_frame = 6;
  EXPECT_EQ(form.shown_frame(), 1);
  form.set_frame(7);
  EXPECT_EQ(form.shown_frame(), 7);
  EXPECT_EQ(form.frame_count(), 8);

  form.set_position({100, 100});
  // The position is given as the bottom centre of the sprite: 100 - 41 / 2 = 80 and 100 - 30 = 70.
  // The second variant leaves x alone.
  EXPECT_EQ(form.position_, (Z_Point{80, 70}));
  form.set_position_bottom_left({100, 100});
  EXPECT_EQ(form.position_, (Z_Point{100, 70}));

  EXPECT_EQ(masque_texture_range(masque, {var}), std::make_pair(40, 71));
  // The first argument steps by whole runs of frame_count, the second within a run: 40 + 2 * 8 + 3
  // = 59.
  EXPECT_EQ(var.texture_id(2, 3), 40 + 16 + 3);
  Z_Masque_Var part;
  var.set_next(&part);
  EXPECT_EQ(var.next_, &part);
  // The link can be set only once, even to the same part.
  EXPECT_THROW(var.set_next(&part), std::runtime_error);
}

TEST_F(Scene_Items, an_animated_image_in_the_world_draws_its_running_frame) {
  Z_Zoom_Texture frame0;
  Z_Zoom_Texture frame1;
  frame0.bitmap_ = make_bitmap(10, 10, [](int, int) { return Rgba{255, 0, 0, 255}; });
  frame1.bitmap_ = make_bitmap(10, 10, [](int, int) { return Rgba{0, 0, 255, 255}; });
  // The masque's first is 3, so running frame 0 looks up id 3 and frame 1 looks up id 4.
  texture_lookup.zoom = [&](int id) -> const Z_Texture* { return id == 3 ? &frame0 : id == 4 ? &frame1 : nullptr; };
  Ui_Masque masque;
  masque.zoom = true;
  masque.first = 3;
  masque.count = 2;
  masque.size = {10, 10};
  scene_offset = {5, 5};
  Z_Masque_Scene_Item item({10, 10});
  item.masque_ = &masque;
  // Bounds stay in world coordinates; the offset of 5 is taken off only when drawing.
  EXPECT_EQ(item.bounds(), (Z_Bounds{10, 10, 20, 20}));
  Canvas canvas(30, 30);
  item.draw();
  EXPECT_EQ(canvas.at(5, 5), (Rgba{255, 0, 0, 255}));
  masque.current_frame = 1;
  item.draw();
  EXPECT_EQ(canvas.at(5, 5), (Rgba{0, 0, 255, 255}));
  // Without tooltip text no tooltip is made. With text it is placed 10 pixels right of and below
  // the given point.
  EXPECT_EQ(item.create_tooltip({0, 0}), nullptr);
  item.tooltip_text_ = "Spring";
  auto tip = item.create_tooltip({50, 60});
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->source(), &item);
  EXPECT_EQ(tip->bounds_.left, 60);
  EXPECT_EQ(tip->bounds_.top, 70);
}
