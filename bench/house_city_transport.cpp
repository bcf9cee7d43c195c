// Transport on the generated 200 x 200 city of the house benchmark: the same houses, shrines and
// roads, and below them rows of depots, each with four transport jobs, between warehouses, stock
// kept on both sides so that the carriers keep going. Goals: a tick at least 50 x real time (1,500
// ticks/s); the 31 ticks after a road edit cost beyond 31 quiet ticks at most 1.5 x the way
// searches those ticks made beyond the quiet ones' (both recorded as they ran) replayed alone. Prints ticks/s, the longest of
// those 31 ticks and both ratios; a quiet reference or a replay larger than what it is compared
// with reports the run as broken. Headless.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "bench_stage.h"
#include "bench_timing.h"
#include "house_city_kinds.h"
#include "buildings/hero.h"
#include "buildings/house.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_house_level.h"
#include "defs/a_mission.h"
#include "defs/a_resident.h"
#include "defs/a_walker.h"
#include "game/path_cache.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"

namespace {
constexpr Z_Point screen{1920, 1080};

struct Stage : bench::House_City_Stage {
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
    wheat->full_transport_walker_ = wheat->empty_transport_walker_ = walker;
    for (int n = 1; n <= 8; ++n)
      wheat->storage_textures_.push_back(data.add_mode_zoom_texture("bench/wheat" + std::to_string(n), {8, 8}));
    auto* porter = add(static_cast<A_Hero_Transport*>(nullptr), "base::porter");
    porter->resident_ = people;
    depot = add(static_cast<A_Build_Shrine*>(nullptr), "base::depot");
    depot->size_ = {2, 2};
    depot->masques_ = {picture, picture, picture, picture};
    depot->no_work_masque_ = depot->no_work_masque_SE_ = depot->no_work_masque_SW_ = depot->no_work_masque_NW_ = picture;
    depot->subsoil_.assign(9, 'g');
    depot->max_heroes_ = 4;
    depot->initial_heroes_ = {porter, porter, porter, porter};
    depot->storage_goods_ = {wheat};
    depot->storage_capacity_ = {20};
    depot->storage_goods_ids_ = {0};
    depot->capacity_by_goods_ = {20};
    auto* store = add(static_cast<A_Build_Warehouse*>(nullptr), "base::store");
    store->size_ = {2, 2};
    store->masques_ = {picture, picture, picture, picture};
    store->subsoil_.assign(9, 'g');
    store->positions_ = {{10, 20}, {30, 22}, {50, 24}, {70, 26}};
    store->positions_SE_ = store->positions_SW_ = store->positions_NW_ = store->positions_;
    mission = add(static_cast<A_Mission*>(nullptr), "base::m1");
    bench::activate_house_city(data, kinds, {porter, depot, store});
    store->capacity_by_goods_.assign(data.all_goods_.size(), 0);
    store->capacity_by_goods_[0] = 8;

    map = std::make_unique<Tile_Scene>(screen, mission, false, 0.0f);
    const bench::House_City_Layout city = bench::lay_house_city(*map, kinds);
    auto at = [&city](int32_t i, int32_t j) { return city.at(i, j); };
    auto put = [this](A_Build_All* kind, Z_Point p) { bench::put_if_free(*map, kind, p); };
    const int32_t rows = city.rows, length = city.length;
    // Below the shrines, 6 side roads of depots and warehouses in turn; the depots give their grain
    // to the warehouses, the temples above fetch none, so the stock is put back by hand.
    for (int32_t r = rows + 13; r < rows + 19; ++r) {
      const int32_t j = 3 * r + 1;
      for (int32_t k = 3 * (r - 1) + 1; k <= j; ++k) put(road, at(0, k));
      for (int32_t i = 1; i <= length; ++i) put(road, at(i, j));
      if (r == rows + 13) edit_spot = at(1, j);
      for (int32_t i = 2; i <= length; i += 2) {
        const Z_Point p = at(i, j - 1);
        const bool is_depot = (i / 2) % 2 == 1;
        A_Build_All* kind = is_depot ? static_cast<A_Build_All*>(depot) : static_cast<A_Build_All*>(store);
        if (!map->tile_at(p) || map->free2build(kind, p, 0) == 0) continue;
        Building* b = map->build(kind, p, 0, -1);
        if (is_depot) depots.push_back(static_cast<Shrine*>(b));
      }
    }
    this->road = road;
    bench::open_house_city(*map, city);
    warm_up();
  }

