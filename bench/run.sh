#!/usr/bin/env bash
# Every benchmark in one command: builds the benchmark build (build-bench/, with ccache when it is
# installed) with the game and its content, runs the atlas fill and rules content benchmarks, then
# times the start-up against its raw baselines.
#   bench/run.sh [rounds of the start-up timing]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VM_BENCH_BUILD:-$root/build-bench}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVM_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "${VM_BENCH_JOBS:-4}" --target velmoria content bench_atlas_fill bench_rules_content \
  baseline_lua baseline_png baseline_window bench_map_rotation bench_screenshot
cd "$build/bench"
./bench_atlas_fill --benchmark_counters_tabular=true
./bench_rules_content --benchmark_counters_tabular=true
(cd "$build/bin" && ../bench/bench_map_rotation)
(cd "$build/bin" && xvfb-run -a -s "-screen 0 1920x1080x24" ../bench/bench_screenshot)
"$root/bench/startup_time.sh" "$build" "${1:-9}"
