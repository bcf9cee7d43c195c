// The minimap of a 200 x 400 map on a display: drawing every tile of an unchanged map against
// writing each tile's ground colour to its pixel of a plain array (goal at most 2 x), and one refresh
// of 50 changed tiles against drawing the tile texture into the picture alone (goal at most
// 1.5 x). Needs an X display (run it under Xvfb).
#include "hud/minimap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench_stage.h"
#include "bench_timing.h"
#include "core/z_var.h"
#include "game/minimap_geometry.h"
#include "game/tile.h"

namespace {
using bench::against_baseline;
constexpr Z_Point screen{1920, 1080};

struct Stage {
  Stage() {
    display = bench::open_display(screen, "minimap");
    whale = bench::make_whale(screen);
    Game_Data& data = *whale->game_data_;
    Z_Atom_System& atoms = data.atom_system_;
    const auto [grass, meadow] = bench::add_drawn_ground(data);
    grass->supported_subsoils_ = "g";
    meadow->average_color_ = al_map_rgb(90, 150, 70);
    auto* hall = bench::add_atom<A_Build_Passive>(atoms, "base::hall");
    hall->size_ = {2, 2};
    hall->masques_ = {meadow->masque_, meadow->masque_, meadow->masque_, meadow->masque_};
    hall->subsoil_.assign(9, 'g');
    hall->minimap_color_ = al_map_rgb(180, 60, 40);
    mission = bench::add_atom<A_Mission>(atoms, "base::m1");
    atoms.set_active_atoms({data.red_grid_, data.empty_surface_, data.red_surface_, grass, meadow, hall});
    atoms.index_active_atoms();
    map = std::make_unique<Tile_Scene>(screen, mission, true, 0.0f);
    map->init_empty({200, 400}, {}, {}, {});
    for (int32_t j = 0; j < 40; ++j)
      for (int32_t i = 0; i < 40; ++i) map->build(hall, {4 + 4 * i, 8 + 8 * j}, 0, -1);
    if (!map->minimap_ || !map->minimap_->tiles_texture_ || !map->minimap_->picture_) std::exit(1);
  }
  ~Stage() {
    bench::close_whale(whale, map);
    al_destroy_display(display);
  }

  ALLEGRO_DISPLAY* display = nullptr;
  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  std::unique_ptr<Tile_Scene> map;
};

Stage& stage() {
  static Stage s;
  return s;
}


void BM_draw_all_tiles_against_baseline(benchmark::State& state) {
  Stage& s = stage();
  Minimap& minimap = *s.map->minimap_;
  const Z_Point size = minimap.tiles_size_;
  const int32_t w = s.map->tile_x_, h = s.map->tile_y_;
  std::vector<uint32_t> pixels(static_cast<size_t>(size.x) * static_cast<size_t>(size.y), 0);
  against_baseline(
      state, [&] { minimap.draw_all_tiles(); },
      [&] {
        // Every tile's ground colour written to its pixel of a plain array, row by row as the
        // tiles lie in memory: the least a redraw of every tile can do. Nothing changed, so
        // neither way sends anything to the texture.
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x) {
            const Tile* tile = s.map->tiles_[static_cast<size_t>(y * w + x)];
            unsigned char r = 0, g = 0, b = 0, a = 0;
            if (tile->atom_) al_unmap_rgba(tile->atom_->average_color_, &r, &g, &b, &a);
            const Z_Point p = minimap_tile_pixel({x, y}, w);
            pixels[static_cast<size_t>(p.y) * static_cast<size_t>(size.x) + static_cast<size_t>(p.x)] =
                uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
          }
        benchmark::DoNotOptimize(pixels.data());
      });
}

void BM_refresh_of_50_tiles_against_baseline(benchmark::State& state) {
  Stage& s = stage();
  Minimap& minimap = *s.map->minimap_;
  const float scale = minimap.zoom_ * v_ui_scale.float_value();
  const double c = std::sqrt(2.0) * static_cast<double>(minimap.zoom_) * 0.25;
  const Z_Point ts = minimap.tiles_size_, ps = minimap.picture_size_;
  int round = 0;
  against_baseline(
      state,
      [&] {
        // 50 tiles whose pixels no longer show them (as after a building went up), so that each is
        // blended again and its rows go to the texture.
        for (int32_t i = 0; i < 50; ++i) {
          const Z_Point tile{(i * 7 + round) % 200, (i * 13 + round) % 400};
          const Z_Point pixel = minimap_tile_pixel(tile, s.map->tile_x_);
          std::fill_n(&minimap.tiles_copy_[(static_cast<size_t>(pixel.y) * static_cast<size_t>(ts.x) +
                                            static_cast<size_t>(pixel.x)) * 4],
                      4, uint8_t{0});
          minimap.dirty_tiles_.insert(tile);
        }
        ++round;
        minimap.refresh();
        al_set_target_bitmap(minimap.picture_->bitmap_);
        al_lock_bitmap(minimap.picture_->bitmap_, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
        al_unlock_bitmap(minimap.picture_->bitmap_);
        al_set_target_backbuffer(s.display);
      },
      [&] {
        // The picture's draw alone, finished the same way.
        al_set_target_bitmap(minimap.picture_->bitmap_);
        al_draw_scaled_rotated_bitmap(minimap.tiles_texture_->bitmap_, static_cast<float>(ts.x / 2),
                                      static_cast<float>(ts.y / 2), static_cast<float>(ps.x / 2 - c),
                                      static_cast<float>(ps.y / 2 - c), scale, scale, 0.785375f, 0);
        al_lock_bitmap(minimap.picture_->bitmap_, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
        al_unlock_bitmap(minimap.picture_->bitmap_);
        al_set_target_backbuffer(s.display);
      });
}

BENCHMARK(BM_draw_all_tiles_against_baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_refresh_of_50_tiles_against_baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace

BENCHMARK_MAIN();
