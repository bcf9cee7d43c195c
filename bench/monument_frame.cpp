// A 9 x 9 monument of five levels in the middle of the drawing benchmarks' hall city, at 1920 x 1080
// and zoom 2.0: the monument pass of the visible tiles (every part with its colour overlay, in
// stack order) against drawing the same pictures with plain held bitmap draws from bitmaps kept at
// hand; both with held drawing into a target twice the screen and waited for until the pixels are
// drawn. Needs an X display (run it under Xvfb); the goal is the pass at most 1.5 x the raw draws.
#include <allegro5/allegro.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_stage.h"
#include "bench_timing.h"
#include "core/tiles_geometry_impl.h"
#include "defs/a_mission.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_piece.h"
#include "defs/a_mn_piece_part.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "media/z_texture.h"
#include "monuments/monument.h"
#include "sets/game_data.h"
#include "shell/z_whale.h"

namespace {
using bench::median;
using bench::seconds_since;
constexpr Z_Point screen{1920, 1080};
constexpr int32_t levels = 5;
constexpr int32_t level_height = 18;

ALLEGRO_BITMAP* page = nullptr;
int32_t page_x = 0;

int32_t picture_masque(Game_Data& data, const std::string& name, Z_Point size, ALLEGRO_COLOR colour,
                       ALLEGRO_DISPLAY* display) {
  if (!page) page = al_create_bitmap(2048, 1024);
  if (!page) std::exit(1);
  auto picture = std::make_unique<Z_Zoom_Texture>();
  picture->bitmap_ = al_create_sub_bitmap(page, page_x, 0, size.x, size.y);
  if (!picture->bitmap_) std::exit(1);
  page_x += size.x + 2;
  return bench::install_painted_picture(data, name, std::move(picture), colour, display);
}

struct Monument_Stage {
  Monument_Stage() {
    display = bench::open_display(screen, "monument frame");
    whale = bench::make_whale(screen);
    Game_Data& data = *whale->game_data_;
    Z_Atom_System& atoms = data.atom_system_;
    auto picture = [&](const std::string& name, Z_Point size, ALLEGRO_COLOR colour) {
      return picture_masque(data, name, size, colour, display);
    };
    bench::Hall_City city = bench::lay_hall_city(data, screen, picture);
    map = std::move(city.map);

    // One storey piece: a 104 x 70 picture with a colour overlay of its own.
    const int32_t storey = picture("bench/storey", {104, 70}, al_map_rgb(180, 170, 140));
    const int32_t overlay = picture("bench/storey_colour", {104, 70}, al_map_rgb(255, 255, 255));
    auto* part = bench::add_atom<A_Mn_Piece_Part>(atoms, "base::mnpp.storey");
    part->masques_ = {storey, storey, storey, storey};
    part->color_a_masques_ = {overlay, overlay, overlay, overlay};
    piece = bench::add_atom<A_Mn_Piece>(atoms, "base::mnp.storey");
    piece->parts_ = {{part}};
    piece->height_ = level_height;
    auto* category = bench::add_atom<A_Mn_Category>(atoms, "base::mnc.square");
    category->max_size_ = {9, 9};
    category->min_size_ = {3, 3};
    kind = bench::add_atom<A_Mn>(atoms, "base::mn.square");
    kind->category_ = category;
    kind->colors_real_ = {{0, 0, 0, 0}, {0.8f, 0.2f, 0.2f, 1.0f}};

    // The monument's front tile a little below the middle of the screen, so that all of it shows.
    const Visible_Range v = map->compute_visible();
    const Z_Point front{(v.left + v.right) / 2 + 2, (v.top + v.bottom) / 2 + 8};
    monument = map->create_monument(kind, front, 0, -1);
    monument->cur_pieces_ = &monument->pieces_;
    for (int32_t level = 0; level < levels; ++level)
      for (Z_Point tile : monument->area_) {
        monument->add_piece(piece, tile, 0, level * level_height, &monument->parts_, &monument->floors_);
        monument->parts(tile, monument->parts_).back().first.color_a_ = 1;
      }
    monument->update_range_tiles();
    monument->rebuild_heights();
  }
  ~Monument_Stage() {
    bench::close_whale(whale, map);
    if (page) al_destroy_bitmap(page);
    al_destroy_display(display);
  }

