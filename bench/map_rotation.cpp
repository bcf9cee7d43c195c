// A quarter turn of a populated 200 x 400 map of the base set (roads every fourth row, a small
// building between them every few tiles, walkers on the roads), against reading the same map from
// a memory stream (load and begin_play), measured in the same run. Goal: the turn takes at most
// the time of the read. Runs without a display, from build/bin with the data built.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_stage.h"
#include "data/z_stream_memory.h"
#include "defs/a_build_all.h"
#include "defs/a_mission.h"
#include "game/tile_scene.h"

namespace {
constexpr Z_Point screen{1920, 1080};
using Clock = std::chrono::steady_clock;

struct Rotation_Stage {
  Rotation_Stage() {
    mission = bench::start_mission(whale, screen, "base::mission.vl.1", "map rotation");
    map = bench::road_grid_map(screen, mission, false, bytes);
    std::printf("Map: %d x %d tiles, %zu buildings, %zu walkers, record %zu bytes\n", map->tile_x_, map->tile_y_,
                map->game_.buildings_.size(), map->game_.walkers_.size(), bytes.size());
  }
  ~Rotation_Stage() { bench::end_mission(whale, map); }

  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  std::unique_ptr<Tile_Scene> map;
  std::string bytes;
  double turn_seconds = 0.0;
  double read_seconds = 0.0;
};

Rotation_Stage& stage() {
  static Rotation_Stage s;
  return s;
}

void BM_quarter_turn(benchmark::State& state) {
  Rotation_Stage& s = stage();
  double total = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.map->rotate_map(1);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  s.turn_seconds = total / static_cast<double>(state.iterations());
}

void BM_read_from_memory(benchmark::State& state) {
  Rotation_Stage& s = stage();
  Tile_Scene* source = s.map.get();
  double total = 0.0;
  for (auto _ : state) {
    Tile_Scene::instance_ = nullptr;
    Z_Stream_Memory in;
    in.bytes() = s.bytes;
    in.open_read();
    Tile_Scene::skip_content_sections(in);
    const auto t0 = Clock::now();
    {
      Tile_Scene read(screen, s.mission, false, normal_difficulty);
      read.start_common();
      if (!read.load(in)) state.SkipWithError("the record was refused");
      read.begin_play(true);
      total += std::chrono::duration<double>(Clock::now() - t0).count();
      read.reset();
    }
    Tile_Scene::instance_ = source;
  }
  s.read_seconds = total / static_cast<double>(state.iterations());
}

BENCHMARK(BM_quarter_turn)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_read_from_memory)->Unit(benchmark::kMillisecond)->Iterations(4);
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Rotation_Stage& s = stage();
  if (s.read_seconds > 0.0)
    std::printf("Quarter turn %.1f ms, read %.1f ms, ratio %.2f (goal: at most 1)\n", s.turn_seconds * 1e3,
                s.read_seconds * 1e3, s.turn_seconds / s.read_seconds);
  benchmark::Shutdown();
  return 0;
}
