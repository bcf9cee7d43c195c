// One frame of a 200 x 200 map at 1920 x 1080 and zoom 2.0: the map's update and draw with the
// ground cache valid and with it made stale every frame, each against a baseline that draws the
// same visible ground sprites with held drawing into a target of the same size and scales it onto
// the screen (what a frame costs without the cache), the two timed in turn in every iteration.
// Needs an X display (run it under Xvfb). The goals, by the median ratio: a cached frame at most
// 1.0 x the baseline and a stale one at most 1.5 x. The pointer rests at the view's centre, as a
// player's would while watching; a camera that moved during a run (edge scrolling redraws the
// ground in every frame, so no frame would be a cached one) reports the run as broken.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "bench_stage.h"
#include "bench_timing.h"
#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "defs/a_grid.h"
#include "defs/a_mission.h"
#include "defs/a_surface.h"
#include "game/tile_scene.h"
#include "media/z_texture.h"
#include "core/z_console.h"
#include "core/z_var_manager.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

namespace {
constexpr Z_Point screen{1920, 1080};

// The application around one map: console, settings, content with one kind of ground whose sprite
// is a real 104 x 52 bitmap, a window holding a plain scene, and the map itself.
struct Map_Stage {
  Map_Stage() {
    display = bench::open_display(screen, "map frame");
    whale = bench::make_whale(screen);

    Game_Data& data = *whale->game_data_;
    Z_Atom_System& atoms = data.atom_system_;
    auto add = [&atoms](auto* type_tag, const std::string& name) {
      return bench::add_atom<std::remove_pointer_t<decltype(type_tag)>>(atoms, name);
    };
    const auto [grass, meadow] = bench::add_painted_ground(data, display);
    mission = add(static_cast<A_Mission*>(nullptr), "base::m1");
    atoms.set_active_atoms({data.red_grid_, data.empty_surface_, data.red_surface_, grass, meadow});
    atoms.index_active_atoms();

    map = std::make_unique<Tile_Scene>(screen, mission, true, 0.0f);
    map->init_empty({200, 200}, {}, {}, {});
    map->zoom_ = 2.0f;
    map->set_offset({3000, 1500}, true);
    map->update();
  }

  ~Map_Stage() {
    bench::close_whale(whale, map);
    al_destroy_display(display);
  }

  ALLEGRO_DISPLAY* display = nullptr;
  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  std::unique_ptr<Tile_Scene> map;
};

Map_Stage& stage() {
  static Map_Stage s;
  return s;
}

// The ground sprites of the same view with held drawing into a target twice the screen, scaled
// onto the screen: a frame without the ground cache.
struct Baseline_Frame {
  explicit Baseline_Frame(Map_Stage& s) : stage(s), visible(s.map->compute_visible()) {
    if (!target.create({2 * screen.x, 2 * screen.y})) std::exit(1);
  }
  void operator()() {
    Tile_Scene& map = *stage.map;
    const int w = static_cast<int>(static_cast<float>(screen.x) * map.zoom_);
    const int h = static_cast<int>(static_cast<float>(screen.y) * map.zoom_);
    al_set_target_bitmap(target.bitmap_);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    al_hold_bitmap_drawing(true);
    for (int32_t y = visible.top; y <= visible.bottom; ++y)
      for (int32_t x = visible.left; x <= visible.right; ++x)
        map.tiles_[static_cast<size_t>(y * map.tile_x_ + x)]->draw_ground();
    al_hold_bitmap_drawing(false);
    al_set_target_backbuffer(stage.display);
    al_draw_scaled_bitmap(target.bitmap_, 0, 0, static_cast<float>(w), static_cast<float>(h), 0, 0,
                          static_cast<float>(screen.x), static_cast<float>(screen.y), 0);
    al_flip_display();
  }
  Map_Stage& stage;
  Visible_Range visible;
  Z_Flat_Texture target;
};

// The map's frame, the ground cache made stale first when `stale`, against the baseline frame.
void frame_against_baseline(benchmark::State& state, bool stale) {
  Map_Stage& s = stage();
  Tile_Scene& map = *s.map;
  const Z_Point offset = map.offset_;
  const float zoom = map.zoom_;
  Baseline_Frame baseline(s);
  bench::against_baseline(
      state,
      [&] {
        if (stale) map.invalidate_ground();
        map.update();
        map.draw();
        al_flip_display();
      },
      [&] { baseline(); }, bench::Raw_Way_Is::rival);
  if (!(map.offset_ == offset) || map.zoom_ != zoom) {
    char line[160];
    std::snprintf(line, sizeof line, "broken: the camera moved from (%d, %d) to (%d, %d) during the run", offset.x,
                  offset.y, map.offset_.x, map.offset_.y);
    state.SkipWithError(line);
  }
}

void BM_frame_ground_cached(benchmark::State& state) { frame_against_baseline(state, false); }
void BM_frame_ground_stale(benchmark::State& state) { frame_against_baseline(state, true); }

BENCHMARK(BM_frame_ground_cached)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_frame_ground_stale)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace

BENCHMARK_MAIN();