  ALLEGRO_DISPLAY* display = nullptr;
  std::unique_ptr<Z_Whale> whale;
  A_Mn* kind = nullptr;
  A_Mn_Piece* piece = nullptr;
  Monument* monument = nullptr;
  std::unique_ptr<Tile_Scene> map;
};

Monument_Stage& stage() {
  static Monument_Stage s;
  return s;
}

struct Target {
  Target() {
    if (!texture.create({2 * screen.x, 2 * screen.y})) std::exit(1);
  }
  Z_Flat_Texture texture;
};

void finish(const Target& target) {
  if (al_lock_bitmap_region(target.texture.bitmap_, 0, 0, 1, 1, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY))
    al_unlock_bitmap(target.texture.bitmap_);
}

// The pictures the raw draw uses, held as bitmaps with their places and tints: what a part would
// be if it kept its bitmaps.
struct Held_Draw {
  ALLEGRO_BITMAP* bitmap;
  float x, y;
  ALLEGRO_COLOR tint;
};

std::vector<Held_Draw> held_draws(const Monument& m, const Game_Data& data, Z_Point offset) {
  std::vector<Held_Draw> out;
  for (const auto& stack : m.parts_)
    for (const auto& [part, top] : stack)
      for (const Z_Masque_Form* form : {&part.form_, &part.color_a_form_}) {
        const int id = form->masque_var_->texture_id(0, form->shown_frame());
        const Z_Point p = form->position_ - offset;
        const ALLEGRO_COLOR tint =
            form == &part.form_ ? ALLEGRO_COLOR{1, 1, 1, 1} : m.atom_->colors_real_[static_cast<size_t>(part.color_a_)];
        out.push_back({data.mode_zoom_textures_[static_cast<size_t>(id)]->bitmap_, static_cast<float>(p.x),
                       static_cast<float>(p.y), tint});
      }
  return out;
}

// Each iteration times, in turn, the monument pass of the visible tiles and the raw draws of the
// same pictures, so that the machine's load falls on both alike. Goal: pass / raw at most 1.5.
void BM_monument_in_the_frame_against_raw(benchmark::State& state) {
  Monument_Stage& s = stage();
  Tile_Scene& map = *s.map;
  const Visible_Range v = map.compute_visible();
  Target target;
  scene_offset = map.offset_;
  const std::vector<Held_Draw> raw_draws = held_draws(*s.monument, *Game_Data::instance_, map.offset_);
  std::vector<double> pass, raw;
  for (auto _ : state) {
    al_set_target_bitmap(target.texture.bitmap_);
    auto start = std::chrono::steady_clock::now();
    al_hold_bitmap_drawing(true);
    for (int32_t y = v.top; y <= v.bottom_ex; ++y)
      for (int32_t x = v.left; x <= v.right; ++x) map.tiles_[static_cast<size_t>(y * map.tile_x_ + x)]->draw_top();
    al_hold_bitmap_drawing(false);
    finish(target);
    pass.push_back(seconds_since(start));

    start = std::chrono::steady_clock::now();
    al_hold_bitmap_drawing(true);
    for (const Held_Draw& d : raw_draws) al_draw_tinted_bitmap(d.bitmap, d.tint, d.x, d.y, 0);
    al_hold_bitmap_drawing(false);
    finish(target);
    raw.push_back(seconds_since(start));
    al_set_target_backbuffer(s.display);
    state.SetIterationTime(pass.back());
  }
  state.counters["parts"] = static_cast<double>(s.monument->parts_count_);
  state.counters["pass_us_median"] = median(pass) * 1e6;
  state.counters["raw_us_median"] = median(raw) * 1e6;
  state.counters["ratio_median"] = median(pass) / median(raw);
}

BENCHMARK(BM_monument_in_the_frame_against_raw)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
}  // namespace

BENCHMARK_MAIN();
