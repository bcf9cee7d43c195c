// A ship on a real display (Xvfb in the test run): a trade ship lying at a port in view is drawn
// with the tile that holds it; its pictures are not built, so it shows the placeholder colour.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <array>

#include "buildings/building_display_fixture.h"
#include "buildings/ship_fixture.h"

namespace {
class Ship_Drawing : public Building_Display_Test<Ship_Test, 1280, 960> {
 protected:
  std::array<unsigned char, 3> on_screen(Z_Point scene) const {
    unsigned char r = 0, g = 0, b = 0;
    const Z_Point p = map_->scene_to_screen(scene);
    al_unmap_rgb(al_get_pixel(al_get_backbuffer(display_), p.x, p.y), &r, &g, &b);
    return {r, g, b};
  }
};
}  // namespace

TEST_F(Ship_Drawing, a_trade_ship_lying_at_a_port_in_view_is_drawn) {
  map_ = std::make_unique<Tile_Scene>(Z_Point{1280, 960}, mission_, true, 0.0f);
  map_->init_empty({12, 20}, {}, {}, {});
  for (int32_t x = 0; x < map_->grid_x_; ++x)
    for (int32_t y = 0; y < map_->grid_y_; ++y) map_->set_grid({x, y}, other_grid_);
  map_->game_.paused_ = false;
  Port* harbour = port({5, 8});
  ASSERT_NE(harbour, nullptr);
  const Z_Point enter = enter_tile(harbour->anchorage_);
  auto* ship = trade_ship(tile_walk(enter, 2, 3));
  for (int32_t n = 0; n < 300 && ship->stage_ != Ship::STAGE_ANCHORED; ++n) ticks(1);
  ASSERT_EQ(ship->stage_, Ship::STAGE_ANCHORED);
  map_->visible_ = map_->compute_visible();
  // The fixture's skins borrow the ground's one picture; this one shows as not built.
  ship->masque_form_.masque_var_ = nullptr;
  ticks(1);
  ASSERT_NE(ship->current_tile_, nullptr);
  ship->masque_form_.masque_var_ = nullptr;
  map_->draw();
  using Rgb = std::array<unsigned char, 3>;
  EXPECT_EQ(on_screen(ship->masque_form_.position_),
            (Rgb{ship_placeholder_rgb[0], ship_placeholder_rgb[1], ship_placeholder_rgb[2]}));
  // Out of view the ship is listed by no tile and drawn nowhere.
  map_->visible_ = {0, 0, 0, 0, 0};
  ticks(1);
  EXPECT_EQ(ship->current_tile_, nullptr);
}
