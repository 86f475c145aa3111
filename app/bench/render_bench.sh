#!/usr/bin/env bash
# Whole-program timings of a render beside ffmpeg doing the same job, in one
# run. 48 frames of 1920x1080 as Targa, 10-bit DPX, Cineon and JPEG files
# become a Photo-JPEG .mov (widths 1920 and 1024) and a WMV8 .wmv; strobix
# runs on every core (its default) and on one thread, ffmpeg on one thread and
# with its default threads. Then the start-up time of `strobix --list`, and
# the peak memory of 4096x2160 renders (16-bit TIFF, 10-bit DPX) of 8 and 24
# frames: it must not grow with the number of frames.
# Needs a build (scripts/setup.sh), hyperfine, ffmpeg and ImageMagick.
# Usage: app/bench/render_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bin/strobix-demo-frames" "$work" 1920 1080 48 >/dev/null
ffmpeg -v error -i "$work/countdown.%04d.tga" -pix_fmt gbrp10le "$work/countdown.%04d.dpx"
ffmpeg -v error -i "$work/countdown.%04d.tga" -q:v 3 "$work/countdown.%04d.jpg"
for frame in "$work"/countdown.*.tga; do
  convert "$frame" -depth 10 "${frame%.tga}.cin"
done

kinds=(tga dpx cin)
# JPEG frames join the table once the image library reads them.
"$build/bin/pixio" info "$work/countdown.0001.jpg" >/dev/null 2>&1 && kinds+=(jpg)

strobix() {  # kind format width [threads]
  printf '"%s/countdown.####.%s"\t1\t48\n' "$work" "$1" > "$work/script.$1.txt"
  echo "$build/bin/strobix --batch -s $work/script.$1.txt -o $work/s.$2 --width $3 --fps 24 ${4:+--threads $4}"
}
ffmpeg_job() {  # kind format width threads (0: ffmpeg's default)
  local scale=""
  [ "$3" = 1920 ] || scale="-vf scale=$3:-2:flags=neighbor"
  local codec="-c:v mjpeg -q:v 3"
  [ "$2" = wmv ] && codec="-c:v wmv2 -b:v 384k"
  local threads=""
  [ "$4" = 0 ] || threads="-threads $4"
  echo "ffmpeg -v error -y $threads -framerate 24 -i $work/countdown.%04d.$1 $scale $codec $threads $work/f.$2"
}
compare() {
  hyperfine --style basic --warmup 1 --runs "$runs" "$@" 2>&1 | grep -E "Time|±|faster|strobix|ffmpeg" || true
}

for kind in "${kinds[@]}"; do
  for width in 1920 1024; do
    compare -n "strobix $kind mov $width" "$(strobix "$kind" mov $width)" \
      -n "strobix $kind mov $width, 1 thread" "$(strobix "$kind" mov $width 1)" \
      -n "ffmpeg $kind mov $width, 1 thread" "$(ffmpeg_job "$kind" mov $width 1)" \
      -n "ffmpeg $kind mov $width, default threads" "$(ffmpeg_job "$kind" mov $width 0)"
  done
done
for kind in tga dpx; do
  compare -n "strobix $kind wmv 1920" "$(strobix "$kind" wmv 1920)" \
    -n "strobix $kind wmv 1920, 1 thread" "$(strobix "$kind" wmv 1920 1)" \
    -n "ffmpeg $kind wmv 1920, 1 thread" "$(ffmpeg_job "$kind" wmv 1920 1)"
done

echo "Start-up: strobix --list of 48 frames"
compare -N -n "strobix --list" "$build/bin/strobix -s $work/script.tga.txt --list"

echo "Peak memory of 4096x2160 renders (width 2048)"
rm -f "$work"/countdown.*
"$build/bin/strobix-demo-frames" "$work" 4096 2160 24 >/dev/null
for frame in "$work"/countdown.*.tga; do
  convert "$frame" -depth 16 -compress none "${frame%.tga}.tif"
  convert "$frame" -depth 10 "${frame%.tga}.dpx"
  rm "$frame"
done
for kind in tif dpx; do
  for last in 8 24; do
    printf '"%s/countdown.####.%s"\t1\t%s\n' "$work" "$kind" "$last" > "$work/big.txt"
    /usr/bin/time -f "strobix $kind 4096x2160, $last frames: %e s, peak %M KB" \
      "$build/bin/strobix" --batch -s "$work/big.txt" -o "$work/big.mov" --width 2048 --fps 24 2>&1 | tail -1
  done
done
