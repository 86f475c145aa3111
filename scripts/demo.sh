#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo frames with the project's
# own image library, and renders the demo playlist into a QuickTime movie
# without asking anything.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/setup.sh build

demo="$root/build/demo"
mkdir -p "$demo/frames"
build/bin/strobix-demo-frames "$demo/frames"
sed "s|@DEMO@|$demo/frames|g" demo/demo.script > "$demo/demo.txt"

echo "strobix: rendering the demo playlist $demo/demo.txt"
build/bin/strobix --batch -s "$demo/demo.txt" -o "$demo/demo.mov" --fps 24 --width 640
echo "strobix: the demo movie is $demo/demo.mov"
