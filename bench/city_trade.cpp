// The game's tick on a 200 x 400 mission map of the base set whose
// foreign cities are all open, with limits set and requests open, across year changes that redraw
// ship visits, expire requests and schedule new ones; caravanserais along the roads send caravans
// between pairs of warehouses. Goal: at least 50 x real time, that is 1,500
// ticks per second (the game ticks 30 times a second). Prints the ticks per second and that ratio.
// Runs without a display, from build/bin with the data built.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_stage.h"
#include "buildings/hero_caravan.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_resident.h"
#include "defs/a_city.h"
#include "defs/a_mission.h"
#include "defs/a_request.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"

namespace {
constexpr Z_Point screen{1920, 1080};
constexpr double ticks_per_second = 30.0;
constexpr double goal_ratio = 50.0;

struct Trade_Stage {
  Trade_Stage() {
    mission = bench::start_mission(whale, screen, "base::mission.vl.3", "city trade", [](const A_Mission& m) { return !m.requests_.empty(); });
    map = std::make_unique<Tile_Scene>(screen, mission, false, normal_difficulty);
    map->init_empty({200, 400}, {}, {}, {});
    Game& game = map->game_;
    // Requests come every year, each city keeps its three open ones and nothing expires.
    A_Request* request = mission->requests_.front();
    request->frequency_ = 1;
    request->time_limit_ = 1000;
    for (City& city : game.cities_) {
      city.opened_ = true;
      for (size_t i = 0; i < city.export_limits_.size(); ++i) city.change_export_limit(i, 1000);
      for (size_t i = 0; i < city.import_limits_.size(); ++i) city.change_import_limit(i, 1000);
      for (int32_t id = 0; id < 3; ++id) city.requests_map_[id] = {request, 0, 10, 1000};
      city.request_id_ = 3;
    }
    game.start_pending_ = false;
    game.start_year_ = 0;
    add_caravans(game);
    std::printf("Map: %zu buildings, %zu cities, %d caravan jobs\n", game.buildings_.size(), game.cities_.size(),
                caravans);
  }
  // A building of the kind at a free place, or none.
  Building* put(A_Build_All* kind, Z_Point at) {
    for (Z_Point p : footprint_tiles(kind->size_, at)) {
      const Tile* tile = map->tile_at(p);
      if (!tile || tile->building_) return nullptr;
    }
    return map->build(kind, at, 0, -1);
  }

  // Twenty caravanserais, each with a road of its own passing a warehouse that gives wheat and one
  // that takes it.
  void add_caravans(Game& game) {
    Z_Atom_System& atoms = whale->game_data_->atom_system_;
    auto* serai = dynamic_cast<A_Build_All*>(atoms.find_active_atom("base::shrine.caravanserai"));
    auto* store = dynamic_cast<A_Build_All*>(atoms.find_active_atom("base::warehouse.store"));
    auto* road = dynamic_cast<A_Build_All*>(atoms.find_active_atom("base::path.road"));
    auto* kind = dynamic_cast<A_Hero_Caravan*>(atoms.find_active_atom("base::hero.caravan"));
    auto* wheat = dynamic_cast<A_Goods_All*>(atoms.find_active_atom("base::goods.wheat"));
    if (!serai || !store || !road || !kind || !wheat) return;
    game.money_ = 100000000;
    if (kind->resident_) game.population_[static_cast<size_t>(kind->resident_->id())] = 100000;
    game.employees_pending_ = true;
    for (int32_t k = 0; k < 20; ++k) {
      const Z_Point origin = to_manhattan_pos(Z_Point{150, 20 + 18 * k});
      auto at = [origin](int32_t i, int32_t j) { return from_manhattan_pos(origin + Z_Point{i, j}); };
      auto* shrine = dynamic_cast<Shrine*>(put(serai, at(1, 1)));
      for (int32_t i = 0; i < 12; ++i) put(road, tile_walk(at(1, 2), 2, i));
      auto* from = dynamic_cast<Warehouse*>(put(store, at(5, 4)));
      auto* to = dynamic_cast<Warehouse*>(put(store, at(11, 4)));
      if (!shrine || !from || !to) continue;
      Hero* hero = shrine->make_hero(kind);
      shrine->set_hero(0, hero);
      auto* job = static_cast<Hero_Caravan*>(hero);
      job->set_goods(wheat->id());
      job->checkpoints_ = {tile_anchor_for_rotation(*from), tile_anchor_for_rotation(*to)};
      job->notify_shrine(true);
      from->caravan_[static_cast<size_t>(wheat->id())] = 2;
      to->caravan_[static_cast<size_t>(wheat->id())] = 1;
      while (from->available_storage_store(wheat->id())) {
        from->alloc_reserve_in(wheat->id());
        from->store(wheat->id(), from->free_reserve_in(wheat->id()));
      }
      ++caravans;
      jobs.push_back(job);
      receivers.push_back(to);
    }
  }

  ~Trade_Stage() { bench::end_mission(whale, map); }

  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  std::unique_ptr<Tile_Scene> map;
  int caravans = 0;
  std::vector<Hero_Caravan*> jobs;
  std::vector<Warehouse*> receivers;
};

Trade_Stage& stage() {
  static Trade_Stage s;
  return s;
}

void BM_tick_with_open_cities(benchmark::State& state) {
  Trade_Stage& s = stage();
  Game& game = s.map->game_;
  for (auto _ : state) {
    game.paused_ = false;
    game.update();
  }
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["x real time"] = benchmark::Counter(static_cast<double>(state.iterations()) / ticks_per_second,
                                                     benchmark::Counter::kIsRate);
  state.counters["goal x"] = goal_ratio;
  state.counters["walkers"] = static_cast<double>(game.walkers_.size());
  int32_t working = 0, delivered = 0;
  for (Hero_Caravan* job : s.jobs) working += job->working_ ? 1 : 0;
  for (Warehouse* to : s.receivers) delivered += to->goods_count_.empty() ? 0 : to->goods_count_[0];
  state.counters["jobs working"] = working;
  state.counters["wheat delivered"] = delivered;
  state.counters["wheat stored"] = static_cast<double>(game.warehouses_goods_.empty() ? 0 : game.warehouses_goods_[0]);
}

BENCHMARK(BM_tick_with_open_cities)->Iterations(20000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
