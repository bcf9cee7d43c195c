// The whole-map picture of a 100 x 100 map (10348 x 2522 pixels), against a raw baseline that
// writes a PNG of the same size from a one-colour buffer through the same writer, band by band.
// Goals: the picture at most 3 x the baseline; its peak memory at most 1.25 x one band (picture
// width x chunk size x 4 bytes) above the level before it. Needs an X display (run it under Xvfb).
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_stage.h"
#include "own_folder.h"
#include "defs/a_mission.h"
#include "defs/a_surface.h"
#include "media/z_texture.h"
#include "game/tile_scene.h"
#include "media/z_png.h"

namespace {
constexpr Z_Point screen{1280, 720};
using Clock = std::chrono::steady_clock;

// The process's resident memory now and at its peak, in bytes (from /proc/self/status).
long status_kb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  return -1;
}
// Starts counting the peak anew from the present level.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Shot_Stage {
  Shot_Stage() {
    display = bench::open_display(screen, "screenshot");
    whale = bench::make_whale(screen);
    Game_Data& data = *whale->game_data_;
    const auto [grass, meadow] = bench::add_painted_ground(data, display);
    mission = bench::add_atom<A_Mission>(data.atom_system_, "base::m1");
    data.atom_system_.set_active_atoms({data.red_grid_, data.empty_surface_, data.red_surface_, grass, meadow});
    data.atom_system_.index_active_atoms();
    map = std::make_unique<Tile_Scene>(screen, mission, false, 0.0f);
    map->init_empty({100, 98}, {}, {}, {});
    folder = bench::own_folder() + "/";
    Tile_Scene::screenshot_setup_.folder = folder;
    const Z_Bounds f = map->map_frame(false);
    size = {f.right - f.left, f.bottom - f.top};
  }
  ~Shot_Stage() {
    bench::close_whale(whale, map);
    al_destroy_display(display);
  }

  ALLEGRO_DISPLAY* display = nullptr;
  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  std::unique_ptr<Tile_Scene> map;
  std::string folder;
  Z_Point size;
  double shot_seconds = 0.0;
  double raw_seconds = 0.0;
  long peak_above_kb = 0;
};

Shot_Stage& stage() {
  static Shot_Stage s;
  return s;
}

void BM_screenshot(benchmark::State& state) {
  Shot_Stage& s = stage();
  double total = 0.0;
  long peak = 0;
  for (auto _ : state) {
    reset_peak();
    const long before = status_kb("VmRSS");
    const auto t0 = Clock::now();
    if (!s.map->take_screenshot()) state.SkipWithError("the screenshot failed");
    total += std::chrono::duration<double>(Clock::now() - t0).count();
    peak = std::max(peak, status_kb("VmHWM") - before);
    std::remove(s.map->screenshot_path_.c_str());
  }
  s.shot_seconds = total / static_cast<double>(state.iterations());
  s.peak_above_kb = peak;
}

void BM_raw_png_baseline(benchmark::State& state) {
  Shot_Stage& s = stage();
  const int32_t band = 1024;
  std::vector<uint8_t> rows(static_cast<size_t>(s.size.x) * band * 4, 0);
  for (size_t i = 0; i < rows.size(); i += 4) {
    rows[i] = 90;
    rows[i + 1] = 150;
    rows[i + 2] = 70;
    rows[i + 3] = 255;
  }
  double total = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const std::string path = s.folder + "raw.png";
    Z_png_Writer writer(path, s.size);
    bool ok = writer.init_streaming();
    for (int32_t y = 0; ok && y < s.size.y; y += band) ok = writer.write_rows(rows.data(), std::min(band, s.size.y - y));
    if (!ok || !writer.finish()) state.SkipWithError("the raw write failed");
    total += std::chrono::duration<double>(Clock::now() - t0).count();
    std::remove(path.c_str());
  }
  s.raw_seconds = total / static_cast<double>(state.iterations());
}

BENCHMARK(BM_screenshot)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_raw_png_baseline)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Shot_Stage& s = stage();
  const double band_kb = static_cast<double>(s.size.x) * 1024.0 * 4.0 / 1024.0;
  if (s.raw_seconds > 0.0)
    std::printf(
        "Picture %d x %d: %.0f ms, raw %.0f ms, ratio %.2f (goal: at most 3); peak %.1f MB above, one band %.1f MB, "
        "ratio %.2f (goal: at most 1.25)\n",
        s.size.x, s.size.y, s.shot_seconds * 1e3, s.raw_seconds * 1e3, s.shot_seconds / s.raw_seconds,
        static_cast<double>(s.peak_above_kb) / 1024.0, band_kb / 1024.0, static_cast<double>(s.peak_above_kb) / band_kb);
  benchmark::Shutdown();
  return 0;
}
