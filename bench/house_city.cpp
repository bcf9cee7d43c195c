// The game's tick on a generated 200 x 200 city: about 2,000 houses on a grid of roads reached from
// a ground end of the map, immigrants under way and the house cycle running, and about 300 shrines
// whose producers keep working and whose service walkers keep serving the houses. The goal is 50 times
// real time (30 ticks a second), that is 1,500 ticks a second; the benchmark reports its ticks per
// second and that ratio. Built with a fixed layout through the map's own new-map path, headless.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

#include "bench_stage.h"
#include "house_city_kinds.h"
#include "buildings/hero.h"
#include "buildings/house.h"
#include "buildings/shrine.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_house_level.h"
#include "defs/a_mission.h"
#include "defs/a_resident.h"
#include "defs/a_walker.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"

namespace {
constexpr Z_Point screen{1920, 1080};

struct Stage : bench::House_City_Stage {
  Stage() {
    whale = bench::make_whale(screen);
    Game_Data& data = *whale->game_data_;
    const bench::House_City_Kinds kinds = bench::make_house_city_kinds(data);
    mission = bench::add_atom<A_Mission>(data.atom_system_, "base::m1");
    bench::activate_house_city(data, kinds);

    map = std::make_unique<Tile_Scene>(screen, mission, false, 0.0f);
    const bench::House_City_Layout city = bench::lay_house_city(*map, kinds);
    bench::open_house_city(*map, city);
    warm_up();
  }
};

Stage& stage() {
  static Stage s;
  return s;
}

void BM_city_tick(benchmark::State& state) {
  Game& game = stage().map->game_;
  for (auto _ : state) game.update();
  state.counters["houses"] = static_cast<double>(stage().houses);
  state.counters["shrines"] = static_cast<double>(game.shrines_.size());
  state.counters["walkers"] = static_cast<double>(game.walkers_.size());
  state.counters["people"] = static_cast<double>(game.total_population_);
  state.counters["roads"] = static_cast<double>(game.paths_.size());
  bench::count_tick_rate(state);
}

// A fixed stretch of play: the city is still filling, so immigrants are always under way.
BENCHMARK(BM_city_tick)->Unit(benchmark::kMicrosecond)->Iterations(30000);
}  // namespace

BENCHMARK_MAIN();
