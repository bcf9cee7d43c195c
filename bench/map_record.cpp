// Saving and reading the map record of a 200 x 400 map of the base set (roads every fourth row),
// through a file as the game saves, against writing and reading the same bytes as one block through
// the same kind of stream. Goals: the save at most 3 x the block write; save and load together at
// most 20 x the block write and read. Runs without a display, from build/bin with the data built;
// the record's file lives in the program's own folder and goes with it.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "own_folder.h"
#include "bench_stage.h"
#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "data/z_atom_system.h"
#include "data/z_file_device_local.h"
#include "data/z_stream_local.h"
#include "data/z_stream_memory.h"
#include "defs/a_build_all.h"
#include "defs/a_mission.h"
#include "game/tile_scene.h"
#include "media/z_scene.h"
#include "core/z_console.h"
#include "core/z_var_manager.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

namespace {
using bench::median;
using bench::seconds_since;
constexpr Z_Point screen{1920, 1080};

struct Record_Stage {
  Record_Stage() {
    mission = bench::start_mission(whale, screen, "base::mission.vl.1", "map record");
    map = bench::road_grid_map(screen, mission, true, bytes);
    std::printf("Map record: %zu bytes, %zu buildings\n", bytes.size(), map->game_.buildings_.size());
    path = bench::own_folder() + "/map_record.bin";
  }
  ~Record_Stage() {
    bench::end_mission(whale, map);
    std::remove(path.c_str());
  }

  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  std::unique_ptr<Tile_Scene> map;
  std::string bytes;
  std::string path;
};

Record_Stage& stage() {
  static Record_Stage s;
  return s;
}

// Times of the map's way and of the raw block way, taken in turn within each iteration so that the
// machine's load falls on both alike; reports both (min and median) and their ratios. The block way
// is the least the record can cost: above the map's way, it marks the run as broken.
void report(benchmark::State& state, const std::vector<double>& map, const std::vector<double>& block) {
  const double map_min = *std::min_element(map.begin(), map.end());
  const double block_min = *std::min_element(block.begin(), block.end());
  state.counters["bytes"] = static_cast<double>(stage().bytes.size());
  state.counters["map_ms_min"] = map_min * 1e3;
  state.counters["map_ms_median"] = median(map) * 1e3;
  state.counters["block_ms_min"] = block_min * 1e3;
  state.counters["block_ms_median"] = median(block) * 1e3;
  state.counters["ratio_min"] = map_min / block_min;
  state.counters["ratio_median"] = median(map) / median(block);
  bench::floor_held(state, median(block), median(map), "block way against the map's, by the median");
}

void write_block(const Record_Stage& s) {
  Z_Stream_Local out;
  out.open_write(s.path);
  out.write_string(s.bytes);
  out.close();
}

// Goal: ratio at most 3.
void BM_save_against_block_write(benchmark::State& state) {
  Record_Stage& s = stage();
  std::vector<double> map, block;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    write_block(s);
    block.push_back(seconds_since(start));
    start = std::chrono::steady_clock::now();
    Z_Stream_Local out;
    out.open_write(s.path);
    s.map->save(out);
    out.close();
    map.push_back(seconds_since(start));
    state.SetIterationTime(map.back());
  }
  report(state, map, block);
}

// Goal: ratio at most 20.
void BM_save_and_load_against_block(benchmark::State& state) {
  Record_Stage& s = stage();
  Tile_Scene* source = s.map.get();
  std::vector<double> map, block;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    write_block(s);
    {
      Z_Stream_Local in;
      in.open_read(s.path);
      benchmark::DoNotOptimize(in.read_string());
    }
    block.push_back(seconds_since(start));
    start = std::chrono::steady_clock::now();
    Z_Stream_Local out;
    out.open_write(s.path);
    source->save(out);
    out.close();
    Tile_Scene::instance_ = nullptr;
    Z_Stream_Local in;
    in.open_read(s.path);
    Tile_Scene::skip_content_sections(in);
    Tile_Scene read(screen, s.mission, true, normal_difficulty);
    read.start_common();
    if (!read.load(in)) state.SkipWithError("the record was refused");
    read.reset();
    Tile_Scene::instance_ = source;
    map.push_back(seconds_since(start));
    state.SetIterationTime(map.back());
  }
  report(state, map, block);
}

BENCHMARK(BM_save_against_block_write)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_save_and_load_against_block)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace

BENCHMARK_MAIN();
