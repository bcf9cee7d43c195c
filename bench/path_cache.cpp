// The walkers' way search on a 200 x 200 map with a road along every fourth line of tiles in both
// diagonal directions and huts beside the roads: uncached searches between random hut pairs, the
// same questions answered from the cache, and searches between huts about 10 tiles apart against
// searches across the map. Goals: a cached answer at least 100 x faster than searching the same
// pair; a short search at most 1/50 of one across the map (no cost that grows with the map).
// Runs without a display.
#include "game/path_cache.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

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
#include "game/z_randomizer.h"
#include "core/z_console.h"
#include "core/z_var_manager.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

namespace {
// The tiles of two huts and the huts' building ids; both searches take all four values.
struct Pair {
  Z_Point from;
  Z_Point to;
  int32_t a;
  int32_t b;
};

// The application around one road map: console, settings, content with a road and a hut kind.
struct Road_Stage {
  Road_Stage() {
    whale = bench::make_whale(Z_Point{1920, 1080});

    Game_Data& data = *whale->game_data_;
    Z_Atom_System& atoms = data.atom_system_;
    // The first argument only carries a type: callers pass a null pointer, which is never read,
    // and the atom's class is taken from its declared type.
    auto add = [&atoms](auto* type_tag, const std::string& name) {
      return bench::add_atom<std::remove_pointer_t<decltype(type_tag)>>(atoms, name);
    };
    const auto [grass, meadow] = bench::add_drawn_ground(data);
    auto kind = [&](auto* type_tag, const std::string& name) {
      auto* k = add(type_tag, name);
      k->size_ = {1, 1};
      k->name_key_ = name + ".key";
      k->masques_ = {meadow->masque_, meadow->masque_, meadow->masque_, meadow->masque_};
      k->subsoil_ = "gggg";
      return k;
    };
    A_Build_Path* road = kind(static_cast<A_Build_Path*>(nullptr), "base::road");
    A_Build_Passive* hut = kind(static_cast<A_Build_Passive*>(nullptr), "base::hut");
    mission = add(static_cast<A_Mission*>(nullptr), "base::m1");
    atoms.set_active_atoms({data.red_grid_, data.empty_surface_, data.red_surface_, grass, meadow, road, hut});
    atoms.index_active_atoms();

    map = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission, true, 0.0f);
    map->init_empty({200, 200}, {}, {}, {});

    // A tile is on a line when either diagonal coordinate is a multiple of 4, which gives lines in
    // both directions. Adding 4 keeps the remainder in 0 to 3 for negative coordinates too: -3
    // gives 1 and -8 gives 0.
    auto on_line = [](Z_Point tile) {
      const Z_Point m = to_manhattan_pos(tile);
      return ((m.x % 4) + 4) % 4 == 0 || ((m.y % 4) + 4) % 4 == 0;
    };
    // The tiles off the lines, where huts may go. All roads must be laid before the first hut is
    // tried, because the test below looks for finished road tiles.
    std::vector<Z_Point> beside;
    for (int32_t y = 0; y < map->tile_y_; ++y)
      for (int32_t x = 0; x < map->tile_x_; ++x) {
        if (on_line({x, y}))
          map->build(road, {x, y}, 0, -1);
        else
          beside.push_back({x, y});
      }
    // The seed is fixed so that runs share one map and stay comparable. At most 3000 tiles are
    // drawn; one without a road beside it still uses up a draw, so there are usually fewer huts.
    Z_Randomizer random(7);
    for (int32_t i = 0; i < 3000 && !beside.empty(); ++i) {
      const size_t k = random_below(random, static_cast<uint32_t>(beside.size()));
      const Z_Point p = beside[k];
      // The last tile fills the gap, so removal costs the same at any list length and no tile is
      // drawn twice.
      beside[k] = beside.back();
      beside.pop_back();
      bool touches_road = false;
      // Only the even directions 0, 2, 4 and 6 count as beside a road. At the map's edge a
      // neighbour can be null, hence the check.
      for (int32_t d = 0; d < 8; d += 2) {
        const Tile* t = map->tile_at(tile_step(p, d));
        touches_road = touches_road || (t && is_road_building(t->building_));
      }
      if (touches_road) huts.push_back(map->build(hut, p, 0, -1));
    }
    // Huts stand in random order, so pairing neighbours in the list (0 with 1, 2 with 3) gives
    // random pairs. With an odd number the last hut is left out.
    for (size_t i = 0; i + 1 < huts.size(); i += 2) {
      const Pair pair{huts[i]->pos_, huts[i + 1]->pos_, huts[i]->id_, huts[i + 1]->id_};
      const int32_t distance = tile_distance(pair.from, pair.to);
      random_pairs.push_back(pair);
      if (distance > 200) across.push_back(pair);
    }
    // Takes the first 500 pairs exactly 10 tiles apart; starting j after i keeps a pair from
    // appearing twice.
    for (size_t i = 0; i < huts.size(); ++i)
      for (size_t j = i + 1; j < huts.size() && near.size() < 500; ++j)
        if (tile_distance(huts[i]->pos_, huts[j]->pos_) == 10)
          near.push_back({huts[i]->pos_, huts[j]->pos_, huts[i]->id_, huts[j]->id_});
    // An empty list would make the benchmarks take an index modulo zero.
    if (random_pairs.empty() || across.empty() || near.empty()) {
      std::fprintf(stderr, "The road map has no hut pairs to search between.\n");
      std::exit(1);
    }
  }

