// The clock and the middle figure the benchmarks that time their own rounds share. Header only,
// since every .cpp in this folder becomes a benchmark program of its own.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// Marks the run as broken when a baseline that stands for the least work possible came out larger
// than what is compared with it: such a ratio holds any goal, whatever the game's way costs, so it
// must not pass for a result. Where the game's way does little beyond its floor, the two differ by
// the rounds' own noise, either way: a floor up to floor_noise above is taken as equal, not broken.
// `what` names the two sides. True when the baseline held. Both figures are in seconds.
constexpr double floor_noise = 1.05;
inline bool floor_held(benchmark::State& state, double floor, double measured, const char* what) {
  if (floor <= measured * floor_noise) return true;
  char line[256];
  std::snprintf(line, sizeof line,
                "broken: the baseline came out larger than what it floors (%s: %.3f ms against %.3f ms)", what,
                floor * 1e3, measured * 1e3);
  state.SkipWithError(line);
  return false;
}

// Whether the raw way of against_baseline is the least work the game's way can do (a floor, whose
// ratio is at least 1 unless the baseline is broken) or a way the game's way is meant to beat.
enum class Raw_Way_Is { floor, rival };

// Runs the map's way and the raw way in turn within each iteration, so that the machine's load
// falls on both alike, after one untimed run of each, and reports both (min and median, in ms) and
// their ratios; the iteration time is the map's. Goals are judged by the median ratio: the minimum
// of either side is one lucky round, which on a loaded machine says little. A floor whose fastest
// round is slower than the map's way's fastest (over ten rounds or more) marks the run as broken.
template <class Game_Way, class Raw_Way>
void against_baseline(benchmark::State& state, Game_Way game_way, Raw_Way raw_way,
                      Raw_Way_Is raw_is = Raw_Way_Is::floor) {
  // Each way once untimed first: what only a first run pays (the graphics driver compiling its
  // shaders, pages touched for the first time) would otherwise fall on whichever runs first, and
  // the benchmark library's first pass of a single iteration is judged by the same check.
  raw_way();
  game_way();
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
  // The library first tries a single iteration to size the run; one round is no figure to judge a
  // floor by, and a skip there would end the benchmark before its real run. The floor is judged by
  // the fastest rounds: a burst of load on a few of the raw way's rounds is not a broken baseline.
  if (raw_is == Raw_Way_Is::floor && game.size() >= 10)
    floor_held(state, raw_min, game_min, "raw way against the map's, by the fastest rounds");
}

// The ticks after an edit against quiet ticks of the same map, and the work the edit cannot avoid
// (the way searches it causes, replayed alone). Each round gives the times of its quiet ticks, of as
// many ticks after the edit, and of the replay. The quiet reference is a round's median quiet tick
// times the count of edited ticks: a burst of work among the quiet ticks (goods restocked at the
// round's start send every carrier out at once) then cannot make the edited ticks look cheaper than
// quiet ones, as a plain sum of the quiet ticks did. Reports, summed over the rounds:
//   edit_over_quiet    the edited ticks over the quiet reference (at least 1);
//   extra_over_replay  what the edited ticks cost beyond the quiet reference over the replay;
//   longest_tick_ms    the longest edited tick.
// Either baseline (the quiet reference, the replay) coming out larger than what it is compared
// with marks the run as broken, and so does a replay of no time at all: the edit then searched
// nothing beyond the quiet ticks, and the ratio would hold any goal.
class Edit_Cost {
 public:
  void add_round(const std::vector<double>& quiet_ticks, const std::vector<double>& edited_ticks, double replay) {
    quiet_ += median(quiet_ticks) * static_cast<double>(edited_ticks.size());
    for (const double t : edited_ticks) {
      edited_ += t;
      longest_ = std::max(longest_, t);
    }
    replay_ += replay;
  }
  void report(benchmark::State& state) const {
    const double extra = edited_ - quiet_;
    state.counters["longest_tick_ms"] = longest_ * 1e3;
    state.counters["edit_over_quiet"] = quiet_ > 0 ? edited_ / quiet_ : 0.0;
    state.counters["extra_over_replay"] = replay_ > 0 ? extra / replay_ : 0.0;
    if (replay_ <= 0) {
      state.SkipWithError("broken: the edited ticks searched no more than the quiet ones");
      return;
    }
    if (floor_held(state, quiet_, edited_, "quiet ticks against the edited ones"))
      floor_held(state, replay_, extra, "replayed searches against the edit's extra cost");
  }

 private:
  double quiet_ = 0, edited_ = 0, replay_ = 0, longest_ = 0;
};

}  // namespace bench
