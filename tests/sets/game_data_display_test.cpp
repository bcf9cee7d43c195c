// Start-up on a display, as the game runs it: the generated interface pictures are built into
// atlas pages on the graphics card, each texture as large as its registered size and showing its
// picture; the built-in surface tiles are drawn at the first content switch. Needs an X display
// (the test script runs under Xvfb).
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "defs/a_grid.h"
#include "defs/a_surface.h"
#include "mod_test_support.h"
#include "data/picture_test_support.h"
#include "support/gl_driver.h"

using data_test::pixel;
using data_test::Rgba;

namespace {
// The picture file's own pixel.
Rgba file_pixel(const std::string& path, int x, int y) {
  const int flags = al_get_new_bitmap_flags();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  ALLEGRO_BITMAP* bmp = al_load_bitmap(path.c_str());
  al_set_new_bitmap_flags(flags);
  if (!bmp) return {-1, -1, -1, -1};
  const Rgba p = pixel(bmp, x, y);
  al_destroy_bitmap(bmp);
  return p;
}
}  // namespace

class Game_Data_Display : public mod_test::Content_On_Display {
 protected:
  void settings_back() override { v_ui_scale.set("1.0"); }

  // Start-up, then the checks every interface scale shares.
  void start_and_check_the_start_up_atlases() {
    ASSERT_TRUE(data().init()) << ::testing::PrintToString(errors());
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
    const A_Ui_Texture* ui = data().ui_texture_atom_;
    ASSERT_NE(ui, nullptr);

    const int max = al_get_display_option(display_, ALLEGRO_MAX_BITMAP_SIZE);
    EXPECT_EQ(data().flat_atlas_.size(), std::min(max, static_cast<int>(2048 * v_ui_scale.float_value())));
    EXPECT_EQ(data().zoom_atlas_.size(), std::min(max, 2048));
    EXPECT_EQ(data().mode_zoom_atlas_.size(), std::min(max, 4096));

    ASSERT_EQ(data().flat_textures_.size(), data().flat_meta_.size());
    for (size_t id = 0; id < data().flat_textures_.size(); ++id) {
      const auto& texture = data().flat_textures_[id];
      ASSERT_NE(texture, nullptr) << data().flat_meta_[id].name;
      EXPECT_EQ(texture->size(), data().flat_meta_[id].size) << data().flat_meta_[id].name;
      EXPECT_TRUE(al_get_bitmap_flags(texture->bitmap_) & ALLEGRO_VIDEO_BITMAP);
    }
    ASSERT_EQ(data().zoom_textures_.size(), data().zoom_meta_.size());
    for (size_t id = 0; id < data().zoom_textures_.size(); ++id) {
      const auto& texture = data().zoom_textures_[id];
      ASSERT_NE(texture, nullptr) << data().zoom_meta_[id].name;
      EXPECT_EQ(al_get_bitmap_width(texture->bitmap_), data().zoom_meta_[id].size.x);
      EXPECT_EQ(al_get_bitmap_height(texture->bitmap_), data().zoom_meta_[id].size.y);
    }
    EXPECT_GE(data().flat_atlas_.pages().size(), 1u);
    EXPECT_GE(data().zoom_atlas_.pages().size(), 1u);

    // A zoom picture is built at its own size: the centre of the tile overlay is the file's.
    const std::string tile = data().zoom_meta_[static_cast<size_t>(ui->range_serv_path)].name;
    EXPECT_EQ(pixel(data().zoom_textures_[static_cast<size_t>(ui->range_serv_path)]->bitmap_, 52, 26),
              file_pixel(tile, 52, 26));
    // A flat picture is drawn scaled: a pixel of its fill (inside the frame, away from the name)
    // lands where the scale puts it.
    const auto& beta = data().flat_textures_[static_cast<size_t>(ui->beta_label)];
    const int scale = static_cast<int>(v_ui_scale.float_value());
    EXPECT_EQ(pixel(beta->bitmap_, 4 * scale, 4 * scale),
              file_pixel(data().flat_meta_[static_cast<size_t>(ui->beta_label)].name, 4, 4));
  }
};

TEST_F(Game_Data_Display, start_up_fills_the_atlases_from_the_generated_content) {
  v_ui_scale.set("1.0");
  start_and_check_the_start_up_atlases();
  const Texture_Stats stats = data().texture_stats();
  EXPECT_EQ(stats.flat_textures, static_cast<int32_t>(data().flat_meta_.size()));

  // The first content switch builds the built-in surface tiles.
  ASSERT_TRUE(data().load_mods());
  std::vector<Z_Atom*> records = {data().empty_surface_, data().red_surface_};
  ASSERT_TRUE(data().fill_mode_atlases(records, true));
  const auto& pink = data().mode_zoom_textures_[0];
  const auto& red = data().mode_zoom_textures_[1];
  ASSERT_TRUE(pink && red);
  EXPECT_EQ(pixel(pink->bitmap_, 52, 26), (Rgba{255, 0, 255, 255}));
  EXPECT_EQ(pixel(red->bitmap_, 52, 26), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(pixel(red->bitmap_, 0, 0)[3], 0);
  EXPECT_EQ(al_get_target_bitmap(), al_get_backbuffer(display_));
  // Every active set carries the built-in terrain records, and activating them measures the tiles:
  // the red surface is no longer painted black on the minimap.
  Z_Atom* grid = data().red_grid_;
  std::vector<Z_Atom*> active = {grid};
  data().add_built_in_atoms(active);
  ASSERT_EQ(active.size(), 3u);
  EXPECT_EQ(active[0], static_cast<Z_Atom*>(data().empty_surface_));
  EXPECT_EQ(active[2], grid);
  for (Z_Atom* atom : active) EXPECT_TRUE(atom->activate());
  unsigned char r, g, b, a;
  al_unmap_rgba(data().red_surface_->average_color_, &r, &g, &b, &a);
  EXPECT_GT(r, 200);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(a, 255);
  al_unmap_rgba(data().empty_surface_->average_color_, &r, &g, &b, &a);
  EXPECT_GT(r, 200);
  EXPECT_GT(b, 200);
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());

  data().unload_mode();
  EXPECT_EQ(data().mode_zoom_textures_[0], nullptr);
  EXPECT_TRUE(data().mode_zoom_atlas_.pages().empty());
}

TEST_F(Game_Data_Display, interface_scale_two_doubles_the_flat_pictures) {
  v_ui_scale.set("2.0");
  start_and_check_the_start_up_atlases();
  const A_Ui_Texture* ui = data().ui_texture_atom_;
  ASSERT_NE(ui, nullptr);
  // The cursor file is 32 x 32; zoom pictures keep their size.
  EXPECT_EQ(data().flat_meta(ui->cursor_base), Z_Point(64, 64));
  EXPECT_EQ(data().zoom_meta(ui->range_serv_path), Z_Point(104, 52));
}
