// Walkers on a real display (Xvfb in the test run): a figure on a building's tile passes behind the
// building while it walks towards the viewer and in front of it while it walks away or crosses a
// bridge deck. The hut's picture is not built, so it shows its footprint in its minimap colour.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "buildings/building_display_fixture.h"
#include "buildings/building_fixture.h"
#include "buildings/walker.h"
#include "core/tiles_geometry_impl.h"
#include "defs/a_walker.h"
#include "media/z_texture.h"

namespace {
using Rgb = std::array<unsigned char, 3>;
constexpr Rgb hut_colour{0, 0, 255};
constexpr Rgb figure_colour{204, 51, 153};

class Walker_Drawing : public Building_Display_Test<Building_Test, 1280, 960> {
 protected:
  void SetUp() override {
    Building_Display_Test::SetUp();
    if (set_up_stopped()) return;
    hut_ = kind<A_Build_Passive>("base::hut");
    hut_->minimap_color_ = al_map_rgb(hut_colour[0], hut_colour[1], hut_colour[2]);
    figure_ = add<A_Walker>("base::figure");
    // One picture row per walking direction, each a flat 24 x 40 figure.
    Game_Data& data = *Game_Data::instance_;
    const Built_In_Masque made = data.make_built_in_surface_masque("test/figure");
    for (int32_t row = 0; row < 4; ++row) {
      const int32_t id =
          row == 0 ? made.texture : data.add_mode_zoom_texture("test/figure/" + std::to_string(row), {24, 40});
      ASSERT_EQ(id, made.texture + row);
      auto picture = std::make_unique<Z_Zoom_Texture>();
      ASSERT_TRUE(picture->allocate({24, 40}));
      al_set_target_bitmap(picture->bitmap_);
      al_clear_to_color(al_map_rgb(figure_colour[0], figure_colour[1], figure_colour[2]));
      al_set_target_backbuffer(display_);
      data.mode_zoom_textures_[static_cast<size_t>(id)] = std::move(picture);
    }
    figure_->masque_ = made.masque;
    activate({grid_, surface_, hut_});
    map_ = std::make_unique<Tile_Scene>(Z_Point{1280, 960}, mission_, true, 0.0f);
    map_->init_empty({12, 20}, {}, {}, {});
  }
  std::array<unsigned char, 3> on_screen(Z_Point scene) const {
    unsigned char r = 0, g = 0, b = 0;
    al_unmap_rgb(
        al_get_pixel(al_get_backbuffer(display_), map_->scene_to_screen(scene).x, map_->scene_to_screen(scene).y), &r,
        &g, &b);
    return {r, g, b};
  }

  A_Build_Passive* hut_ = nullptr;
  A_Walker* figure_ = nullptr;
};
}  // namespace

TEST_F(Walker_Drawing, a_figure_on_a_hut_tile_is_behind_it_walking_down_and_in_front_walking_up_or_on_a_bridge) {
  const Z_Point tile{5, 8};
  Building* hut = map_->build(hut_, tile, 0, -1);
  ASSERT_NE(hut, nullptr);
  // The fixture's kinds borrow the ground's one picture; this one shows as not built.
  hut->form_.masque_var_ = nullptr;
  map_->visible_ = map_->compute_visible();

  struct Case {
    const char* name;
    int32_t direction;
    bool on_bridge;
    Rgb seen;
  };
  const Case cases[] = {
      {"upper right", 0, false, figure_colour},
      {"lower right", 1, false, hut_colour},
      {"lower left", 2, false, hut_colour},
      {"upper left", 3, false, figure_colour},
      {"lower right on a bridge", 1, true, figure_colour},
      {"lower left on a bridge", 2, true, figure_colour},
  };
  const Z_Point box = grid_to_scene(tile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Walker figure(1, figure_, WC_nomad);
    figure.pos_ = figure.next_ = tile;
    figure.direction_ = c.direction;
    figure.on_bridge_ = c.on_bridge;
    figure.tile_progress_ = 0.5f;
    // Standing on the tile's middle, its feet at the diamond's centre line.
    figure.prog_a_ = figure.prog_b_ = figure.prog_c_ = box + Z_Point{40, -14};
    figure.register_tiles();
    map_->draw();
    // The figure's picture is cut where the walking diagonal crosses the tile's middle column; the
    // pixel looked at lies in the slice this tile draws, over the hut's footprint.
    const Z_Point probe = box + Z_Point{c.direction % 2 == 0 ? 58 : 46, 20};
    EXPECT_EQ(on_screen(probe), c.seen);
    figure.clear_current_tiles();
  }
  // With the figure gone the hut shows there again.
  map_->draw();
  EXPECT_EQ(on_screen(box + Z_Point{52, 20}), hut_colour);
}
