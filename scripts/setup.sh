#!/usr/bin/env bash
# Installs what Strobix needs to build, run and test, skipping what is already
# there, then configures and builds into build/ (or the folder given as $1,
# with further CMake options after it).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ pkg-config
  libtiff-dev zlib1g-dev qt6-base-dev libavformat-dev libavcodec-dev libavutil-dev
  libswscale-dev libturbojpeg0-dev libgtest-dev libbenchmark-dev fonts-dejavu-core
  ffmpeg imagemagick libopenjp2-tools libjpeg-turbo-progs libtiff-tools hyperfine xvfb xauth
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "strobix setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir=${1:-build}
shift || true
cmake -S . -B "$build_dir" -G Ninja "$@" >/dev/null
cmake --build "$build_dir"
