#!/usr/bin/env bash
# Installs what is missing, builds a release build and the content, and starts the game from
# build/bin with the arguments given (for example: scripts/run.sh -exit).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVM_TESTS=OFF
cmake --build "$root/build" --parallel "$(nproc)"

cd "$root/build/bin"
exec ./velmoria "$@"
