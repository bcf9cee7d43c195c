// The ships' route search on a 200 x 400 open sea between random tiles, against a raw baseline:
// the same search (the game's own open list, costs and estimate) over a flat byte mask of water
// tiles, without looking at tiles, buildings or bridges, the two timed in turn on the same pair.
// Goals: a search at most 2 x the baseline by the median ratio (ratio_median, judged over several
// runs: the minimum of either side is one lucky round); a stored answer at least 100 x faster than
// searching the same pair. Also printed: the time of a
// failed search to a tile inside an island (the whole sea is searched) and the cache's size.
// Runs without a display.
#include "game/navy_cache.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

#include "bench_stage.h"
#include "bench_timing.h"
#include "sets/game_data.h"
#include "defs/a_grid.h"
#include "defs/a_mission.h"
#include "defs/a_surface.h"
#include "game/open_list.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "game/z_randomizer.h"
#include "shell/z_whale.h"

namespace {
struct Pair {
  Z_Point from;
  Z_Point to;
};

struct Sea_Stage {
  Sea_Stage() {
    whale = bench::make_whale(Z_Point{1920, 1080});
    Game_Data& data = *whale->game_data_;
    Z_Atom_System& atoms = data.atom_system_;
    const auto [grass, meadow] = bench::add_drawn_ground(data);
    rock = bench::add_atom<A_Grid>(atoms, "base::rock");
    // The map starts covered in the fallback grid: make it the sea.
    data.red_grid_->is_water_ = true;
    grass->is_water_ = true;
    mission = bench::add_atom<A_Mission>(atoms, "base::m1");
    atoms.set_active_atoms({data.red_grid_, data.empty_surface_, data.red_surface_, grass, meadow, rock});
    atoms.index_active_atoms();

    map = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission, true, 0.0f);
    map->init_empty({200, 400}, {}, {}, {});
    for (int32_t x = 0; x < map->grid_x_; ++x)
      for (int32_t y = 0; y < map->grid_y_; ++y) map->set_grid({x, y}, grass);
    // A small island in the middle with a tile inside it no ship can reach.
    island = {100, 200};
    for (int32_t d = 0; d < 8; ++d)
      for (int32_t corner = 0; corner < 4; ++corner) map->set_grid(tile_grid_corner(tile_step(island, d), corner), rock);

    mask.assign(static_cast<size_t>(map->tile_x_) * static_cast<size_t>(map->tile_y_), 0);
    for (int32_t x = 0; x < map->tile_x_; ++x)
      for (int32_t y = 0; y < map->tile_y_; ++y) mask[index({x, y})] = navy_water_tile({x, y}) ? 1 : 0;

    Z_Randomizer random(11);
    while (pairs.size() < 400) {
      const Z_Point a{static_cast<int32_t>(random_below(random, 200)), static_cast<int32_t>(random_below(random, 400))};
      const Z_Point b{static_cast<int32_t>(random_below(random, 200)), static_cast<int32_t>(random_below(random, 400))};
      if (mask[index(a)] && mask[index(b)]) pairs.push_back({a, b});
    }
  }
  ~Sea_Stage() { bench::close_whale(whale, map); }

  size_t index(Z_Point p) const { return static_cast<size_t>(p.x) * static_cast<size_t>(map->tile_y_) + p.y; }

  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  A_Grid* rock = nullptr;
  std::unique_ptr<Tile_Scene> map;
  Z_Point island;
  std::vector<uint8_t> mask;
  std::vector<Pair> pairs;
};

Sea_Stage& stage() {
  static Sea_Stage s;
  return s;
}

// The baseline search over the byte mask, through the game's own open list (the same offer and
// the same choice of the next node), so that it does all the search's list work and nothing else:
// what the game's search costs beyond it is reading tiles, buildings and bridges.
struct Raw_Search {
  struct Node {
    bool listed = false;
    bool closed = false;
    int32_t cost = 0;
    int32_t estimate = 0;
    int32_t parent = 0;
  };
  int32_t run(const Sea_Stage& s, Z_Point from, Z_Point to, std::vector<Z_Point>& out) {
    const int32_t w = s.map->tile_x_;
    const int32_t h = s.map->tile_y_;
    if (nodes.size() != s.mask.size()) nodes.assign(s.mask.size(), Node{});
    auto at = [h](Z_Point p) { return p.x * h + p.y; };
    open.clear();
    offer_open(open, nodes[static_cast<size_t>(at(from))], at(from), -1, 0, navy_distance(from, to));
    int32_t length = -1;
    size_t done = 0;
    while (done < open.size()) {
      const int32_t current = settle_best_open(open, done, nodes, "raw search");
      const Z_Point cp{current / h, current % h};
      if (cp == to) {
        append_route(out, nodes, current, [h](int32_t i) { return Z_Point{i / h, i % h}; });
        length = static_cast<int32_t>(out.size());
        break;
      }
      Node& node = nodes[static_cast<size_t>(current)];
      node.listed = false;
      node.closed = true;
      for (int32_t d = 0; d < 8; ++d) {
        const Z_Point next = tile_step(cp, d);
        if (next.x < 0 || next.y < 0 || next.x >= w || next.y >= h) continue;
        const int32_t ni = at(next);
        Node& n = nodes[static_cast<size_t>(ni)];
        if (n.closed || !s.mask[static_cast<size_t>(ni)]) continue;
        offer_open(open, n, ni, current, node.cost + (d % 2 == 0 ? 2 : 3), navy_distance(next, to));
      }
    }
    for (const int32_t i : open) nodes[static_cast<size_t>(i)] = Node{};
    return length;
  }
  std::vector<Node> nodes;
  std::vector<int32_t> open;
};

// The game's search and the raw one over the same pair, in turn in every iteration; the pairs go
// round. Goal: ratio_median at most 2.
void BM_search_against_raw(benchmark::State& state) {
  Sea_Stage& s = stage();
  Raw_Search raw;
  std::vector<Z_Point> points;
  size_t i = 0;
  const Pair* pair = &s.pairs.front();
  bench::against_baseline(
      state,
      [&] {
        points.clear();
        int32_t length = -1;
        s.map->navy_cache_.search_route(pair->from, pair->to, points, length);
        benchmark::DoNotOptimize(length);
        pair = &s.pairs[++i % s.pairs.size()];
      },
      [&] {
        points.clear();
        benchmark::DoNotOptimize(raw.run(s, pair->from, pair->to, points));
      });
}

void BM_cached_find(benchmark::State& state) {
  Sea_Stage& s = stage();
  Navy_Cache& cache = s.map->navy_cache_;
  cache.clear();
  for (const Pair& p : s.pairs) cache.find(p.from, p.to, nullptr);
  std::vector<Z_Point> points;
  size_t i = 0;
  for (auto _ : state) {
    const Pair& p = s.pairs[i++ % s.pairs.size()];
    cache.find(p.from, p.to, &points);
    benchmark::DoNotOptimize(points.data());
  }
  state.counters["cache_size"] = static_cast<double>(cache.size());
}

void BM_failed_search_to_an_island(benchmark::State& state) {
  Sea_Stage& s = stage();
  std::vector<Z_Point> points;
  for (auto _ : state) {
    points.clear();
    int32_t length = 0;
    s.map->navy_cache_.search_route({5, 5}, s.island, points, length);
    benchmark::DoNotOptimize(length);
  }
}

BENCHMARK(BM_search_against_raw)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_cached_find)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_failed_search_to_an_island)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