  ~Road_Stage() { bench::close_whale(whale, map); }

  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  std::unique_ptr<Tile_Scene> map;
  std::vector<Building*> huts;
  std::vector<Pair> random_pairs;
  std::vector<Pair> across;
  std::vector<Pair> near;
};

// Built on the first call and shared by all benchmarks. Each calls it before its timed loop, so
// laying the map is not measured.
Road_Stage& stage() {
  static Road_Stage s;
  return s;
}

// Calls a_star directly instead of find_path, so the search itself is timed. The counter is the
// share of searches with a positive length: 4 out of 5 gives 0.8.
void search(benchmark::State& state, const std::vector<Pair>& pairs) {
  Path_Cache& cache = stage().map->path_cache_;
  std::vector<Z_Point> points;
  size_t i = 0;
  int64_t found = 0;
  for (auto _ : state) {
    const Pair& p = pairs[i++ % pairs.size()];
    points.clear();
    // Reset each round so that a length left from the previous pair cannot count as found.
    int32_t length = -1;
    cache.a_star(p.from, p.to, p.a, p.b, points, length, 0);
    found += length > 0 ? 1 : 0;
    benchmark::DoNotOptimize(points.data());
  }
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_search_random_pairs(benchmark::State& state) { search(state, stage().random_pairs); }
void BM_search_10_tiles_apart(benchmark::State& state) { search(state, stage().near); }
void BM_search_across_the_map(benchmark::State& state) { search(state, stage().across); }

void BM_cached_random_pairs(benchmark::State& state) {
  Road_Stage& s = stage();
  Path_Cache& cache = s.map->path_cache_;
  // Emptying the cache and asking every pair once, untimed and without taking the route, lets the
  // timed loop repeat questions already answered. The arguments must match those below.
  cache.clear();
  for (const Pair& p : s.random_pairs) cache.find_path(p.from, p.to, p.a, p.b, nullptr, nullptr, 0);
  std::vector<Z_Point> points;
  size_t i = 0;
  for (auto _ : state) {
    const Pair& p = s.random_pairs[i++ % s.random_pairs.size()];
    int32_t length = -1;
    cache.find_path(p.from, p.to, p.a, p.b, &points, &length, 0);
    benchmark::DoNotOptimize(length);
  }
}

BENCHMARK(BM_search_random_pairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cached_random_pairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_search_10_tiles_apart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_search_across_the_map)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
