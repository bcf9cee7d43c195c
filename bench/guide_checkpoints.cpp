// The guide's "checkpoints" page in a generated city: a 200 x 200 map with a road along every
// fourth line of tiles in both diagonal directions and huts beside the roads, one shrine whose
// bread and milk jobs walk a circuit through the four quarters of the map. A map tick with the
// page shown against the same tick without a guide, in alternating rounds. Goal: at most 1.1 x, by
// the rounds' medians. Runs without a display.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

#include "bench_stage.h"
#include "bench_timing.h"
#include "buildings/building.h"
#include "defs/a_build_all.h"
#include "defs/a_house_level.h"
#include "defs/a_guide.h"
#include "defs/a_mission.h"
#include "game/guide_manager.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"

namespace {
Guide_Facts city_facts;
void read_city_facts(Guide_Facts& facts) { facts = city_facts; }

struct City_Stage {
  City_Stage() {
    whale = bench::make_whale(Z_Point{1920, 1080});
    Game_Data& data = *whale->game_data_;
    Z_Atom_System& atoms = data.atom_system_;
    const auto [grass, meadow] = bench::add_drawn_ground(data);
    auto kind = [&](auto* type_tag, const std::string& name) {
      auto* k = bench::add_atom<std::remove_pointer_t<decltype(type_tag)>>(atoms, name);
      k->size_ = {1, 1};
      k->name_key_ = name + ".key";
      k->masques_ = {meadow->masque_, meadow->masque_, meadow->masque_, meadow->masque_};
      k->subsoil_ = "gggg";
      return k;
    };
    A_Build_Path* road = kind(static_cast<A_Build_Path*>(nullptr), "base::road");
    A_Build_House* hut = kind(static_cast<A_Build_House*>(nullptr), "base::hut");
    // A house stands at a level of its kind.
    auto* level = bench::add_atom<A_House_Level>(atoms, "base::hut.level");
    hut->levels_ = {level};
    auto* mission = bench::add_atom<A_Mission>(atoms, "base::m1");
    guide = bench::add_atom<A_Guide>(atoms, "::guide.bench");
    guide->steps_ = {{{"tx", "page"}, {"co", "checkpoints"}}};
    atoms.set_active_atoms({data.red_grid_, data.empty_surface_, data.red_surface_, grass, meadow, road, level, hut});
    atoms.index_active_atoms();

    map = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission, true, 0.0f);
    map->init_empty({200, 200}, {}, {}, {});
    auto on_line = [](Z_Point tile) {
      const Z_Point m = to_manhattan_pos(tile);
      return ((m.x % 4) + 4) % 4 == 0 || ((m.y % 4) + 4) % 4 == 0;
    };
    std::vector<Z_Point> roads;
    for (int32_t y = 2; y < map->tile_y_ - 2; ++y)
      for (int32_t x = 1; x < map->tile_x_ - 1; ++x)
        if (on_line({x, y})) {
          map->build(road, {x, y}, 0, -1);
          roads.push_back({x, y});
        }
    for (int32_t y = 2; y < map->tile_y_ - 2; y += 3)
      for (int32_t x = 1; x < map->tile_x_ - 1; x += 3) {
        const Tile* t = map->tile_at({x, y});
        if (t && !t->building_) map->build(hut, {x, y}, 0, -1);
      }
    // The circuit: from the shrine's door through a road tile in each quarter of the map.
    Guide_Facts::Shrine_Facts shrine;
    shrine.id = 1;
    shrine.anchor = roads[roads.size() / 2];
    std::vector<Z_Point> stops{roads[roads.size() / 8], roads[roads.size() * 3 / 8], roads[roads.size() * 5 / 8],
                               roads[roads.size() * 7 / 8]};
    shrine.jobs = {{"base::hero.service.bread", stops}, {"base::hero.service.milk", stops}};
    city_facts.shrines = {shrine};
    Guide_Manager::facts_ = read_city_facts;
    map->game_.paused_ = false;
  }
  ~City_Stage() { bench::close_whale(whale, map); }

  std::unique_ptr<Z_Whale> whale;
  std::unique_ptr<Tile_Scene> map;
  A_Guide* guide = nullptr;
};

City_Stage& stage() {
  static City_Stage s;
  return s;
}

void show_page(bool shown) {
  Guide_Manager& guide = stage().map->guide_manager_;
  guide.atom_ = shown ? stage().guide : nullptr;
  guide.step_ = 0;
}

void BM_TickWithoutGuide(benchmark::State& state) {
  show_page(false);
  for (auto _ : state) stage().map->tick();
}
BENCHMARK(BM_TickWithoutGuide)->Unit(benchmark::kMicrosecond);

void BM_TickWithCheckpointsPage(benchmark::State& state) {
  show_page(true);
  for (auto _ : state) stage().map->tick();
}
BENCHMARK(BM_TickWithCheckpointsPage)->Unit(benchmark::kMicrosecond);

// What keeping the circuits saves: every tick searches them anew.
void BM_TickWithCheckpointsPageUnkept(benchmark::State& state) {
  show_page(true);
  for (auto _ : state) {
    stage().map->guide_manager_.forget_circuits();
    stage().map->tick();
  }
}
BENCHMARK(BM_TickWithCheckpointsPageUnkept)->Unit(benchmark::kMicrosecond);

// One round of ticks with the page shown or not, after one untimed tick that switches it: the
// mean tick in microseconds.
double mean_tick_us(bool shown, int ticks) {
  show_page(shown);
  stage().map->tick();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < ticks; ++i) stage().map->tick();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(end - start).count() / ticks;
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Both ticks in the same run, in alternating rounds so that a burst of load falls on both alike;
  // the ratio is that of the rounds' medians.
  constexpr int rounds = 101, ticks = 200;
  std::vector<double> without, with;
  for (int r = 0; r < rounds; ++r) {
    without.push_back(mean_tick_us(false, ticks));
    with.push_back(mean_tick_us(true, ticks));
  }
  const double a = bench::median(without), b = bench::median(with);
  std::printf(
      "Tick without guide: %.2f us, with the checkpoints page: %.2f us (medians of %d rounds of %d ticks), "
      "ratio %.3f (goal <= 1.1)\n",
      a, b, rounds, ticks, b / a);
  benchmark::Shutdown();
  return 0;
}
