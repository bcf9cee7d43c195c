// Buildings on a real display (Xvfb in the test run): roads are drawn with the ground, a large
// building in strips by the tiles along its front, each strip only its own columns. The pictures of
// these kinds are not built, so each shows its footprint in its minimap colour.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <array>

#include "buildings/building_display_fixture.h"
#include "buildings/building_fixture.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_scene.h"
#include "media/z_texture.h"

namespace {
class Building_Drawing : public Building_Display_Test<Building_Test, 1280, 960> {
 protected:
  void SetUp() override {
    Building_Display_Test::SetUp();
    if (set_up_stopped()) return;
    road_ = kind<A_Build_Path>("base::road");
    road_->minimap_color_ = al_map_rgb(255, 0, 0);
    hall_ = kind<A_Build_Passive>("base::hall", {3, 2});
    hall_->minimap_color_ = al_map_rgb(0, 0, 255);
    activate({grid_, surface_, road_, hall_});
    map_ = std::make_unique<Tile_Scene>(Z_Point{1280, 960}, mission_, true, 0.0f);
    map_->init_empty({12, 20}, {}, {}, {});
  }
  // The colour of a pixel of a bitmap, as bytes.
  static std::array<unsigned char, 3> pixel(ALLEGRO_BITMAP* bitmap, Z_Point p) {
    unsigned char r = 0, g = 0, b = 0;
    al_unmap_rgb(al_get_pixel(bitmap, p.x, p.y), &r, &g, &b);
    return {r, g, b};
  }
  // A scene pixel in the ground target, which holds the view at scene scale.
  std::array<unsigned char, 3> in_ground(Z_Point scene) const {
    return pixel(map_->targets_.ground_->bitmap_, scene - map_->offset_);
  }
  // A scene pixel where the frame shows it on screen.
  std::array<unsigned char, 3> on_screen(Z_Point scene) const {
    return pixel(al_get_backbuffer(display_), map_->scene_to_screen(scene));
  }
  static Z_Point centre_of(Z_Point tile) { return grid_to_scene(tile) + Z_Point{52, 26}; }

  A_Build_Path* road_ = nullptr;
  A_Build_Passive* hall_ = nullptr;
};
}  // namespace

TEST_F(Building_Drawing, a_road_goes_with_the_ground_and_a_hall_is_drawn_in_its_four_strips) {
  ASSERT_TRUE(map_->targets_.ground_);
  const Z_Point road_tile{2, 4};
  const Z_Point anchor{5, 8};
  Building* road = map_->build(road_, road_tile, 0, -1);
  Building* hall = map_->build(hall_, anchor, 0, -1);
  // The fixture's kinds borrow the ground's one picture; these two show as not built.
  road->form_.masque_var_ = nullptr;
  hall->form_.masque_var_ = nullptr;
  map_->visible_ = map_->compute_visible();
  map_->draw();

  using Rgb = std::array<unsigned char, 3>;
  EXPECT_EQ(in_ground(centre_of(road_tile)), (Rgb{255, 0, 0}));
  EXPECT_EQ(on_screen(centre_of(road_tile)), (Rgb{255, 0, 0}));

  // The hall stands over the ground, not in it, in the middle of every strip (at the height of the
  // tile that draws it).
  const std::vector<Border_Strip> strips = building_border_positions(hall->pos_, hall->size_);
  ASSERT_EQ(strips.size(), 4u);
  auto middle = [](const Border_Strip& strip) { return Z_Point{(strip.x0 + strip.x1) / 2, centre_of(strip.tile).y}; };
  for (const Border_Strip& strip : strips) {
    const Z_Point p = middle(strip);
    EXPECT_EQ(on_screen(p), (Rgb{0, 0, 255})) << strip.x0;
    EXPECT_NE(in_ground(p), (Rgb{0, 0, 255})) << strip.x0;
  }

  // A tile drawing its strip draws nothing outside its columns.
  ALLEGRO_BITMAP* plain = al_create_bitmap(1024, 512);
  ASSERT_NE(plain, nullptr);
  al_set_target_bitmap(plain);
  al_clear_to_color(al_map_rgb(0, 0, 0));
  const Border_Strip& first = strips.front();
  scene_offset = {0, 0};
  hall->draw({first.x0, first.x1});
  hall->draw({first.x1, first.x1});
  al_set_target_backbuffer(display_);
  EXPECT_EQ(pixel(plain, middle(first)), (Rgb{0, 0, 255}));
  EXPECT_EQ(pixel(plain, middle(strips[1])), (Rgb{0, 0, 0}));
  al_destroy_bitmap(plain);
}
