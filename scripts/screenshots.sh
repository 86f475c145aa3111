#!/usr/bin/env bash
# Takes screenshots of the parameters dialog, the render window in the middle
# of a render and the about box under a virtual X display (Xvfb), as PNG files
# in BUILD/screenshots for a person to look at. BUILD is the build folder
# (default build). Exits with 77 (skipped) when xvfb-run is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

if ! command -v xvfb-run >/dev/null; then
  echo "strobix screenshots: xvfb-run is not installed, skipped"
  exit 77
fi

shots="$build/screenshots"
rm -rf "$shots"
mkdir -p "$shots/frames"
"$build/bin/strobix-demo-frames" "$shots/frames" >/dev/null
# The test sandbox's settings and temporary files, not the user's.
export STROBIX_REGISTRY_DIR="$shots/registry" TMPDIR="$shots/tmp" XDG_CONFIG_HOME="$shots/config" HOME="$shots/home"
export XDG_RUNTIME_DIR="$shots/runtime"
mkdir -p "$TMPDIR" "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1024x768x24" "$build/bin/strobix-screenshots" "$shots" "$shots/frames"
rm -rf "$shots/frames" "$shots/registry" "$shots/tmp" "$shots/config" "$shots/home" "$XDG_RUNTIME_DIR" "$shots"/*.mov
ls "$shots"/*.png
