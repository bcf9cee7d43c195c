// The proportional city on maps of side 200, 400, 700 and 1000: the house benchmark's 200 x 200
// city repeated once for every whole 200 x 200 square of the map, laid, played, saved and read
// back, all in one run. Goals: the tick's median cost per entity (houses, shrines and walkers) at
// side 1000 at most 1.5 times that at side 200; a save and its load at most 3 times a raw (synced)
// write and read of the same bytes in the same folder (medians of the rounds); the largest city's
// record under the read ceiling, read back to the same bytes, and a clone of it in step. The city is
// laid through the map's own build path, so laying it shows what adding a building costs. The
// view is a screen over the first block, as a player's would be.
// Prints, per side, the seconds to lay the city, the tick's min, median and max, ns per entity and
// its ratio to side 200, the record's size and the save, load and raw figures. Files go to a
// folder of the benchmark's own, removed at the end. Headless.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_stage.h"
#include "bench_timing.h"
#include "data/z_stream_file.h"
#include "data/z_stream_local.h"
#include "data/z_stream_memory.h"
#include "defs/a_mission.h"
#include "game/tile_scene.h"
#include "house_city_kinds.h"
#include "house_city_layout.h"

namespace {
constexpr Z_Point screen{1920, 1080};
constexpr int32_t warm_ticks = 1800;
constexpr int32_t measured_ticks = 300;
constexpr int32_t record_rounds = 3;
constexpr int32_t clone_ticks = 30;

// The application and the city's kinds, made once for every side.
struct Content {
  Content() {
    whale = bench::make_whale(screen);
    Game_Data& data = *whale->game_data_;
    kinds = std::make_unique<bench::House_City_Kinds>(bench::make_house_city_kinds(data));
    mission = bench::add_atom<A_Mission>(data.atom_system_, "base::m1");
    bench::activate_house_city(data, *kinds);
    char pattern[] = "/tmp/vm_bench_large_city.XXXXXX";
    if (!mkdtemp(pattern)) std::exit(1);
    folder = pattern;
  }
  ~Content() {
    std::filesystem::remove_all(folder);
    if (whale) bench::close_whale(whale, map);
  }
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;

  std::unique_ptr<Z_Whale> whale;
  std::unique_ptr<bench::House_City_Kinds> kinds;
  A_Mission* mission = nullptr;
  std::unique_ptr<Tile_Scene> map;
  std::string folder;
  // ns per entity of the side-200 city, once measured.
  double base_ns_per_entity = 0.0;
};

Content& content() {
  static Content c;
  return c;
}

int64_t entities(const Game& game) {
  return static_cast<int64_t>(game.houses_.size() + game.shrines_.size() + game.walkers_.size());
}

// Takes the running map down, as the application does between maps.
void end_map(std::unique_ptr<Tile_Scene>& map) {
  map->reset();
  map.reset();
}

// The map's record written to the file through the game's own stream.
bool save_to(Tile_Scene& map, const std::string& path) {
  Z_Stream_Local stream;
  if (!stream.open_write(path)) return false;
  map.save(stream);
  stream.close();
  return !stream.failed();
}

// A fresh map read from the file as the application reads a save, in play.
std::unique_ptr<Tile_Scene> load_from(const std::string& path, A_Mission* mission) {
  Z_Stream_Local stream;
  if (!stream.open_read(path) || !Tile_Scene::skip_content_sections(stream)) return nullptr;
  auto map = std::make_unique<Tile_Scene>(screen, mission, false, 0.0f);
  map->start_common();
  if (!map->load(stream)) {
    end_map(map);
    return nullptr;
  }
  map->begin_play(true);
  return map;
}

std::string memory_record(Tile_Scene& map) {
  Z_Stream_Memory stream;
  stream.open_write();
  map.save(stream);
  stream.close();
  return stream.bytes();
}

// The raw way: the same bytes written to a file of the folder and read back. A save reaches the
// disk before it replaces the old one (it is synced), so the raw write is synced too: without that
// a small file never leaves memory and the floor is the copy into the page cache. The bytes are
// read into memory the process already touched: a fresh buffer of that size costs a page fault
// every few kilobytes, more or fewer by what ran before, and would make the floor move with it.
void raw_write_read(const std::string& bytes, const std::string& path, std::string& back) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0 ||
      fsync(fileno(out)) != 0 || std::fclose(out) != 0)
    std::exit(1);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in || std::fread(back.data(), 1, back.size(), in) != back.size()) std::exit(1);
  std::fclose(in);
  benchmark::DoNotOptimize(back.data());
}

// A player's view: one screen centred on the tile. The walkers in view are held by their tiles
// for drawing; with the whole map in view (as the house benchmarks keep it) every walker of the
// map would be, though no screen shows more than a few hundred tiles of a large map at once.
void look_at(Tile_Scene& map, Z_Point tile) {
  map.set_offset({tile.x * 104 - screen.x / 2, tile.y * 26 - screen.y / 2}, true);
  map.visible_ = map.compute_visible();
}

