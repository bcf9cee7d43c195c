// The game's tick on a generated 200 x 200 city: about 2,000 houses on a grid of roads reached from
// a ground end of the map, immigrants under way and the house cycle running. The goal is 50 times
// real time (30 ticks a second), that is 1,500 ticks a second; the benchmark reports its ticks per
// second and that ratio. Built with a fixed layout through the map's own new-map path, headless.
#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "bench_stage.h"
#include "buildings/house.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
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
    const auto [grass, meadow] = bench::add_ground(data);
    grass->supported_subsoils_ = "g";
    for (A_Surface* s : {data.empty_surface_, data.red_surface_, meadow})
      s->masque_ = data.make_built_in_surface_masque("bench/" + s->name()).masque;
    const int32_t picture = meadow->masque_;
    const auto building = [&](auto* kind) {
      kind->size_ = {1, 1};
      kind->masques_ = {picture, picture, picture, picture};
      kind->subsoil_.assign(4, 'g');
      return kind;
    };
    auto* road = building(add(static_cast<A_Build_Path*>(nullptr), "base::road"));
    auto* wheat = add(static_cast<A_Goods*>(nullptr), "base::wheat");
    auto* walker = add(static_cast<A_Walker*>(nullptr), "base::settler");
    walker->masque_ = picture;
    walker->offsets_ = {{10, 40}, {12, 42}, {14, 44}, {16, 46}};
    walker->speed_ = 0.1f;
    auto* people = add(static_cast<A_Resident*>(nullptr), "base::people");
    people->incoming_ = walker;
    people->leaving_ = walker;
    auto* low = add(static_cast<A_House_Level*>(nullptr), "base::hut.low");
    low->residents_ = 6;
    auto* high = add(static_cast<A_House_Level*>(nullptr), "base::hut.high");
    high->residents_ = 4;
    high->stock_ = {wheat};
    auto* hut = building(add(static_cast<A_Build_House*>(nullptr), "base::hut"));
    hut->resident_ = people;
    hut->consumption_ = 1;
    hut->capacity_ = 2.0f;
    hut->incoming_mult_ = 2;
    hut->levels_ = {low, high};
    mission = add(static_cast<A_Mission*>(nullptr), "base::m1");
    atoms.set_active_atoms({data.red_grid_, data.empty_surface_, data.red_surface_, grass, meadow, wheat, walker,
                            people, low, high, road, hut});
    atoms.index_active_atoms();
    wheat->activate();
    people->activate();

    map = std::make_unique<Tile_Scene>(screen, mission, false, 0.0f);
    map->init_empty({200, 200}, {}, {}, {});
    Game& game = map->game_;
    game.paused_ = false;
    const Z_Point origin = to_manhattan_pos({100, 2});
    auto at = [&](int32_t i, int32_t j) { return from_manhattan_pos(origin + Z_Point{i, j}); };
    auto put = [&](A_Build_All* kind, Z_Point p) {
      if (map->tile_at(p) && map->free2build(kind, p, 0) != 0) map->build(kind, p, 0, -1);
    };
    // A trunk road from the top edge, and 22 side roads along it with houses on both sides.
    const int32_t rows = 22, length = 46;
    for (int32_t j = 0; j <= 3 * rows; ++j) put(road, at(0, j));
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t j = 3 * r + 1;
      for (int32_t i = 1; i <= length; ++i) {
        put(road, at(i, j));
        put(hut, at(i, j - 1));
        put(hut, at(i, j + 1));
      }
    }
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
