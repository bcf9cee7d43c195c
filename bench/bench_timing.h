// The clock and the middle figure the benchmarks that time their own rounds share. Header only,
// since every .cpp in this folder becomes a benchmark program of its own.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// Seconds of the steady clock since `start`.
inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The middle of the figures (the upper one of an even count).
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs the map's way and the raw way in turn within each iteration, so that the machine's load
// falls on both alike, and reports both (min and median, in ms) and their ratios; the iteration
// time is the map's.
template <class Game_Way, class Raw_Way>
void against_baseline(benchmark::State& state, Game_Way game_way, Raw_Way raw_way) {
  std::vector<double> game, raw;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    raw_way();
    raw.push_back(seconds_since(start));
    start = std::chrono::steady_clock::now();
    game_way();
    game.push_back(seconds_since(start));
    state.SetIterationTime(game.back());
  }
  const double game_min = *std::min_element(game.begin(), game.end());
  const double raw_min = *std::min_element(raw.begin(), raw.end());
  state.counters["map_ms_min"] = game_min * 1e3;
  state.counters["map_ms_median"] = median(game) * 1e3;
  state.counters["raw_ms_min"] = raw_min * 1e3;
  state.counters["raw_ms_median"] = median(raw) * 1e3;
  state.counters["ratio_min"] = game_min / raw_min;
  state.counters["ratio_median"] = median(game) / median(raw);
}

}  // namespace bench
