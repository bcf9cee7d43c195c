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
class Info_Layer_Display : public Map_Display_Test {
 protected:
  void SetUp() override {
    Map_Display_Test::SetUp();
    if (set_up_stopped()) return;
    // A white layer image: what shows is the tint itself.
    ui_assets.info_layer_base = flat_picture({104, 52}, {255, 255, 255});
    // The mouse rests in the middle, away from the edges that scroll.
    ui_services.mouse_position = [this] { return Z_Point{screen_.x / 2, screen_.y / 2}; };
    activate({grid_, surface_});
  }
  Rgb centre_of(Z_Point tile) {
    map_->update();
    map_->draw();
    return pixel(map_->scene_to_screen(grid_to_scene(tile) + Z_Point{52, 26}));
  }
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
