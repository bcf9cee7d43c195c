#!/usr/bin/env bash
# Times `velmoria -exit` against the raw baselines (the Lua interpreter on the content's Lua
# files, libpng on its pictures, an empty Allegro window), runs interleaved on one private Xvfb,
# and prints min / median wall time and peak memory of each, and the game's ratios to the
# baselines' sum. The game runs windowed (1024x768) from a fresh HOME; a full-screen run is timed
# too, for the difference between the two.
#   bench/startup_time.sh [build folder] [rounds]
# VELMORIA=<binary> times another game binary, still run from the build folder's bin/;
# VELMORIA_BEFORE=<binary> times a second one in the same rounds (for before / after figures).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
rounds="${2:-9}"
game="${VELMORIA:-$build/bin/velmoria}"
for f in "$game" "$build/bench/baseline_lua" "$build/bench/baseline_png" "$build/bench/baseline_window"; do
  [[ -x "$f" ]] || { echo "missing $f (build with -DVM_BENCH=ON the targets velmoria content baseline_*)" >&2; exit 1; }
done

work="$(mktemp -d /tmp/vm_startup_XXXXXX)"
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
exec 5<> "$work/display"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export ALSOFT_DRIVERS=null

# One run: prints "seconds kilobytes" (wall time around the program, peak resident memory).
measure() {
  local dir="$1"; shift
  local start end
  start=$(date +%s.%N)
  (cd "$dir" && /usr/bin/time -f "%M" -o "$work/mem" "$@" >/dev/null 2>&1) || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$(echo "$end - $start" | bc -l) $(cat "$work/mem")"
}

fresh_home() {
  rm -rf "$work/home"
  mkdir -p "$work/home/KorrowinGames/Velmoria"
  [[ -n "$1" ]] && printf '%s\n' "$1" "v_resolution 1024x768" > "$work/home/KorrowinGames/Velmoria/vars.ini"
  return 0
}

before="${VELMORIA_BEFORE:-}"
keys=(game full lua png window)
[[ -n "$before" ]] && keys+=(before before_full)
declare -A times mems
for _ in $(seq "$rounds"); do
  if [[ -n "$before" ]]; then
    fresh_home "v_windowed 1"
    read -r t m < <(HOME="$work/home" measure "$build/bin" "$before" -exit); times[before]+="$t "; mems[before]+="$m "
    fresh_home "v_windowed 0"
    read -r t m < <(HOME="$work/home" measure "$build/bin" "$before" -exit); times[before_full]+="$t "; mems[before_full]+="$m "
  fi
  fresh_home "v_windowed 1"
  read -r t m < <(HOME="$work/home" measure "$build/bin" "$game" -exit); times[game]+="$t "; mems[game]+="$m "
  fresh_home "v_windowed 0"
  read -r t m < <(HOME="$work/home" measure "$build/bin" "$game" -exit); times[full]+="$t "; mems[full]+="$m "
  read -r t m < <(measure "$build/bench" ./baseline_lua); times[lua]+="$t "; mems[lua]+="$m "
  read -r t m < <(measure "$build/bench" ./baseline_png); times[png]+="$t "; mems[png]+="$m "
  read -r t m < <(measure "$build/bench" ./baseline_window); times[window]+="$t "; mems[window]+="$m "
done

stat() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{a[NR]=$1} END {printf "%s %s\n", a[1], a[int((NR+1)/2)]}'; }
printf '%-22s %10s %10s %12s\n' "" "min s" "median s" "peak MiB"
declare -A tmin tmed mmax
for k in "${keys[@]}"; do
  read -r tmin[$k] tmed[$k] < <(stat "${times[$k]}")
  mmax[$k]=$(tr ' ' '\n' <<<"${mems[$k]}" | grep . | sort -g | tail -n1)
done
label() { case "$1" in game) echo "velmoria windowed";; full) echo "velmoria full screen";; lua) echo "Lua interpreter";;
  png) echo "libpng";; window) echo "Allegro window";; before) echo "before, windowed";;
  before_full) echo "before, full screen";; esac; }
for k in "${keys[@]}"; do
  printf '%-22s %10.3f %10.3f %12.1f\n' "$(label $k)" "${tmin[$k]}" "${tmed[$k]}" "$(echo "${mmax[$k]} / 1024" | bc -l)"
done
sum_min=$(echo "${tmin[lua]} + ${tmin[png]} + ${tmin[window]}" | bc -l)
sum_med=$(echo "${tmed[lua]} + ${tmed[png]} + ${tmed[window]}" | bc -l)
sum_mem=$(echo "${mmax[lua]} + ${mmax[png]} + ${mmax[window]}" | bc -l)
printf 'start-up ratio to the baselines: %.2f (min) %.2f (median), target <= 1.5\n' \
  "$(echo "${tmin[game]} / $sum_min" | bc -l)" "$(echo "${tmed[game]} / $sum_med" | bc -l)"
printf 'peak memory ratio to the baselines: %.2f, target <= 1.5\n' "$(echo "${mmax[game]} / $sum_mem" | bc -l)"
# The difference is taken within each round, where the two runs follow each other and share the
# machine's load, and judged by the median of the rounds: a difference of two minima or of two
# medians pairs runs of different rounds, and on a loaded machine swings by more than the goal.
diffs=$(paste -d' ' <(tr ' ' '\n' <<<"${times[full]}" | grep .) <(tr ' ' '\n' <<<"${times[game]}" | grep .) |
  awk '{printf "%.6f ", $1 - $2}')
read -r _ diff_med < <(stat "$diffs")
printf 'full screen minus windowed: %.3f s (median of the rounds), %.3f s (min - min), target <= 0.2\n' \
  "$diff_med" "$(echo "${tmin[full]} - ${tmin[game]}" | bc -l)"
if [[ -n "$before" ]]; then
  printf 'before: start-up ratio %.2f (min) %.2f (median), peak memory ratio %.2f, full screen minus windowed %.3f s (min)\n' \
    "$(echo "${tmin[before]} / $sum_min" | bc -l)" "$(echo "${tmed[before]} / $sum_med" | bc -l)" \
    "$(echo "${mmax[before]} / $sum_mem" | bc -l)" "$(echo "${tmin[before_full]} - ${tmin[before]}" | bc -l)"
fi
