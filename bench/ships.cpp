// Fishing ships on a 200 x 400 open sea: forty fishing shrines send their ships to random spots for
// a long run. Measured: the game's tick with the ships, against a raw baseline of the same tick on
// the same map without any (the ratio is printed); and printed after the run, the route cache's
// size, which grows with the random spots reached (up to two routes a spot) until the next clear.
// Runs without a display.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_stage.h"
#include "buildings/shrine.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "defs/a_mission.h"
#include "defs/a_ship_all.h"
#include "defs/a_surface.h"
#include "game/game.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_var.h"
#include "shell/z_whale.h"

namespace {
struct Fleet_Stage {
  Fleet_Stage() {
    whale = bench::make_whale(Z_Point{1920, 1080});
    Game_Data& data = *whale->game_data_;
    Z_Atom_System& atoms = data.atom_system_;
    const auto [grass, meadow] = bench::add_drawn_ground(data);
    // The whole map is sea; buildings stand on it.
    data.red_grid_->is_water_ = true;
    grass->is_water_ = true;
    grass->supported_subsoils_.assign(1, 'g');
    auto* skin = bench::add_atom<A_Ship_Skin>(atoms, "base::hull");
    for (int32_t* m : {&skin->masque_north_east_, &skin->masque_east_, &skin->masque_south_east_, &skin->masque_south_,
                       &skin->masque_south_west_, &skin->masque_west_, &skin->masque_north_west_, &skin->masque_north_})
      *m = meadow->masque_;
    skin->offsets_.assign(8, Z_Point{4, 4});
    auto* boat = bench::add_atom<A_Ship_Fishing>(atoms, "base::boat");
    boat->skin_sea_ = boat->skin_anchorage_ = boat->skin_fishing_ = skin;
    boat->speed_ = 0.2f;
    boat->speed_tolerance_ = 0.1f;
    boat->sea_time_ = 30;
    boat->anchorage_time_ = 20;
    boat->fishing_range_ = 12;
    auto* jetty = bench::add_atom<A_Build_Shrine_Anchorage>(atoms, "base::jetty");
    jetty->size_ = {1, 1};
    jetty->masques_ = {meadow->masque_, meadow->masque_, meadow->masque_, meadow->masque_};
    jetty->subsoil_.assign(4, 'g');
    jetty->ship_ = boat;
    bench::berths(*jetty);
    mission = bench::add_atom<A_Mission>(atoms, "base::m1");
    atoms.set_active_atoms({data.red_grid_, data.empty_surface_, data.red_surface_, grass, meadow, skin, boat, jetty});
    atoms.index_active_atoms();

    map = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission, true, 0.0f);
    map->init_empty({200, 400}, {}, {}, {});
    for (int32_t x = 0; x < map->grid_x_; ++x)
      for (int32_t y = 0; y < map->grid_y_; ++y) map->set_grid({x, y}, grass);
    map->game_.paused_ = false;
    for (int32_t k = 0; k < 40; ++k) map->build(jetty, {10 + (k % 8) * 22, 20 + (k / 8) * 70}, 0, -1);
    saved_editor_ships = v_editor_ships.int_value_;
  }
  ~Fleet_Stage() {
    v_editor_ships.int_value_ = saved_editor_ships;
    bench::close_whale(whale, map);
  }

  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  std::unique_ptr<Tile_Scene> map;
  int32_t saved_editor_ships = 0;
};

Fleet_Stage& stage() {
  static Fleet_Stage s;
  return s;
}

// The same tick with no ship on the map: the editor makes none while editor ships are off.
void BM_raw_baseline_tick(benchmark::State& state) {
  Fleet_Stage& s = stage();
  v_editor_ships.int_value_ = 0;
  for (auto _ : state) s.map->game_.update();
  state.SetItemsProcessed(state.iterations());
}

void BM_tick_with_fishing_ships(benchmark::State& state) {
  Fleet_Stage& s = stage();
  v_editor_ships.int_value_ = 1;
  // A long run first, so that the ships are spread over their trips.
  for (int32_t k = 0; k < 3600; ++k) s.map->game_.update();
  for (auto _ : state) s.map->game_.update();
  state.SetItemsProcessed(state.iterations());
  state.counters["ships"] = static_cast<double>(s.map->game_.ships_.size());
  state.counters["cache_size"] = static_cast<double>(s.map->navy_cache_.size());
  std::printf("Route cache after the run: %zu routes for %zu ships\n", s.map->navy_cache_.size(),
              s.map->game_.ships_.size());
}

BENCHMARK(BM_raw_baseline_tick)->Unit(benchmark::kMicrosecond)->Iterations(3600);
BENCHMARK(BM_tick_with_fishing_ships)->Unit(benchmark::kMicrosecond)->Iterations(36000);
}  // namespace

// Prints the tick with ships as a multiple of the baseline tick, both measured in this run.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Ratio_Reporter : benchmark::ConsoleReporter {
    double baseline = 0.0, ships = 0.0;
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
        const std::string name = run.benchmark_name();
        if (name.find("baseline") != std::string::npos) baseline = run.GetAdjustedRealTime();
        if (name.find("fishing") != std::string::npos) ships = run.GetAdjustedRealTime();
      }
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.baseline > 0.0)
    std::printf("Tick with fishing ships: %.2f x the tick without ships\n", reporter.ships / reporter.baseline);
  benchmark::Shutdown();
  return 0;
}
