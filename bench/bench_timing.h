// The clock and the middle figure the benchmarks that time their own rounds share. Header only,
// since every .cpp in this folder becomes a benchmark program of its own.
#pragma once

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

}  // namespace bench
