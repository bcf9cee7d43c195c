// Buildings of a 200 x 200 map covered with 3 x 2 buildings and roads, at 1920 x 1080 and zoom
// 2.0: drawing them as the map does, each in strips by the tiles along its front in row order,
// against drawing each visible building's sprite whole once, both with held drawing into a
// target twice the screen and waited for until the pixels are drawn. Needs an X display (run it
// under Xvfb); the goal is the strips at most 1.5 x the whole sprites. Also prints the ratio of the
// submission alone (this thread's time before the renderer draws).
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <type_traits>
#include <vector>

#include "bench_timing.h"
#include "bench_stage.h"
#include "buildings/building.h"
#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "defs/a_mission.h"
#include "defs/a_surface.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_scene.h"
#include "media/z_texture.h"
#include "core/z_console.h"
#include "core/z_var_manager.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

namespace {
using bench::median;
using bench::seconds_since;
constexpr Z_Point screen{1920, 1080};

// A picture of the size in one colour, installed as the only texture of a built-in masque.
int32_t picture_masque(Game_Data& data, const std::string& name, Z_Point size, ALLEGRO_COLOR colour,
                       ALLEGRO_DISPLAY* display) {
  auto picture = std::make_unique<Z_Zoom_Texture>();
  if (!picture->allocate(size)) std::exit(1);
  return bench::install_painted_picture(data, name, std::move(picture), colour, display);
}

struct Building_Stage {
  Building_Stage() {
    display = bench::open_display(screen, "building");
    whale = bench::make_whale(screen);

    Game_Data& data = *whale->game_data_;
    auto picture = [&](const std::string& name, Z_Point size, ALLEGRO_COLOR colour) {
      return picture_masque(data, name, size, colour, display);
    };
    bench::Hall_City city = bench::lay_hall_city(data, screen, picture);
    mission = city.mission;
    hall = city.hall;
    road = city.road;
    map = std::move(city.map);
  }

  ~Building_Stage() {
    bench::close_whale(whale, map);
    al_destroy_display(display);
  }

  ALLEGRO_DISPLAY* display = nullptr;
  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  A_Build_Passive* hall = nullptr;
  A_Build_Path* road = nullptr;
  std::unique_ptr<Tile_Scene> map;
};

Building_Stage& stage() {
  static Building_Stage s;
  return s;
}

struct Target {
  Target() {
    if (!texture.create({2 * screen.x, 2 * screen.y})) std::exit(1);
  }
  Z_Flat_Texture texture;
};

// This thread's processor time: what handing the pictures to the renderer costs, without the
// renderer's own threads.
double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Waits until the drawing into the target is done: reading one pixel back makes the renderer
// finish, so the times include the pixels and not only the queued commands.
void finish(const Target& target) {
  if (al_lock_bitmap_region(target.texture.bitmap_, 0, 0, 1, 1, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY))
    al_unlock_bitmap(target.texture.bitmap_);
}

// The visible tiles in row order, each drawing its strip of its building, against each building
// standing on a visible tile (roads too) drawn whole, once; both with held drawing, in turn within
// each iteration so that the machine's load falls on both alike. Goal: ratio at most 1.5.
void BM_buildings_in_strips_against_whole(benchmark::State& state) {
  Tile_Scene& map = *stage().map;
  const Visible_Range v = map.compute_visible();
  std::set<Building*> visible;
  for (int32_t y = v.top; y <= v.bottom_ex; ++y)
    for (int32_t x = v.left; x <= v.right; ++x)
      if (Building* b = map.tiles_[static_cast<size_t>(y * map.tile_x_ + x)]->building_) visible.insert(b);
  Target target;
  scene_offset = map.offset_;
  const Game_Data& data = *Game_Data::instance_;
  std::vector<double> strips, whole, strips_cpu, whole_cpu;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double cpu = thread_seconds();
    al_set_target_bitmap(target.texture.bitmap_);
    al_hold_bitmap_drawing(true);
    for (const Building* b : visible) {
      const Z_Masque_Form& form = b->form_;
      const int id = form.masque_var_->texture_id(b->frame_, form.shown_frame());
      const Z_Point p = form.position_ - map.offset_;
      al_draw_bitmap(data.mode_zoom_textures_[static_cast<size_t>(id)]->bitmap_, static_cast<float>(p.x),
                     static_cast<float>(p.y), 0);
    }
    al_hold_bitmap_drawing(false);
    whole_cpu.push_back(thread_seconds() - cpu);
    finish(target);
    whole.push_back(seconds_since(start));

    start = std::chrono::steady_clock::now();
    cpu = thread_seconds();
    al_hold_bitmap_drawing(true);
    for (int32_t y = v.top; y <= v.bottom_ex; ++y)
      for (int32_t x = v.left; x <= v.right; ++x) map.tiles_[static_cast<size_t>(y * map.tile_x_ + x)]->draw();
    al_hold_bitmap_drawing(false);
    strips_cpu.push_back(thread_seconds() - cpu);
    finish(target);
    strips.push_back(seconds_since(start));
    al_set_target_backbuffer(stage().display);
    state.SetIterationTime(strips.back());
  }
  const double strips_min = *std::min_element(strips.begin(), strips.end());
  const double whole_min = *std::min_element(whole.begin(), whole.end());
  state.counters["buildings"] = static_cast<double>(visible.size());
  state.counters["strips_us_min"] = strips_min * 1e6;
  state.counters["strips_us_median"] = median(strips) * 1e6;
  state.counters["whole_us_min"] = whole_min * 1e6;
  state.counters["whole_us_median"] = median(whole) * 1e6;
  state.counters["ratio_min"] = strips_min / whole_min;
  state.counters["ratio_median"] = median(strips) / median(whole);
  // The submission alone, before the renderer draws the pixels.
  state.counters["submit_ratio_median"] = median(strips_cpu) / median(whole_cpu);
}

BENCHMARK(BM_buildings_in_strips_against_whole)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
}  // namespace

BENCHMARK_MAIN();
