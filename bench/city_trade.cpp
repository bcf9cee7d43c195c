// The game's tick on a 200 x 400 mission map of the base set (roads every fourth row) whose
// foreign cities are all open, with limits set and requests open, across year changes that redraw
// ship visits, expire requests and schedule new ones. Goal: at least 50 x real time, that is 1,500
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

#include "bench_stage.h"
#include "defs/a_city.h"
#include "defs/a_mission.h"
#include "defs/a_request.h"
#include "game/tile_scene.h"

namespace {
constexpr Z_Point screen{1920, 1080};
constexpr double ticks_per_second = 30.0;
constexpr double goal_ratio = 50.0;

struct Trade_Stage {
  Trade_Stage() {
    if (!al_init() || !al_init_image_addon() || !al_init_font_addon() || !al_init_ttf_addon() ||
        !al_init_primitives_addon())
      std::exit(1);
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    whale = bench::make_whale(screen, true);
    whale->game_data_->init();
    whale->game_data_->load_mods();
    mission = dynamic_cast<A_Mission*>(whale->game_data_->atom_system_.find_atom("base::mission.vl.3"));
    if (!mission || mission->requests_.empty()) {
      std::fprintf(stderr, "The city trade benchmark needs the built data (base::mission.vl.3).\n");
      std::exit(1);
    }
    whale->collect_mission_atoms(whale->requested_atoms_, mission);
    if (!whale->activate_requested_atoms()) std::exit(1);
    Z_Atom* road = whale->game_data_->atom_system_.find_active_atom("base::path.road");
    Resize_Builds roads;
    for (int32_t y = 4; y < 400; y += 4)
      for (int32_t x = 0; x < 200; ++x) roads.push_back({0, Z_Grid_Point(x, y), road});
    map = std::make_unique<Tile_Scene>(screen, mission, false, normal_difficulty);
    map->init_empty({200, 400}, {}, roads, {});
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
    std::printf("Map: %zu buildings, %zu cities\n", game.buildings_.size(), game.cities_.size());
  }
  ~Trade_Stage() {
    map->reset();
    map.reset();
    whale->window_->destroy_scene();
    set_ui_window(nullptr);
    whale->clear_service_hooks();
    whale->game_data_->clear();
    whale->console_->shutdown();
    whale_instance = nullptr;
  }

  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  std::unique_ptr<Tile_Scene> map;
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
}

BENCHMARK(BM_tick_with_open_cities)->Iterations(20000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
