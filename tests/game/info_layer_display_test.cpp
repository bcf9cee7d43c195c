// The pollution layer on a real display (Xvfb in the test run): a polluted tile shows the layer
// image in its tint, an unpolluted one its ground. Skipped without a display.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "game/tiles_geometry_impl.h"
#include "map_fixture.h"
#include "media/z_texture.h"
#include "support/gl_driver.h"

namespace {
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class Info_Layer_Display : public Map_Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    Map_Test::SetUp();
    ASSERT_TRUE(al_init_primitives_addon());
    al_set_new_display_flags(ALLEGRO_WINDOWED);
    display_ = al_create_display(screen_.x, screen_.y);
    ASSERT_NE(display_, nullptr);
    vm_test::keep_gl_driver_loaded();
    al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
    saved_assets_ = ui_assets;
    // A white layer image: what shows is the tint itself.
    layer_image_ = std::make_unique<Z_Flat_Texture>();
    ASSERT_TRUE(layer_image_->create({104, 52}));
    ALLEGRO_BITMAP* previous = al_get_target_bitmap();
    al_set_target_bitmap(layer_image_->bitmap_);
    al_clear_to_color(al_map_rgb(255, 255, 255));
    al_set_target_bitmap(previous);
    ui_assets.info_layer_base = layer_image_.get();
    // The mouse rests in the middle, away from the edges that scroll.
    ui_services.mouse_position = [this] { return Z_Point{screen_.x / 2, screen_.y / 2}; };
    activate({grid_, surface_});
  }
  void TearDown() override {
    if (!display_) return;
    if (map_) end_map();
    ui_services.mouse_position = nullptr;
    ui_assets = saved_assets_;
    layer_image_.reset();
    Map_Test::TearDown();
    al_destroy_display(display_);
  }
  Rgb centre_of(Z_Point tile) {
    map_->update();
    map_->draw();
    const Z_Point p = map_->scene_to_screen(grid_to_scene(tile) + Z_Point{52, 26});
    unsigned char r = 0, g = 0, b = 0;
    al_unmap_rgb(al_get_pixel(al_get_backbuffer(display_), p.x, p.y), &r, &g, &b);
    return {r, g, b};
  }

  const Z_Point screen_{640, 480};
  ALLEGRO_DISPLAY* display_ = nullptr;
  Z_Ui_Assets saved_assets_;
  std::unique_ptr<Z_Flat_Texture> layer_image_;
};
}  // namespace

TEST_F(Info_Layer_Display, a_polluted_tile_shows_its_tint_and_a_clean_one_its_ground) {
  Tile_Scene& map = new_map({40, 40}, screen_);
  map.set_offset({200, 200}, true);
  const Z_Point polluted{5, 12}, clean{3, 12};
  map.tile_at(polluted)->pollution_ = 5.0f;
  const Rgb ground = centre_of(clean);
  EXPECT_NE(ground, (Rgb{0, 0, 0}));
  EXPECT_EQ(centre_of(polluted), ground);

  map.map_layer_ = Info_Layer::pollution;
  const Rgb tinted = centre_of(polluted);
  EXPECT_EQ(tinted.r, 255);
  EXPECT_NEAR(tinted.g, 128, 1);
  EXPECT_NEAR(tinted.b, 128, 1);
  EXPECT_EQ(centre_of(clean), ground);

  map.tile_at(polluted)->pollution_ = 20.0f;
  map.invalidate_ground();
  EXPECT_EQ(centre_of(polluted), (Rgb{255, 0, 0}));
}
