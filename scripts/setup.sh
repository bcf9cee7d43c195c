#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs the Debian packages the project needs when any is
# missing. Pass extra package names as arguments (test.sh adds the display server).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  liballegro5-dev liballegro-image5-dev liballegro-audio5-dev liballegro-acodec5-dev
  liballegro-ttf5-dev liblua5.4-dev libpng-dev libimgui-dev libx11-dev
  libgtest-dev libbenchmark-dev fonts-dejavu-core mold
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
