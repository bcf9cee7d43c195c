// Transport on a generated city: a 150 x 150 map with a road along every sixth line of tiles in
// both diagonal directions, and in the blocks between them shrines with four transport jobs each
// beside warehouses, stock on both sides so that walkers keep going back and forth.
// Goals: a tick at least 50 x real time (1,500 ticks/s); the 31 ticks after a road edit cost beyond
// 31 quiet ticks at most 1.5 x the way searches those ticks made beyond the quiet ones' (both
// recorded as they ran) replayed alone. Prints ticks/s, the longest of those 31 ticks, both ratios
// and how many shrines heard of the edit and measured again; a quiet reference or a replay larger
// than what it is compared with reports the run as broken.
// Runs without a display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

#include "bench_stage.h"
#include "bench_timing.h"
#include "buildings/hero_transport.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_grid.h"
#include "defs/a_hero_all.h"
#include "defs/a_mission.h"
#include "defs/a_resident.h"
#include "defs/a_surface.h"
#include "defs/a_walker.h"
#include "game/path_cache.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "shell/z_whale.h"

namespace {
struct City_Stage {
  City_Stage() {
    whale = bench::make_whale(Z_Point{1920, 1080});
    Game_Data& data = *whale->game_data_;
    Z_Atom_System& atoms = data.atom_system_;
    const auto [grass, meadow] = bench::add_drawn_ground(data);
    auto building = [&](auto* tag, const std::string& name, Z_Point size) {
      auto* k = bench::add_atom<std::remove_pointer_t<decltype(tag)>>(atoms, name);
      k->size_ = size;
      k->name_key_ = name + ".key";
      k->masques_ = {meadow->masque_, meadow->masque_, meadow->masque_, meadow->masque_};
      k->subsoil_.assign(static_cast<size_t>((size.x + 1) * (size.y + 1)), 'g');
      return k;
    };
    auto* people = bench::add_atom<A_Resident>(atoms, "base::people");
    auto* carrier = bench::add_atom<A_Walker>(atoms, "base::carrier");
    carrier->masque_ = meadow->masque_;
    carrier->offsets_ = {{10, 40}, {12, 42}, {14, 44}, {16, 46}};
    carrier->speed_ = 1.0f;
    std::vector<A_Goods*> goods;
    for (const char* name : {"base::wheat", "base::flour", "base::bread"}) {
      auto* g = bench::add_atom<A_Goods>(atoms, name);
      g->full_transport_walker_ = g->empty_transport_walker_ = carrier;
      for (int n = 1; n <= 8; ++n)
        g->storage_textures_.push_back(data.add_mode_zoom_texture(std::string(name) + std::to_string(n), {8, 8}));
      goods.push_back(g);
    }
    porter = bench::add_atom<A_Hero_Transport>(atoms, "base::porter");
    porter->resident_ = people;
    porter->employees_ = 1;
    road = building(static_cast<A_Build_Path*>(nullptr), "base::road", {1, 1});
    temple = building(static_cast<A_Build_Shrine*>(nullptr), "base::temple", {2, 2});
    temple->max_heroes_ = 4;
    temple->no_work_masque_ = temple->no_work_masque_SE_ = temple->no_work_masque_SW_ = temple->no_work_masque_NW_ =
        meadow->masque_;
    temple->storage_goods_ = goods;
    temple->storage_capacity_ = {10, 10, 10};
    store = building(static_cast<A_Build_Warehouse*>(nullptr), "base::store", {2, 2});
    store->positions_ = {{10, 20}, {30, 22}, {50, 24}, {70, 26}};
    store->positions_SE_ = store->positions_SW_ = store->positions_NW_ = store->positions_;
    mission = bench::add_atom<A_Mission>(atoms, "base::m1");
    std::vector<Z_Atom*> active{data.red_grid_, data.empty_surface_, data.red_surface_, grass, meadow, people, carrier};
    active.insert(active.end(), goods.begin(), goods.end());
    active.insert(active.end(), {porter, road, temple, store});
    atoms.set_active_atoms(active);
    atoms.index_active_atoms();
    data.all_goods_.assign(goods.begin(), goods.end());
    data.goods_only_count_ = 3;
    for (size_t i = 0; i < goods.size(); ++i) goods[i]->goods_id_ = static_cast<int32_t>(i);
    data.all_residents_ = {people};
    people->resident_id_ = 0;
    temple->storage_goods_ids_ = {0, 1, 2};
    temple->capacity_by_goods_ = {10, 10, 10};
    store->capacity_by_goods_ = {8, 8, 8};

    map = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission, true, 0.0f);
    map->init_empty({150, 150}, {}, {}, {});
    map->game_.population_.assign(1, 1000000);
    // Roads on every sixth manhattan line; 2 x 2 buildings in the blocks, touching a road.
    auto on_line = [](Z_Point tile) {
      const Z_Point m = to_manhattan_pos(tile);
      return ((m.x % 6) + 6) % 6 == 0 || ((m.y % 6) + 6) % 6 == 0;
    };
    for (int32_t y = 0; y < map->tile_y_; ++y)
      for (int32_t x = 0; x < map->tile_x_; ++x)
        if (on_line({x, y})) map->build(road, {x, y}, 0, -1);
    for (int32_t y = 2; y < map->tile_y_ - 2; ++y)
      for (int32_t x = 1; x < map->tile_x_ - 2; ++x) {
        const Z_Point m = to_manhattan_pos({x, y});
        if (((m.x % 6) + 6) % 6 != 5 || ((m.y % 6) + 6) % 6 != 5) continue;
        bool free = true;
        for (Z_Point p : footprint_tiles({2, 2}, {x, y})) {
          const Tile* t = map->tile_at(p);
          free = free && t && !t->building_;
        }
        if (!free) continue;
        // Shrines and warehouses alternate like the squares of a chess board.
        const int32_t block = (m.x - 5) / 6 + (m.y - 5) / 6;
        if (((block % 2) + 2) % 2 == 0) {
          auto* s = static_cast<Shrine*>(map->build(temple, {x, y}, 0, -1));
          for (int32_t slot = 0; slot < 4; ++slot) s->set_hero(slot, s->make_hero(porter));
          s->storage_ = {10, 10, 10};
          shrines.push_back(s);
        } else {
          auto* w = static_cast<Warehouse*>(map->build(store, {x, y}, 0, -1));
          for (int32_t g = 0; g < 3; ++g)
            for (int32_t n = 0; n < 8; ++n) {
              w->alloc_reserve_in(g);
              w->store(g, w->free_reserve_in(g));
            }
        }
      }
    map->game_.transport_listener_ = nullptr;
  }
  ~City_Stage() { bench::close_whale(whale, map); }

