// The menus' full-screen pictures on a display smaller than the pictures: reduced while they are
// decoded to the columns the display shows, drawn at their own size, with the layout of the
// picture's scale. Needs an X display (the test script runs under Xvfb).
#include <algorithm>
#include <cstdlib>

#include "media/z_item_advanced.h"
#include "media/z_texture.h"
#include "menu_test_support.h"
#include "menus/menu_loading_scene.h"
#include "menus/menu_main_scene.h"
#include "support/gl_driver.h"

using menu_test::fixture_colour;
using menu_test::items_of;
using menu_test::pixel;

namespace {
class Menu_Display : public menu_test::Menu_Test {
 protected:
  void SetUp() override {
    Menu_Test::SetUp();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    al_set_new_display_flags(ALLEGRO_WINDOWED);
    display_ = al_create_display(1024, 768);
    ASSERT_NE(display_, nullptr);
    vm_test::keep_gl_driver_loaded();
    // As the game's window sets them.
    al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP | ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
  }
  void TearDown() override {
    Menu_Test::TearDown();
    if (display_) al_destroy_display(display_);
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  }
  ALLEGRO_BITMAP* screen() {
    al_set_target_backbuffer(display_);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    return al_get_backbuffer(display_);
  }

  ALLEGRO_DISPLAY* display_ = nullptr;
};
}  // namespace

TEST_F(Menu_Display, the_loading_screen_keeps_the_shown_part_of_its_picture) {
  struct Case {
    const char* name;
    Z_Point picture;
    Z_Point texture;
    int bar_top;
  };
  // The bar stands 170 pixels of the picture above its bottom edge, at the picture's scale.
  const Case cases[] = {{"taller: reduced", {1920, 1080}, {1024, 768}, 768 - 120},
                        {"narrower and taller: reduced, not cut", {800, 1000}, {614, 768}, 768 - 130},
                        {"lower: whole", {800, 600}, {800, 600}, 768 - 217}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    images().loading_background = picture("loading_background", c.picture.x, c.picture.y);
    Menu_Loading_Scene& scene = show<Menu_Loading_Scene>(Z_Point{1024, 768}, false);
    ASSERT_NE(scene.background(), nullptr);
    EXPECT_EQ(scene.background()->size(), c.texture);
    EXPECT_EQ(scene.bar_position().y, c.bar_top);
    ALLEGRO_BITMAP* bmp = screen();
    scene.draw();
    const int left = (1024 - static_cast<int>(c.picture.x * (768.0f / c.picture.y))) / 2;
    EXPECT_EQ(pixel(bmp, std::max(left, 0) + 2, 5), fixture_colour("loading_background"));
    EXPECT_EQ(pixel(bmp, 1024 - std::max(left, 0) - 3, 760), fixture_colour("loading_background"));
    if (left > 2) EXPECT_EQ(pixel(bmp, left - 2, 5), (menu_test::Rgb{0, 0, 0}));
  }
}

TEST_F(Menu_Display, the_main_menu_decodes_its_picture_reduced_at_the_first_draw) {
  Menu_Main_Scene& menu = show<Menu_Main_Scene>(Z_Point{1024, 768});
  const std::vector<Z_Ui_Scaled_Item*> pictures = items_of<Z_Ui_Scaled_Item>(menu.ui_items());
  ASSERT_FALSE(pictures.empty());
  EXPECT_TRUE(pictures[0]->textures_.empty());
  ALLEGRO_BITMAP* bmp = screen();
  menu.draw();
  ASSERT_EQ(pictures[0]->textures_.size(), 1u);
  EXPECT_EQ(pictures[0]->textures_[0]->size(), Z_Point(1024, 768));
  EXPECT_EQ(pictures[0]->bounds_.left, 0);
  EXPECT_EQ(pixel(bmp, 3, 700), fixture_colour("main_background"));
  EXPECT_EQ(pixel(bmp, 1020, 700), fixture_colour("main_background"));
}
