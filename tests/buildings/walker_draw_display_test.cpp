// Walkers on a real display (Xvfb in the test run): a figure on a building's tile passes behind the
// building while it walks towards the viewer and in front of it while it walks away or crosses a
// bridge deck. The hut's picture is not built, so it shows its footprint in its minimap colour.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "buildings/building_display_fixture.h"
#include "buildings/building_fixture.h"
#include "buildings/walker.h"
#include "core/tiles_geometry_impl.h"
#include "defs/a_walker.h"
#include "media/z_masque_var.h"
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
    road_ = kind<A_Build_Path>("base::road");
    road_->minimap_color_ = al_map_rgb(255, 0, 0);
    activate({grid_, surface_, hut_, road_});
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
  A_Build_Path* road_ = nullptr;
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

TEST_F(Walker_Drawing, a_figure_on_a_road_shows_in_each_turn_of_the_map_at_the_nearest_and_farthest_zoom) {
  Building* hut = map_->build(hut_, {5, 8}, 0, -1);
  Building* road = map_->build(road_, tile_step({5, 8}, 1), 0, -1);
  ASSERT_NE(hut, nullptr);
  ASSERT_NE(road, nullptr);
  // Both show as not built while drawn; a turn places their borrowed pictures anew.
  const auto unbuilt = [&] {
    hut->form_.masque_var_ = nullptr;
    road->form_.masque_var_ = nullptr;
  };
  const Z_Masque_Var* const hut_picture = hut->form_.masque_var_;
  const Z_Masque_Var* const road_picture = road->form_.masque_var_;
  unbuilt();

  // The hut's left corner and a point high on the figure, which no neighbour covers in any turn.
  const auto hut_probe = [&] { return grid_to_scene(hut->pos_) + Z_Point{20, 26}; };
  const auto figure_probe = [&] { return grid_to_scene(road->pos_) + Z_Point{58, -8}; };
  Z_Point hut_before = hut->pos_;
  for (int32_t turn = 0; turn < 4; ++turn) {
    if (turn > 0) {
      hut->form_.masque_var_ = hut_picture;
      road->form_.masque_var_ = road_picture;
      map_->rotate_map(1);
      unbuilt();
      ASSERT_EQ(map_->rotation(), turn);
      // The hut's tile moved with the map, and the old place no longer shows it.
      EXPECT_NE(hut->pos_, hut_before);
      map_->zoom_ = 1.0f;
      map_->center_on(grid_to_scene(hut_before));
      map_->visible_ = map_->compute_visible();
      map_->draw();
      EXPECT_NE(on_screen(grid_to_scene(hut_before) + Z_Point{20, 26}), hut_colour);
      hut_before = hut->pos_;
    }
    for (const float zoom : {0.5f, 2.0f}) {
      SCOPED_TRACE(testing::Message() << "turn " << turn << ", zoom " << zoom);
      map_->zoom_ = zoom;
      map_->center_on(grid_to_scene(road->pos_));
      map_->visible_ = map_->compute_visible();
      Walker figure(1, figure_, WC_nomad);
      figure.pos_ = figure.next_ = road->pos_;
      figure.direction_ = 0;
      figure.tile_progress_ = 0.5f;
      figure.prog_a_ = figure.prog_b_ = figure.prog_c_ = grid_to_scene(road->pos_) + Z_Point{40, -14};
      figure.register_tiles();
      map_->draw();
      EXPECT_EQ(on_screen(figure_probe()), figure_colour);
      EXPECT_EQ(on_screen(hut_probe()), hut_colour);
      figure.clear_current_tiles();
    }
  }
}

TEST_F(Walker_Drawing, a_figure_without_a_built_picture_shows_its_box_on_the_road) {
  Building* road = map_->build(road_, {5, 8}, 0, -1);
  ASSERT_NE(road, nullptr);
  map_->visible_ = map_->compute_visible();
  Walker figure(1, figure_, WC_nomad);
  figure.masque_form_.masque_var_ = nullptr;
  figure.pos_ = figure.next_ = road->pos_;
  figure.direction_ = 0;
  figure.tile_progress_ = 0.5f;
  const Z_Point box = grid_to_scene(road->pos_);
  figure.prog_a_ = figure.prog_b_ = figure.prog_c_ = box + Z_Point{40, -14};
  figure.register_tiles();
  map_->draw();
  // The box is drawn in the figure colour of the test's pictures.
  EXPECT_EQ(on_screen(box + Z_Point{46, -2}), figure_colour);
  figure.clear_current_tiles();
  map_->draw();
  EXPECT_NE(on_screen(box + Z_Point{46, -2}), figure_colour);
}