  // Keeps the goods going: shrines full again, warehouses emptied of what nobody is fetching.
  void restock() {
    for (Shrine* sh : shrines)
      for (size_t g = 0; g < 3; ++g) sh->storage_[g] = std::max(sh->storage_[g], 10 - sh->storage_reserve_in_[g]);
    for (auto& [id, w] : map->game_.warehouses_)
      for (int32_t g = 0; g < 3; ++g)
        while (w->available_storage_take(g)) {
          w->alloc_reserve_out(g);
          w->take(g, w->free_reserve_out(g));
        }
  }
  double tick_seconds() {
    const auto t0 = std::chrono::steady_clock::now();
    map->game_.update();
    return bench::seconds_since(t0);
  }

  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  A_Hero_Transport* porter = nullptr;
  A_Build_Path* road = nullptr;
  A_Build_Shrine* temple = nullptr;
  A_Build_Warehouse* store = nullptr;
  std::unique_ptr<Tile_Scene> map;
  std::vector<Shrine*> shrines;
};

City_Stage& stage() {
  static City_Stage s;
  return s;
}

void BM_transport_tick(benchmark::State& state) {
  City_Stage& s = stage();
  size_t partners = 0, working = 0;
  for (Shrine* sh : s.shrines) {
    partners += sh->trans_store_data_.items_.size();
    for (int32_t slot = 0; slot < 4; ++slot) working += sh->hero(slot) && sh->hero(slot)->working_ ? 1 : 0;
  }
  for (int i = 0; i < 300; ++i) s.map->game_.update();
  state.counters["partners"] = static_cast<double>(partners);
  state.counters["jobs"] = static_cast<double>(working);
  size_t walkers = 0;
  int64_t n = 0;
  for (auto _ : state) {
    if (++n % 100 == 0) {
      state.PauseTiming();
      s.restock();
      state.ResumeTiming();
    }
    s.map->game_.update();
    walkers = std::max(walkers, s.map->game_.walkers_.size());
  }
  state.counters["walkers"] = static_cast<double>(walkers);
  state.counters["ticks_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A road tile taken away and put back where two roads meet: every shrine hears of it, and one
// measures its partners again when its carriers next look for a task (or its stock changes), which
// nearly all of them do within 31 ticks. The way cache forgets every way at the edit, so the
// carriers' next ways are searched again as well. Quiet ticks of the same round are the reference;
// the floor is the searches the edited ticks made beyond those of the quiet ticks, each set
// recorded as it ran and replayed alone.
void BM_road_edit(benchmark::State& state) {
  constexpr int settle_ticks = 150;
  City_Stage& s = stage();
  Path_Cache& paths = s.map->path_cache_;
  Z_Point spot{-1, -1};
  for (int32_t y = 10; y < s.map->tile_y_ && spot.x < 0; ++y)
    for (int32_t x = 10; x < s.map->tile_x_ && spot.x < 0; ++x) {
      const Tile* t = s.map->tile_at({x, y});
      if (t && is_road_building(t->building_)) spot = {x, y};
    }
  bench::Edit_Cost cost;
  std::vector<Path_Cache::Search> quiet_searched, edited_searched;
  // Room for every search of a round, so that recording one never grows the list inside the timed
  // ticks.
  quiet_searched.reserve(1 << 14);
  edited_searched.reserve(1 << 14);
  std::vector<double> quiet, edited;
  double heard = 0, measured = 0, searches = 0;
  for (auto _ : state) {
    s.restock();
    // The last round's edit made the cache forget every way; the carriers find theirs again
    // before the quiet ticks, which are to search next to nothing.
    for (int i = 0; i < settle_ticks; ++i) s.map->game_.update();
    quiet.clear();
    quiet_searched.clear();
    paths.recorder_ = &quiet_searched;
    for (int i = 0; i < 31; ++i) quiet.push_back(s.tick_seconds());
    paths.recorder_ = nullptr;
    s.map->remove_building(s.map->tile_at(spot)->building_, false);
    s.map->build(s.road, spot, 0, -1);
    std::vector<Shrine*> waiting;
    for (Shrine* sh : s.shrines)
      if (sh->path_refresh_tick_ != -1) waiting.push_back(sh);
    edited.clear();
    edited_searched.clear();
    paths.recorder_ = &edited_searched;
    for (int i = 0; i < 31; ++i) edited.push_back(s.tick_seconds());
    paths.recorder_ = nullptr;
    for (Shrine* sh : waiting) measured += sh->path_refresh_tick_ == -1 ? 1.0 : 0.0;
    heard += static_cast<double>(waiting.size());
    const double floor = bench::replay_searches(paths, edited_searched) - bench::replay_searches(paths, quiet_searched);
    cost.add_round(quiet, edited, floor);
    searches += static_cast<double>(edited_searched.size()) - static_cast<double>(quiet_searched.size());
  }
  cost.report(state);
  state.counters["shrines"] = static_cast<double>(s.shrines.size());
  state.counters["heard_per_edit"] = heard / static_cast<double>(state.iterations());
  state.counters["measured_per_edit"] = measured / static_cast<double>(state.iterations());
  state.counters["extra_searches"] = searches / static_cast<double>(state.iterations());
}
}  // namespace

BENCHMARK(BM_transport_tick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_road_edit)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
