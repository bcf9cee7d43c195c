// The pollution layer on a real display (Xvfb in the test run): a polluted tile shows the layer
// image in its tint, an unpolluted one its ground. Skipped without a display.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "defs/a_build_all.h"
#include "defs/a_spread.h"
#include "core/tiles_geometry_impl.h"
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

TEST_F(Info_Layer_Display, a_building_of_the_layer_shows_itself_untinted_and_another_only_the_tint) {
  if (set_up_stopped()) return;
  A_Spread* hedge = add<A_Spread>("base::hedge");
  hedge->profile_ = {1.0f};
  auto* row = building_kind<A_Build_Decor>("base::row");
  row->pollution_block_ = hedge;
  auto* hall = building_kind<A_Build_Passive>("base::hall");
  // Without built pictures a building shows its footprint in its minimap colour.
  const Rgb shape{200, 180, 20};
  for (A_Build_All* kind : std::initializer_list<A_Build_All*>{row, hall})
    kind->minimap_color_ = al_map_rgb(shape.r, shape.g, shape.b);
  grid_->supported_subsoils_ = "g";
  activate({grid_, surface_, hedge, row, hall});
  Tile_Scene& map = new_map({40, 40}, screen_);
  map.set_offset({200, 200}, true);
  const Z_Point with_layer{5, 12}, without{3, 12};
  ASSERT_NE(map.build(row, with_layer, 0, -1), nullptr);
  ASSERT_NE(map.build(hall, without, 0, -1), nullptr);
  EXPECT_EQ(centre_of(without), shape);
  for (Z_Point p : {with_layer, without}) map.tile_at(p)->pollution_ = 5.0f;
  map.map_layer_ = Info_Layer::pollution;
  EXPECT_EQ(centre_of(with_layer), shape);
  const Rgb tinted = centre_of(without);
  EXPECT_EQ(tinted.r, 255);
  EXPECT_NEAR(tinted.g, 128, 1);
  EXPECT_NEAR(tinted.b, 128, 1);
}
