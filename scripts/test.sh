#!/usr/bin/env bash
# Installs what is missing (plus Xvfb, and xdotool and ImageMagick, with which the end-to-end
# tests send input and take screenshots), builds the test build with AddressSanitizer and
# UndefinedBehaviorSanitizer and the content, then runs every test through CTest under Xvfb with
# a null audio device. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" xvfb xauth xdotool imagemagick

build="$root/build-test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVM_SANITIZE=ON -DVM_TESTS=ON -DVM_BENCH=ON \
  -DVM_TEST_SHARDS=ON
cmake --build "$build" --parallel "$(nproc)"

export ALSOFT_DRIVERS=null
# intercept_tls_get_addr=0: the runtime's record of a thread's dynamic TLS takes any block that
# starts 16 bytes into a page for an old loader's block and reads its range from the 16 bytes in
# front of it, which are then the allocator's own chunk header. Scanning that made-up range, the
# leak checker can crash (depending on where a GL driver's small TLS block lands). Without the
# record the blocks are still scanned, as heap chunks reached from the thread's TLS vector.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allow_user_segv_handler=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Every test program and game run starts in a fresh home, so Mesa's shader cache would never be
# read back; without it no cache-writing thread outlives the displays into the leak check at exit.
export MESA_SHADER_CACHE_DISABLE=true

cd "$build"
# One X server serves every unit test program. Without -noreset it starts afresh whenever its last
# client leaves, and a program that connects meanwhile gets no display.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure --parallel "$(nproc)" --timeout 300
