// The harbour scenario on a real display (Xvfb in the test run): the port window's range switch
// shows the outline of the quay's warehouse range, its pictures drawn by the content tool, at the
// quay; hidden again, the outline is gone. Skipped without a display.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "shell/base_set_display_fixture.h"
#include "buildings/building.h"
#include "buildings/port.h"
#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "hud/port_popup.h"
#include "media/z_item_scene.h"
#include "media/z_texture.h"
#include "support/test_home.h"

namespace {
class Harbour_Display : public Base_Set_Display_Test {
 protected:
  struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
  };
  static Rgb colour(ALLEGRO_COLOR c) {
    unsigned char r = 0, g = 0, b = 0;
    al_unmap_rgb(c, &r, &g, &b);
    return {r, g, b};
  }
};
}  // namespace

TEST_F(Harbour_Display, the_port_window_shows_the_warehouse_range_outline_at_the_quay) {
  ASSERT_NE(display_, nullptr);
  const Lines logged = step({"preview_map base::mission.scenario.harbour city"});
  ASSERT_NE(map(), nullptr) << ::testing::PrintToString(logged);
  Tile_Scene& m = *map();
  ASSERT_EQ(m.game_.ports_.size(), 1u);
  Port* quay = m.game_.ports_.begin()->second;
  const int32_t r = quay->port_atom()->warehouse_range_;
  ASSERT_GT(r, 0);

  // The range's bottom corner picture, r tiles below the quay's anchor, in the middle of the view.
  const Z_Point anchor_origin{(2 * quay->pos_.x + quay->pos_.y % 2) * 52, 26 * quay->pos_.y};
  const Z_Point corner = anchor_origin + Z_Point{0, 52 * r};
  m.center_on(corner + Z_Point{52, 26});
  // The opening notice and the guide stand over the middle of the screen: the interface is hidden.
  m.ui_hidden_ = true;
  const Game_Data& data = *whale_->game_data_;
  ASSERT_NE(data.ui_texture_atom_, nullptr);
  const Z_Texture* picture = ui_masque_picture(data.ui_texture_atom_->range_port, 7);
  ASSERT_TRUE(picture && picture->bitmap_);
  // Inside the diamond, above its label.
  const Z_Point inside{52, 9};
  unsigned char r8 = 0, g8 = 0, b8 = 0, a8 = 0;
  al_unmap_rgba(al_get_pixel(picture->bitmap_, inside.x, inside.y), &r8, &g8, &b8, &a8);
  ASSERT_GT(a8, 0);
  const Z_Point at = corner + inside;
  auto shown = [&] {
    const Z_Point p = m.scene_to_screen(at);
    return colour(al_get_pixel(al_get_backbuffer(display_), p.x, p.y));
  };
  frame();
  const Rgb ground = shown();

  m.open_building_popup(quay);
  auto* window = dynamic_cast<Port_Popup*>(m.popup_);
  ASSERT_NE(window, nullptr);
  window->show_range();
  ASSERT_EQ(window->range_items_.size(), 1u);
  EXPECT_EQ(window->range_items_[0]->draw_list_.size(),
            static_cast<size_t>(4 * (2 * r) + 2 * (quay->size_.x + quay->size_.y) - 4));
  frame();
  // The picture is see-through: its colour (stored premultiplied) over the ground.
  const Rgb drawn = shown();
  const float rest = 1.0f - static_cast<float>(a8) / 255.0f;
  const Rgb outline{static_cast<int>(r8 + ground.r * rest + 0.5f), static_cast<int>(g8 + ground.g * rest + 0.5f),
                    static_cast<int>(b8 + ground.b * rest + 0.5f)};
  EXPECT_NEAR(drawn.r, outline.r, 3);
  EXPECT_NEAR(drawn.g, outline.g, 3);
  EXPECT_NEAR(drawn.b, outline.b, 3);
  EXPECT_NE(drawn, ground);

  window->hide_range();
  frame();
  EXPECT_EQ(shown(), ground);
}
