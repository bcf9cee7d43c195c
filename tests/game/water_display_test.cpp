// Channels on a real display (Xvfb in the test run): after a spread, a piece on a pump's network
// draws one of its flowing frames and a piece off it one of its dry frames. Skipped without a
// display.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "buildings/building_kinds.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "game/map_fixture.h"
#include "core/tiles_geometry_impl.h"
#include "support/pictures.h"
#include "media/z_masque_var.h"
#include "media/z_png.h"
#include "media/z_texture.h"

namespace {
class Water_Display : public Map_Display_Test {
 protected:
  void SetUp() override {
    Map_Display_Test::SetUp();
    if (set_up_stopped()) return;
    ui_services.mouse_position = [this] { return Z_Point{screen_.x / 2, screen_.y / 2}; };
    grid_->supported_subsoils_ = "g";
    ditch_ = building_kind<A_Build_Irrig>("base::ditch");
    ditch_->water_power_ = 2;
    ditch_->water_consumption_ = 1;
    const int32_t masque = channel_masque();
    ditch_->masques_ = {masque, masque, masque, masque};
    pump_ = building_kind<A_Build_Irrig_Pump>("base::pump");
    pump_->water_production_ = 5;
    activate({grid_, surface_, ditch_, pump_});
  }
  // A channel masque of 48 frames, each one picture of one colour: the dry frames 0-15 in one
  // colour, the flowing frames 16-47 in another.
  int32_t channel_masque() {
    Game_Data& data = *game_data_;
    const Z_Point size{104, 52};
    int32_t first = -1;
    for (int32_t frame = 0; frame < 48; ++frame) {
      const int32_t id = data.add_mode_zoom_texture("test/channel_" + std::to_string(frame), size);
      if (first < 0) first = id;
      const Rgb colour = frame < 16 ? dry_ : flowing_;
      data.mode_zoom_textures_[static_cast<size_t>(id)] =
          vm_test::one_colour_zoom_picture(size, al_map_rgb(colour.r, colour.g, colour.b));
    }
    Z_Masque_Var var;
    var.first = first;
    var.layer = 0;
    var.frame_count = 1;
    data.masque_vars_.push_back(var);
    Mode_Masque masque;
    masque.index = static_cast<int>(data.masques_.size());
    masque.vars.push_back(static_cast<int>(data.masque_vars_.size()) - 1);
    masque.size = size;
    masque.variant_count = 1;
    masque.last = first + 47;
    data.masques_.push_back(masque);
    return masque.index;
  }
  Rgb centre_of(Z_Point tile) {
    map_->update();
    map_->draw();
    return pixel(map_->scene_to_screen(grid_to_scene(tile) + Z_Point{52, 26}));
  }

  const Rgb dry_{150, 110, 40};
  const Rgb flowing_{30, 90, 220};
  A_Build_Irrig* ditch_ = nullptr;
  A_Build_Irrig_Pump* pump_ = nullptr;
};
}  // namespace

TEST_F(Water_Display, a_piece_on_the_network_draws_a_flowing_frame_and_one_off_it_a_dry_frame) {
  if (set_up_stopped()) return;
  Tile_Scene& map = new_map({30, 40}, screen_);
  map.set_offset({200, 200}, true);
  map.game_.money_ = 1000;
  const Z_Point pump{6, 12};
  ASSERT_NE(map.build(pump_, pump, 0, -1), nullptr);
  const Z_Point wet = tile_step(pump, 4);
  const Z_Point dry{2, 12};
  auto* on = static_cast<Irrig*>(map.build(ditch_, wet, 0, -1));
  auto* off = static_cast<Irrig*>(map.build(ditch_, dry, 0, -1));
  ASSERT_NE(on, nullptr);
  ASSERT_NE(off, nullptr);
  // Both are dry until the spread that the next tick serves.
  EXPECT_LT(on->frame_, 16);
  ASSERT_TRUE(map.game_.water_pending_);
  map.game_.update();
  ASSERT_TRUE(on->flowing_);
  ASSERT_FALSE(off->flowing_);
  EXPECT_EQ(centre_of(wet), flowing_);
  EXPECT_EQ(centre_of(dry), dry_);
}

// The content's channel pictures tell a dry bed from flowing water: the dry frame's middle is an
// earth colour (more red than blue), the flowing frames' middles are blue, and the three differ.
TEST(Channel_Pictures, a_dry_channel_is_drawn_in_earth_and_a_flowing_one_in_water) {
  const std::string folder = std::string(VM_SOURCE_DIR) + "/data/mods/base/gfx/build/";
  struct Pixel {
    int r, g, b;
  };
  const auto middle = [&](const std::string& name) {
    std::vector<uint8_t> rgba;
    Z_Point size;
    EXPECT_TRUE(png_decode_premultiplied(folder + name, 4096, rgba, size)) << name;
    if (size.x <= 0 || size.y <= 0) return Pixel{0, 0, 0};
    // The link's disc lies at the middle of the tile's diamond, in the picture's lower half.
    const size_t at = (static_cast<size_t>(size.y - size.x / 4) * static_cast<size_t>(size.x) + size.x / 2) * 4;
    return Pixel{rgba[at], rgba[at + 1], rgba[at + 2]};
  };
  const Pixel dry = middle("channel_0101.png");
  const Pixel water = middle("channel_0101_water.png");
  const Pixel wet = middle("channel_0101_wet.png");
  EXPECT_GT(dry.r, dry.b);
  EXPECT_GT(water.b, water.r + 60);
  EXPECT_GT(wet.b, wet.r + 40);
  EXPECT_GT(std::abs(dry.b - water.b) + std::abs(dry.r - water.r), 100);
}
