// A small scene of toolkit items drawn on a real display (the test script runs under Xvfb): the
// colours at the centres of the placeholder pictures in the back buffer, and a tooltip drawn
// above a window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "media/z_item_advanced.h"
#include "media/z_item_button.h"
#include "media/z_item_factory.h"
#include "media/z_item_tooltip.h"
#include "ui_test_support.h"

using namespace vm_test;

namespace {
constexpr Rgba blue{0, 0, 200, 255};
constexpr Rgba green{0, 180, 0, 255};
constexpr Rgba red{220, 0, 0, 255};
constexpr Rgba yellow{230, 230, 0, 255};
constexpr Rgba magenta{200, 0, 200, 255};
constexpr Rgba tooltip_background{30, 30, 60, 255};
constexpr Rgba cursor{255, 255, 255, 255};

class Display_Ui : public Ui_Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    Ui_Test::SetUp();
    al_set_new_display_flags(ALLEGRO_WINDOWED);
    display_ = al_create_display(320, 240);
    ASSERT_NE(display_, nullptr);
    keep_gl_driver_loaded();
  }
  void TearDown() override {
    if (!display_) return;
    Ui_Test::TearDown();
    al_destroy_display(display_);
    use_memory_bitmaps();
  }
  // Draws the scene the way the window does and reads the back buffer.
  void draw_scene() {
    al_set_target_backbuffer(display_);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    al_hold_bitmap_drawing(true);
    scene().draw();
    al_hold_bitmap_drawing(false);
  }
  Rgba at(int x, int y) { return pixel(al_get_backbuffer(display_), x, y); }

  ALLEGRO_DISPLAY* display_ = nullptr;
};
}  // namespace

TEST_F(Display_Ui, a_small_scene_shows_each_placeholder_at_its_place_and_the_tooltip_on_top) {
  auto window = make_texture_item({20, 20}, colour_texture(120, 80, blue));
  window->layer_ = 101;
  Z_Ui_Item* win = scene().add_ui_item(std::move(window));
  auto button = make_button({10, 10}, colour_texture(40, 20, green), colour_texture(40, 20, green),
                            colour_texture(40, 20, green));
  win->add_child(std::move(button));
  auto scaled = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{60, 10});
  scaled->scale_x_ = 5.0f;
  scaled->scale_y_ = 2.5f;
  scaled->add_texture_ref(colour_texture(8, 8, red), {0, 0});
  win->add_child(std::move(scaled));
  auto label = make_ui_text_item({10, 50}, style_);
  label->set_text("Granary");
  win->add_child(std::move(label));

  // A source of a tooltip under a second window, which the tooltip must cover.
  auto source = make_texture_item({200, 100}, colour_texture(40, 20, yellow));
  source->set_tooltip("Stored grain");
  scene().add_ui_item(std::move(source));
  auto cover = make_texture_item({215, 115}, colour_texture(100, 100, magenta));
  cover->layer_ = 101;
  scene().add_ui_item(std::move(cover));

  move_to(205, 105);
  frame(0.6);
  Z_Tooltip_Item* tip = scene().tooltip_item();
  ASSERT_NE(tip, nullptr);
  ASSERT_EQ(tip->bounds_.left, 215);
  ASSERT_EQ(tip->bounds_.top, 115);

  draw_scene();
  EXPECT_EQ(at(80, 90), blue);                  // the window, below its children
  EXPECT_EQ(at(50, 40), green);                 // the button's centre
  EXPECT_EQ(at(100, 40), red);                  // the scaled picture's centre (40 x 20 from 8 x 8)
  EXPECT_EQ(at(220, 102), yellow);              // the tooltip's source
  EXPECT_EQ(at(300, 200), magenta);             // the covering window, beside the tooltip
  EXPECT_EQ(at(217, 116), tooltip_background);  // the tooltip's margin, over the window
  EXPECT_EQ(at(206, 106), cursor);              // the cursor, drawn last at the pointer
  bool text_ink = false;
  for (int x = 30; x < 100 && !text_ink; ++x) text_ink = at(x, 78) != blue && at(x, 78)[0] > 100;
  EXPECT_TRUE(text_ink);

  // Hidden UI: only the cursor remains.
  scene().ui_hidden_ = true;
  draw_scene();
  EXPECT_EQ(at(80, 90), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(at(206, 106), cursor);
}
