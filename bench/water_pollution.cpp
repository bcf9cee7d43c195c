// The map-wide recomputations on a 200 x 400 map with 50 pumps on long channels and 200 polluting
// 2 x 2 shrines with 16-entry profiles: the water spread and the pollution recompute, each against
// a raw baseline on flat arrays (one breadth-first pass over the same grid corners; the same rings
// written by maximum). The goal is each at most 5 x its baseline; the water spread includes the
// minimap's redraw of every tile. Runs without a display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

#include "bench_timing.h"
#include "bench_stage.h"
#include "buildings/shrine.h"
#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "defs/a_mission.h"
#include "defs/a_spread.h"
#include "defs/a_surface.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_console.h"
#include "core/z_var_manager.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

namespace {
using bench::against_baseline;
constexpr Z_Point screen{1920, 1080};

struct Stage {
  Stage() {
    // The graphics library without a display: the map's minimap redraws its tiles into a memory
    // bitmap after every water spread, as it does in play.
    al_init();
    whale = bench::make_whale(screen);

    Game_Data& data = *whale->game_data_;
    Z_Atom_System& atoms = data.atom_system_;
    auto add = [&atoms](auto* type_tag, const std::string& name) {
      return bench::add_atom<std::remove_pointer_t<decltype(type_tag)>>(atoms, name);
    };
    const auto [grass, meadow] = bench::add_drawn_ground(data);
    grass->supported_subsoils_ = "g";
    const int32_t picture = meadow->masque_;
    const auto building = [&](auto* kind, Z_Point size) {
      kind->size_ = size;
      kind->masques_ = {picture, picture, picture, picture};
      kind->subsoil_.assign(static_cast<size_t>((size.x + 1) * (size.y + 1)), 'g');
      return kind;
    };
    auto* ditch = building(add(static_cast<A_Build_Irrig*>(nullptr), "base::ditch"), Z_Point{1, 1});
    ditch->water_power_ = 6;
    ditch->water_consumption_ = 3;
    auto* pump = building(add(static_cast<A_Build_Irrig_Pump*>(nullptr), "base::pump"), Z_Point{1, 1});
    pump->water_production_ = 200;
    A_Spread* smoke = add(static_cast<A_Spread*>(nullptr), "base::smoke");
    for (int i = 0; i < 16; ++i) smoke->profile_.push_back(16.0f - static_cast<float>(i));
    auto* kiln = building(add(static_cast<A_Build_Shrine*>(nullptr), "base::kiln"), Z_Point{2, 2});
    kiln->pollution_ = smoke;
    mission = add(static_cast<A_Mission*>(nullptr), "base::m1");
    atoms.set_active_atoms(
        {data.red_grid_, data.empty_surface_, data.red_surface_, grass, meadow, ditch, pump, smoke, kiln});
    atoms.index_active_atoms();

    map = std::make_unique<Tile_Scene>(screen, mission, true, 0.0f);
    map->init_empty({200, 400}, {}, {}, {});
    // Pumps along the top, each feeding a channel of 90 pieces running down to the lower left.
    for (int32_t i = 0; i < 50; ++i) {
      Z_Point at{46 + 3 * i, 4};
      map->build(pump, at, 0, -1);
      for (int32_t n = 0; n < 90; ++n) {
        at = tile_step(at, 4);
        map->build(ditch, at, 0, -1);
      }
    }
    // Kilns in a 20 x 10 grid below.
    for (int32_t j = 0; j < 10; ++j)
      for (int32_t i = 0; i < 20; ++i) map->build(kiln, {5 + 9 * i, 150 + 24 * j}, 0, -1);
  }

  ~Stage() { bench::close_whale(whale, map); }

  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  std::unique_ptr<Tile_Scene> map;
};

Stage& stage() {
  static Stage s;
  return s;
}


// One breadth-first pass over the grid corners, every corner queued once, its eight neighbours
// read from a flat array: the least work the seep can do.
void water_baseline(const Tile_Scene& map, std::vector<int32_t>& level) {
  const int32_t gx = map.grid_x_, gy = map.grid_y_;
  level.resize(static_cast<size_t>(gx * gy));
  for (size_t i = 0; i < level.size(); ++i) level[i] = map.grid_[i].current_water_;
  std::deque<int32_t> queue;
  for (int32_t i = 0; i < gx * gy; ++i) queue.push_back(i);
  while (!queue.empty()) {
    const int32_t p = queue.front();
    queue.pop_front();
    const int32_t x = p % gx, y = p / gx;
    const int32_t w = level[static_cast<size_t>(p)] - 1;
    for (const Z_Point d : {Z_Point{0, -2}, {0, 2}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}}) {
      const int32_t qx = x + d.x, qy = y + d.y;
      if (qx < 0 || qy < 0 || qx >= gx || qy >= gy) continue;
      int32_t& q = level[static_cast<size_t>(qy * gx + qx)];
      if (q < w) q = w;
    }
  }
  benchmark::DoNotOptimize(level.data());
}

// The same rings, written by maximum into a flat array after clearing it.
void pollution_baseline(const Tile_Scene& map, const std::vector<Z_Point>& anchors, std::vector<float>& value) {
  value.resize(map.tiles_.size());
  std::fill(value.begin(), value.end(), 0.0f);
  for (const Z_Point anchor : anchors)
    for (int32_t d = 1; d < 16; ++d) {
      Z_Point at = tile_walk(anchor, 3, d);
      const float v = 16.0f - static_cast<float>(d);
      for (const int32_t direction : {6, 0, 2, 4})
        for (int32_t s = 0; s < 2 + 2 * d - 1; ++s) {
          if (at.x >= 0 && at.y >= 0 && at.x < map.tile_x_ && at.y < map.tile_y_) {
            float& t = value[static_cast<size_t>(at.y * map.tile_x_ + at.x)];
            t = std::max(t, v);
          }
          at = tile_step(at, direction);
        }
    }
  benchmark::DoNotOptimize(value.data());
}

// Goal for both: a ratio of at most 5.
void BM_update_water_against_baseline(benchmark::State& state) {
  Tile_Scene& map = *stage().map;
  std::vector<int32_t> level;
  against_baseline(state, [&] { map.update_water(); }, [&] { water_baseline(map, level); });
}

void BM_recompute_pollution_against_baseline(benchmark::State& state) {
  Tile_Scene& map = *stage().map;
  std::vector<Z_Point> anchors;
  for (const auto& [id, shrine] : map.game_.shrines_) anchors.push_back(shrine->pos_);
  std::vector<float> value;
  against_baseline(state, [&] { map.recompute_pollution_amenity(); }, [&] { pollution_baseline(map, anchors, value); });
}

BENCHMARK(BM_update_water_against_baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_recompute_pollution_against_baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace

BENCHMARK_MAIN();
