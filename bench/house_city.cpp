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
#include "game/tiles_geometry_impl.h"

namespace {
constexpr Z_Point screen{1920, 1080};
constexpr double real_time_ticks = 30.0;

struct Stage {
  Stage() {
    whale = bench::make_whale(screen);
    Game_Data& data = *whale->game_data_;
    Z_Atom_System& atoms = data.atom_system_;
    auto add = [&atoms](auto* type_tag, const std::string& name) {
      return bench::add_atom<std::remove_pointer_t<decltype(type_tag)>>(atoms, name);
    };
    const bench::House_City_Kinds kinds = bench::make_house_city_kinds(data);
    const auto [grass, meadow, picture, road, wheat, walker, people, faith, low, high, hut, gleaner, priest, carrier,
                temple] = kinds;
    mission = add(static_cast<A_Mission*>(nullptr), "base::m1");
    atoms.set_active_atoms({data.red_grid_, data.empty_surface_, data.red_surface_, grass, meadow, wheat, faith,
                            walker, people, low, high, road, hut, gleaner, priest, carrier, temple});
    atoms.index_active_atoms();
    wheat->activate();
    faith->activate();
    people->activate();

    map = std::make_unique<Tile_Scene>(screen, mission, false, 0.0f);
    const bench::House_City_Layout city = bench::lay_house_city(*map, kinds);
    Game& game = map->game_;
    auto at = [&city](int32_t i, int32_t j) { return city.at(i, j); };
    map->ground_ends_[0] = at(0, 0);
    map->visible_ = {0, 0, map->tile_x_ - 1, map->tile_y_ - 1, map->tile_y_ - 1};
    houses = static_cast<int64_t>(game.houses_.size());
    // A minute of play first, so that immigrants are on their way when the measure starts.
    for (int32_t t = 0; t < 1800; ++t) game.update();
  }

  ~Stage() { bench::close_whale(whale, map); }

  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  std::unique_ptr<Tile_Scene> map;
  int64_t houses = 0;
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
  state.counters["ticks_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / real_time_ticks, benchmark::Counter::kIsRate);
}

// A fixed stretch of play: the city is still filling, so immigrants are always under way.
BENCHMARK(BM_city_tick)->Unit(benchmark::kMicrosecond)->Iterations(30000);
}  // namespace

BENCHMARK_MAIN();
