// Walkers on a 200 x 200 map covered with 3 x 2 buildings, a walker on every visible tile,
// at 1920 x 1080 and zoom 2.0: the object pass of the visible tiles with every walker drawn in its
// slices behind or in front of the buildings, against the same pass with no walker registered, and
// against drawing each visible walker's picture whole once; all with held drawing into a target
// twice the screen and waited for until the pixels are drawn. Needs an X display (run it under
// Xvfb); the goal is the walkers' share of the pass at most 1.3 x their whole pictures.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <type_traits>
#include <vector>

#include "bench_timing.h"
#include "bench_stage.h"
#include "buildings/building.h"
#include "buildings/walker.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_console.h"
#include "core/z_var_manager.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "defs/a_mission.h"
#include "defs/a_surface.h"
#include "defs/a_walker.h"
#include "game/tile_scene.h"
#include "media/z_item_scene.h"
#include "media/z_texture.h"
#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

namespace {
using bench::median;
using bench::seconds_since;
constexpr Z_Point screen{1920, 1080};

// The pictures share one page, as the atlas pages of the game hold its sprites, so that held drawing
// batches a pass whatever the order of the pictures in it.
ALLEGRO_BITMAP* page = nullptr;
int32_t page_x = 0;

// A picture of the size in one colour, cut from the page and installed as the only texture of a
// built-in masque.
int32_t picture_masque(Game_Data& data, const std::string& name, Z_Point size, ALLEGRO_COLOR colour,
                       ALLEGRO_DISPLAY* display) {
  if (!page) page = al_create_bitmap(1024, 1024);
  if (!page) std::exit(1);
  auto picture = std::make_unique<Z_Zoom_Texture>();
  picture->bitmap_ = al_create_sub_bitmap(page, page_x, 0, size.x, size.y);
  if (!picture->bitmap_) std::exit(1);
  page_x += size.x + 2;
  return bench::install_painted_picture(data, name, std::move(picture), colour, display);
}

struct Walker_Stage {
  Walker_Stage() {
    display = bench::open_display(screen, "walker frame");
    whale = bench::make_whale(screen);

    Game_Data& data = *whale->game_data_;
    Z_Atom_System& atoms = data.atom_system_;
    auto add = [&atoms](auto* type_tag, const std::string& name) {
      return bench::add_atom<std::remove_pointer_t<decltype(type_tag)>>(atoms, name);
    };
    auto picture = [&](const std::string& name, Z_Point size, ALLEGRO_COLOR colour) {
      return picture_masque(data, name, size, colour, display);
    };
    bench::Hall_City city = bench::lay_hall_city(data, screen, picture);
    mission = city.mission;
    hall = city.hall;
    road = city.road;
    map = std::move(city.map);

    // A walker standing on every visible tile (the halls leave no tile to roads), walking up and
    // to the right (its picture's only row), each in the tiles its picture crosses.
    const int32_t figure = picture_masque(data, "bench/figure", {24, 40}, al_map_rgb(200, 60, 160), display);
    figure_kind = add(static_cast<A_Walker*>(nullptr), "base::figure");
    figure_kind->masque_ = figure;
    figure_kind->speed_ = 0.1f;
    const Visible_Range v = map->compute_visible();
    for (int32_t y = v.top; y <= v.bottom; ++y)
      for (int32_t x = v.left; x <= v.right; ++x) {
        auto* w = new Walker(static_cast<int32_t>(walkers.size()), figure_kind, WC_nomad);
        w->pos_ = w->next_ = {x, y};
        w->direction_ = 0;
        w->tile_progress_ = 0.5f;
        const Z_Point centre = grid_to_scene({x, y}) + Z_Point{52 - 12, 26 - 40};
        w->prog_a_ = w->prog_b_ = w->prog_c_ = centre;
        walkers.push_back(w);
      }
    register_walkers();
  }