  // Keeps the grain going: depots full again, warehouses emptied of what nobody is fetching.
  void restock() {
    for (Shrine* sh : depots) sh->storage_[0] = std::max(sh->storage_[0], 20 - sh->storage_reserve_in_[0]);
    for (auto& [id, w] : map->game_.warehouses_)
      while (w->available_storage_take(0)) {
        w->alloc_reserve_out(0);
        w->take(0, w->free_reserve_out(0));
      }
  }
  double tick_seconds() {
    const auto t0 = std::chrono::steady_clock::now();
    map->game_.update();
    return bench::seconds_since(t0);
  }

  A_Build_Shrine* depot = nullptr;
  A_Build_Path* road = nullptr;
  std::vector<Shrine*> depots;
  Z_Point edit_spot{-1, -1};
};

Stage& stage() {
  static Stage s;
  return s;
}

void BM_transport_city_tick(benchmark::State& state) {
  Stage& s = stage();
  Game& game = s.map->game_;
  size_t walkers = 0;
  int64_t n = 0;
  for (auto _ : state) {
    if (++n % 100 == 0) {
      state.PauseTiming();
      s.restock();
      state.ResumeTiming();
    }
    game.update();
    walkers = std::max(walkers, game.walkers_.size());
  }
  state.counters["depots"] = static_cast<double>(s.depots.size());
  state.counters["warehouses"] = static_cast<double>(game.warehouses_.size());
  state.counters["walkers"] = static_cast<double>(walkers);
  state.counters["ticks_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / bench::real_time_ticks, benchmark::Counter::kIsRate);
}

// The depots' first road tile taken away and put back: every shrine measures its partners again
// within 31 ticks. Quiet ticks of the same round are the reference. The floor is the searches the
// edited ticks made beyond those of the quiet ticks, each set recorded as it ran and replayed
// alone: quiet ticks search too (a carrier's way not yet known), and those searches are no part of
// what the edit costs, so counting them made the floor come out above the edit's extra cost.
void BM_road_edit(benchmark::State& state) {
  Stage& s = stage();
  Path_Cache& paths = s.map->path_cache_;
  std::vector<Path_Cache::Search> quiet_searched, edited_searched;
  // Room for every search of a round, so that recording one never grows the list inside the timed
  // ticks.
  quiet_searched.reserve(1 << 14);
  edited_searched.reserve(1 << 14);
  std::vector<double> quiet, edited;
  bench::Edit_Cost cost;
  double searches = 0;
  for (auto _ : state) {
    s.restock();
    quiet.clear();
    quiet_searched.clear();
    paths.recorder_ = &quiet_searched;
    for (int i = 0; i < 31; ++i) quiet.push_back(s.tick_seconds());
    s.map->remove_building(s.map->tile_at(s.edit_spot)->building_, false);
    s.map->build(s.road, s.edit_spot, 0, -1);
    edited_searched.clear();
    paths.recorder_ = &edited_searched;
    edited.clear();
    for (int i = 0; i < 31; ++i) edited.push_back(s.tick_seconds());
    paths.recorder_ = nullptr;
    const double floor = bench::replay_searches(paths, edited_searched) - bench::replay_searches(paths, quiet_searched);
    cost.add_round(quiet, edited, floor);
    searches += static_cast<double>(edited_searched.size()) - static_cast<double>(quiet_searched.size());
  }
  cost.report(state);
  state.counters["extra_searches"] = searches / static_cast<double>(state.iterations());
}
}  // namespace

BENCHMARK(BM_transport_city_tick)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_road_edit)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
