#!/usr/bin/env bash
# Every benchmark in one command: builds the benchmark build (build-bench/, with ccache when it is
# installed) with the game and its content, runs every benchmark program of this folder from the
# game's working folder on one X server (some draw), then times the start-up against its raw
# baselines.
#   bench/run.sh [rounds of the start-up timing]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VM_BENCH_BUILD:-$root/build-bench}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
benches=()
for src in "$root"/bench/*.cpp; do
  name="$(basename "$src" .cpp)"
  benches+=("bench_$name")
done
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVM_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "${VM_BENCH_JOBS:-4}" --target velmoria content "${benches[@]}" \
  baseline_lua baseline_png baseline_window
cd "$build/bin"
export ALSOFT_DRIVERS=null
for bench in "${benches[@]}"; do
  echo "== $bench"
  xvfb-run -a -s "-screen 0 1920x1080x24" "../bench/$bench" --benchmark_counters_tabular=true
done
"$root/bench/startup_time.sh" "$build" "${1:-9}"