  void register_walkers() {
    for (Walker* w : walkers) w->register_tiles();
  }
  void clear_walkers() {
    for (Walker* w : walkers) w->clear_current_tiles();
  }

  ~Walker_Stage() {
    clear_walkers();
    for (Walker* w : walkers) delete w;
    bench::close_whale(whale, map);
    if (page) al_destroy_bitmap(page);
    al_destroy_display(display);
  }

  ALLEGRO_DISPLAY* display = nullptr;
  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  A_Build_Passive* hall = nullptr;
  A_Build_Path* road = nullptr;
  A_Walker* figure_kind = nullptr;
  std::vector<Walker*> walkers;
  std::unique_ptr<Tile_Scene> map;
};

Walker_Stage& stage() {
  static Walker_Stage s;
  return s;
}

struct Target {
  Target() {
    if (!texture.create({2 * screen.x, 2 * screen.y})) std::exit(1);
  }
  Z_Flat_Texture texture;
};

// Waits until the drawing into the target is done: reading one pixel back makes the renderer
// finish, so the times include the pixels and not only the queued commands.
void finish(const Target& target) {
  if (al_lock_bitmap_region(target.texture.bitmap_, 0, 0, 1, 1, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY))
    al_unlock_bitmap(target.texture.bitmap_);
}

void draw_pass(Tile_Scene& map, const Visible_Range& v) {
  al_hold_bitmap_drawing(true);
  for (int32_t y = v.top; y <= v.bottom_ex; ++y)
    for (int32_t x = v.left; x <= v.right; ++x) map.tiles_[static_cast<size_t>(y * map.tile_x_ + x)]->draw();
  al_hold_bitmap_drawing(false);
}

// Each iteration times, in turn, the pass with the walkers, the pass without them and the raw
// drawing of every walker's picture whole, so that the machine's load falls on all three alike.
// Goal: (with - without) / raw at most 1.3.
void BM_walkers_in_the_frame_against_raw(benchmark::State& state) {
  Walker_Stage& s = stage();
  Tile_Scene& map = *s.map;
  const Visible_Range v = map.compute_visible();
  Target target;
  scene_offset = map.offset_;
  const Game_Data& data = *Game_Data::instance_;
  std::vector<double> with, without, raw;
  for (auto _ : state) {
    al_set_target_bitmap(target.texture.bitmap_);
    auto start = std::chrono::steady_clock::now();
    draw_pass(map, v);
    finish(target);
    with.push_back(seconds_since(start));

    s.clear_walkers();
    start = std::chrono::steady_clock::now();
    draw_pass(map, v);
    finish(target);
    without.push_back(seconds_since(start));
    s.register_walkers();

    start = std::chrono::steady_clock::now();
    al_hold_bitmap_drawing(true);
    for (const Walker* w : s.walkers) {
      const Z_Masque_Form& form = w->masque_form_;
      const int id = form.masque_var_->texture_id(w->direction_, form.shown_frame());
      const Z_Point p = form.position_ - map.offset_;
      al_draw_bitmap(data.mode_zoom_textures_[static_cast<size_t>(id)]->bitmap_, static_cast<float>(p.x),
                     static_cast<float>(p.y), 0);
    }
    al_hold_bitmap_drawing(false);
    finish(target);
    raw.push_back(seconds_since(start));
    al_set_target_backbuffer(s.display);
    state.SetIterationTime(with.back());
  }
  const double share = std::max(median(with) - median(without), 0.0);
  state.counters["walkers"] = static_cast<double>(s.walkers.size());
  state.counters["with_us_median"] = median(with) * 1e6;
  state.counters["without_us_median"] = median(without) * 1e6;
  state.counters["raw_us_median"] = median(raw) * 1e6;
  state.counters["ratio_median"] = share / median(raw);
}

BENCHMARK(BM_walkers_in_the_frame_against_raw)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
}  // namespace

BENCHMARK_MAIN();
