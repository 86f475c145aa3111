#!/usr/bin/env bash
# Whole-program timings of a render beside ffmpeg doing the same job, in one
# run: 48 Targa frames of 1920x1080 into a Photo-JPEG .mov and a WMV8 .wmv, at
# widths 1920 and 1024, ffmpeg on one thread. Needs a build (scripts/setup.sh)
# and hyperfine. Usage: app/bench/render_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bin/strobix-demo-frames" "$work" 1920 1080 48
printf '"%s/countdown.####.tga"\t1\t48\n' "$work" > "$work/script.txt"

strobix() {
  echo "$build/bin/strobix --batch -s $work/script.txt -o $work/s.$1 --width $2 --fps 24"
}
ffmpeg_job() {
  local scale=""
  [ "$2" = 1920 ] || scale="-vf scale=$2:-2:flags=neighbor"
  local codec="-c:v mjpeg -q:v 3"
  [ "$1" = wmv ] && codec="-c:v wmv2 -b:v 384k"
  echo "ffmpeg -v error -y -threads 1 -framerate 24 -i $work/countdown.%04d.tga $scale $codec -threads 1 $work/f.$1"
}

for format in mov wmv; do
  for width in 1920 1024; do
    hyperfine --style basic --warmup 1 --runs "$runs" \
      -n "strobix $format $width" "$(strobix $format $width)" \
      -n "ffmpeg $format $width" "$(ffmpeg_job $format $width)" 2>&1 | grep -E "Time|±|faster|strobix|ffmpeg" || true
  done
done