namespace {
// The whole back buffer, row by row.
std::vector<uint32_t> read_screen(ALLEGRO_DISPLAY* display) {
  ALLEGRO_BITMAP* back = al_get_backbuffer(display);
  const int w = al_get_bitmap_width(back), h = al_get_bitmap_height(back);
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  ALLEGRO_LOCKED_REGION* lock = al_lock_bitmap(back, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
  if (!lock) return {};
  for (int y = 0; y < h; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(w)],
                static_cast<const char*>(lock->data) + static_cast<ptrdiff_t>(lock->pitch) * y,
                static_cast<size_t>(w) * 4);
  al_unlock_bitmap(back);
  return pixels;
}
}  // namespace

// Walkers drawn whole where nothing between their slices touches them give the pixels of the
// slice-by-slice drawing: a crowded road block with huts among the roads (one with its picture,
// one without), figures of two kinds, one narrow and one wide enough for three slices, with
// patterned, partly transparent pictures, in every direction, some on bridge decks, in the normal
// pass, the goods layer and the pollution layer, at zooms where no pixel centre falls on a texel
// edge. At zoom 2 every centre does, and a figure drawn whole may take the other texel there: what
// differs stays inside the figures.
TEST_F(Walker_Drawing, figures_drawn_whole_where_nothing_comes_between_their_slices_give_the_sliced_pixels) {
  A_Walker* wide = add<A_Walker>("base::wide_figure");
  Game_Data& data = *Game_Data::instance_;
  const auto patterned = [&](A_Walker* kind, const std::string& name, Z_Point size) {
    const Built_In_Masque made = data.make_built_in_surface_masque(name);
    for (int32_t row = 0; row < 4; ++row) {
      const int32_t id = row == 0 ? made.texture : data.add_mode_zoom_texture(name + "/" + std::to_string(row), size);
      ASSERT_EQ(id, made.texture + row);
      auto picture = std::make_unique<Z_Zoom_Texture>();
      ASSERT_TRUE(picture->allocate(size));
      al_set_target_bitmap(picture->bitmap_);
      al_clear_to_color(al_map_rgba(0, 0, 0, 0));
      ASSERT_TRUE(al_lock_bitmap(picture->bitmap_, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_WRITEONLY));
      for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
          // Columns and rows of their own colours, a transparent margin and a half-seen band, so
          // that a picture moved by a column or cut at a wrong place shows.
          if (x < 2 || (x + y) % 11 == 0) continue;
          const unsigned char a = y % 7 == 0 ? 128 : 255;
          const auto premultiplied = [a](int v) { return static_cast<unsigned char>(v * a / 255); };
          al_put_pixel(x, y,
                       al_map_rgba(premultiplied((x * 37 + row * 50) % 256), premultiplied((y * 23) % 256),
                                   premultiplied((x * y + 60) % 256), a));
        }
      al_unlock_bitmap(picture->bitmap_);
      al_set_target_backbuffer(display_);
      data.mode_zoom_textures_[static_cast<size_t>(id)] = std::move(picture);
    }
    kind->masque_ = made.masque;
  };
  patterned(figure_, "test/striped", {24, 40});
  patterned(wide, "test/wide", {70, 48});
  // The new masques may have moved the table the map's tiles point into: the map is made anew.
  end_map();
  map_ = std::make_unique<Tile_Scene>(Z_Point{1280, 960}, mission_, true, 0.0f);
  map_->init_empty({12, 20}, {}, {}, {});

  // A block of roads with two huts in it.
  std::vector<Z_Point> roads;
  for (int32_t y = 6; y <= 13; ++y)
    for (int32_t x = 3; x <= 7; ++x) {
      if ((x == 5 && y == 9) || (x == 4 && y == 11)) continue;
      ASSERT_NE(map_->build(road_, {x, y}, 0, -1), nullptr);
      roads.push_back({x, y});
    }
  Building* drawn_hut = map_->build(hut_, {5, 9}, 0, -1);
  Building* bare_hut = map_->build(hut_, {4, 11}, 0, -1);
  ASSERT_NE(drawn_hut, nullptr);
  ASSERT_NE(bare_hut, nullptr);
  bare_hut->form_.masque_var_ = nullptr;
  for (const Z_Point p : {Z_Point{5, 9}, Z_Point{4, 11}, Z_Point{6, 12}}) map_->tile_at(p)->pollution_ = 4.0f;

  const auto on_map = [&](Z_Point p) { return p.x >= 0 && p.y >= 0 && p.x < 12 && p.y < 20; };
  std::vector<std::unique_ptr<Walker>> walkers;
  int32_t id = 1;
  for (const Z_Point road : roads)
    for (int32_t direction = 0; direction < 4; ++direction) {
      const Z_Point next = tile_step(road, 2 * direction);
      if (!on_map(next)) continue;
      for (const float progress : {0.15f, 0.6f}) {
        auto w = std::make_unique<Walker>(id, id % 3 == 0 ? wide : figure_, WC_nomad);
        ++id;
        w->path_ = {road, next};
        w->start_path();
        w->clear_current_tiles();
        w->tile_progress_ = progress;
        w->on_bridge_ = id % 7 == 0;
        walkers.push_back(std::move(w));
      }
    }
  map_->center_on(grid_to_scene({5, 10}));

  struct Pass {
    const char* name;
    int32_t info_layer;
    Info_Layer map_layer;
  };
  const Pass passes[] = {{"normal", -1, Info_Layer::none},
                         {"goods layer", 0, Info_Layer::none},
                         {"pollution layer", -1, Info_Layer::pollution}};
  // Whether the screen pixel lies on a figure's picture (a pixel's margin for the rounding).
  const auto on_a_figure = [&](int x, int y, float zoom) {
    for (const auto& w : walkers) {
      const Z_Point p = w->masque_form_.position_ - map_->offset_;
      const int width = w->atom_ == wide ? 70 : 24, height = w->atom_ == wide ? 48 : 40;
      if (x >= p.x / zoom - 1 && x <= (p.x + width) / zoom + 1 && y >= p.y / zoom - 1 && y <= (p.y + height) / zoom + 1)
        return true;
    }
    return false;
  };
  // Centred on the block, and with the block's middle at the screen's left edge, where figures
  // stand half out of view.
  for (const bool at_left_edge : {false, true})
  for (const float zoom : {0.5f, 1.0f, 1.5f, 1.75f, 2.0f})
    for (const Pass& pass : passes) {
      SCOPED_TRACE(testing::Message() << pass.name << ", zoom " << zoom
                                      << (at_left_edge ? ", at the left edge" : ", centred"));
      map_->zoom_ = zoom;
      map_->center_on(grid_to_scene({5, 10}) + Z_Point{7, 3});
      if (at_left_edge) map_->offset_.x = grid_to_scene({5, 10}).x + 7;
      map_->visible_ = map_->compute_visible();
      map_->info_layer_ = pass.info_layer;
      map_->map_layer_ = pass.map_layer;
      for (auto& w : walkers) w->register_tiles();
      if (at_left_edge)
        EXPECT_TRUE(std::any_of(walkers.begin(), walkers.end(), [&](const auto& w) {
          const int32_t x = w->masque_form_.position_.x - map_->offset_.x;
          return w->current_tiles_[0] && x < 0 && x + 24 > 0;
        }));
      std::vector<uint32_t> frames[2];
      for (const bool batching : {false, true}) {
        Tile::walker_batching_ = batching;
        map_->draw();
        frames[batching ? 1 : 0] = read_screen(display_);
      }
      Tile::walker_batching_ = true;
      ASSERT_FALSE(frames[0].empty());
      ASSERT_EQ(frames[0].size(), frames[1].size());
      const int width = al_get_display_width(display_);
      size_t differing = 0;
      for (size_t i = 0; i < frames[0].size(); ++i)
        if (frames[0][i] != frames[1][i] &&
            (zoom != 2.0f || !on_a_figure(static_cast<int>(i) % width, static_cast<int>(i) / width, zoom)))
          ++differing;
      for (auto& w : walkers) w->clear_current_tiles();
      EXPECT_EQ(differing, 0u);
      // The figures are on screen: the frame is not the bare ground.
      map_->draw();
      EXPECT_NE(read_screen(display_), frames[0]);
    }
  map_->info_layer_ = -1;
  map_->map_layer_ = Info_Layer::none;
}
