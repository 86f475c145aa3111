#!/usr/bin/env bash
# Installs what is missing, builds, and runs Strobix on the bundled demo: a
# playlist of two sequences, whose frames it lists in playing order.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/setup.sh build

demo="$root/build/demo"
mkdir -p "$demo/frames"
sed "s|@DEMO@|$demo/frames|g" demo/demo.script > "$demo/demo.txt"

echo "strobix: frames of the demo playlist $demo/demo.txt"
build/bin/strobix -s "$demo/demo.txt" --list