void BM_large_city(benchmark::State& state) {
  Content& c = content();
  const auto side = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    c.map = std::make_unique<Tile_Scene>(screen, c.mission, false, 0.0f);
    const std::vector<bench::House_City_Layout> blocks =
        bench::lay_block_city(*c.map, side, c.kinds->road, c.kinds->hut, c.kinds->temple);
    const double lay_s = bench::seconds_since(start);
    look_at(*c.map, blocks.front().at(23, 50));
    Game& game = c.map->game_;
    const auto houses = static_cast<double>(game.houses_.size());
    const auto shrines = static_cast<double>(game.shrines_.size());
    for (int32_t t = 0; t < warm_ticks; ++t) game.update();

    std::vector<double> ticks;
    int64_t counted = 0;
    for (int32_t t = 0; t < measured_ticks; ++t) {
      counted += entities(game);
      start = std::chrono::steady_clock::now();
      game.update();
      ticks.push_back(bench::seconds_since(start));
    }
    const double per_tick = bench::median(ticks);
    const double mean_entities = static_cast<double>(counted) / measured_ticks;
    const double ns_per_entity = per_tick * 1e9 / mean_entities;
    if (side == bench::city_block_side) c.base_ns_per_entity = ns_per_entity;

    // Rounds of save, raw write and read, and load, each load into a fresh map.
    const std::string path = c.folder + "/city_" + std::to_string(side) + ".zsf";
    const std::string raw_path = c.folder + "/raw_" + std::to_string(side);
    std::vector<double> saves, loads, raws;
    std::string bytes;
    std::string back;
    bool read_back = true;
    for (int32_t r = 0; r < record_rounds && read_back; ++r) {
      start = std::chrono::steady_clock::now();
      if (!save_to(*c.map, path)) std::exit(1);
      saves.push_back(bench::seconds_since(start));
      if (r == 0) {
        bytes = memory_record(*c.map);
        back.assign(bytes.size(), '\0');
      }
      start = std::chrono::steady_clock::now();
      raw_write_read(bytes, raw_path, back);
      raws.push_back(bench::seconds_since(start));
      end_map(c.map);
      start = std::chrono::steady_clock::now();
      c.map = load_from(path, c.mission);
      loads.push_back(bench::seconds_since(start));
      read_back = c.map && memory_record(*c.map) == bytes;
    }
    // The map read back plays on in step with its clone; a difference is a failed check.
    if (read_back) {
      c.map->clone();
      for (int32_t t = 0; t < clone_ticks; ++t) c.map->tick();
      c.map->unclone();
    }
    if (c.map) end_map(c.map);
    std::filesystem::remove(path);
    std::filesystem::remove(raw_path);

    state.SetIterationTime(per_tick);
    state.counters["blocks"] = static_cast<double>((side / bench::city_block_side) * (side / bench::city_block_side));
    state.counters["houses"] = houses;
    state.counters["shrines"] = shrines;
    state.counters["entities"] = mean_entities;
    state.counters["lay_s"] = lay_s;
    state.counters["tick_us_min"] = *std::min_element(ticks.begin(), ticks.end()) * 1e6;
    state.counters["tick_us_median"] = per_tick * 1e6;
    state.counters["tick_us_max"] = *std::max_element(ticks.begin(), ticks.end()) * 1e6;
    state.counters["x_real_time"] = 1.0 / per_tick / bench::real_time_ticks;
    state.counters["ns_per_entity"] = ns_per_entity;
    state.counters["entity_ratio_to_200"] = c.base_ns_per_entity > 0.0 ? ns_per_entity / c.base_ns_per_entity : 0.0;
    state.counters["record_MiB"] = static_cast<double>(bytes.size()) / (1 << 20);
    state.counters["under_read_ceiling"] = bytes.size() <= max_stream_file_bytes ? 1.0 : 0.0;
    state.counters["read_back_same"] = read_back ? 1.0 : 0.0;
    state.counters["save_ms_median"] = bench::median(saves) * 1e3;
    state.counters["load_ms_median"] = bench::median(loads) * 1e3;
    state.counters["raw_ms_median"] = bench::median(raws) * 1e3;
    state.counters["save_load_ratio_median"] = (bench::median(saves) + bench::median(loads)) / bench::median(raws);
    state.counters["save_load_ratio_min"] =
        (*std::min_element(saves.begin(), saves.end()) + *std::min_element(loads.begin(), loads.end())) /
        *std::min_element(raws.begin(), raws.end());
    // A record over the ceiling or one that reads back otherwise is a failed run, not a figure.
    if (bytes.size() > max_stream_file_bytes)
      state.SkipWithError("broken: the record is larger than the game reads back");
    else if (!read_back)
      state.SkipWithError("broken: the record did not read back to the same bytes");
  }
}

// Side 200 first: the larger sides are measured against it.
BENCHMARK(BM_large_city)
    ->Arg(200)
    ->Arg(400)
    ->Arg(700)
    ->Arg(1000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
