#!/usr/bin/env bash
# Times the renderer's preparation of one 1920 x 1080 frame per format
# (pixio_bench: display-ready read + Resize to 1024 + Flop, beside a plain
# memory copy), and ImageMagick, ffmpeg and the pixio tool reading the same
# files into B, G, R, A, in one run.
# Usage: imagelib/bench/run_bench.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
bench=$build/bin/pixio_bench
[ -x "$bench" ] || { echo "run_bench: build pixio_bench first (ninja -C $build pixio_bench)" >&2; exit 1; }

frames=$(mktemp -d "${TMPDIR:-/tmp}/pixio-bench.XXXXXX")
trap 'rm -rf "$frames"' EXIT

# One test card, stored as each format the benchmark knows. ImageMagick
# writes bottom-left Targa files, so the preparation includes the flop.
ffmpeg -loglevel error -f lavfi -i testsrc2=size=1920x1080 -frames:v 1 "$frames/card.png"
convert "$frames/card.png" -type TrueColor "$frames/frame24.tga"
convert "$frames/card.png" -alpha set -type TrueColorAlpha "$frames/frame32.tga"
convert "$frames/card.png" -type TrueColor -compress RLE "$frames/frame_rle.tga"
convert "$frames/card.png" -type TrueColor bmp3:"$frames/frame24.bmp"
convert "$frames/card.png" -alpha set bmp:"$frames/frame32_fields.bmp"
convert "$frames/card.png" -type TrueColor -compress RLE sgi:"$frames/frame_rle.sgi"
convert "$frames/card.png" -type TrueColor -depth 16 -compress None "$frames/frame16.tif"
convert "$frames/card.png" -depth 10 "$frames/frame10.dpx"
ffmpeg -loglevel error -i "$frames/card.png" -pix_fmt gbrp10le "$frames/frame10_le.dpx"
convert "$frames/card.png" -depth 16 "$frames/frame16.dpx"
ffmpeg -loglevel error -i "$frames/card.png" -pix_fmt rgb48le "$frames/frame16_le.dpx"
convert "$frames/card.png" -depth 10 "$frames/frame10.cin"
convert "$frames/card.png" -depth 12 "$frames/frame12.cin"
ffmpeg -loglevel error -i "$frames/card.png" "$frames/card.ppm"
opj_compress -i "$frames/card.ppm" -o "$frames/frame_lossless.jp2" >/dev/null
opj_compress -i "$frames/card.ppm" -o "$frames/frame_lossy.jp2" -I -r 20 >/dev/null
rm "$frames/card.ppm"
# Further formats add their frame here, named as in PixioBench.cpp.

echo "== pixio: read display-ready + Resize(1024) + Flop, and a plain copy of the frame"
PIXIO_BENCH_DIR=$frames "$bench" --benchmark_min_time=1

files=()
for f in "$frames"/frame*; do files+=("$f"); done

# Times one command per frame file in one hyperfine run (ten runs by hand
# without it); {} in the command stands for the file.
time_tool() {
  local label=$1 template=$2 f args=()
  for f in "${files[@]}"; do
    # A file the tool cannot read is left out (ffmpeg has no Cineon reader).
    sh -c "${template//\{\}/$f}" >/dev/null 2>&1 || continue
    args+=(-n "$label $(basename "$f")" "${template//\{\}/$f}")
  done
  if command -v hyperfine >/dev/null; then
    hyperfine --warmup 2 --runs 10 --style basic "${args[@]}"
    return
  fi
  for ((i = 1; i < ${#args[@]}; i += 3)); do
    start=$(date +%s%N)
    for _ in 1 2 3 4 5 6 7 8 9 10; do sh -c "${args[i + 1]}" >/dev/null; done
    echo "${args[i]}: $(( ($(date +%s%N) - start) / 10000000 )) ms per file"
  done
}

echo
echo "== ImageMagick: the same files read into B, G, R, A"
time_tool convert "convert '{}' bgra:/dev/null"

echo
echo "== ffmpeg: the same files read into B, G, R, A"
time_tool ffmpeg "ffmpeg -v error -i '{}' -f rawvideo -pix_fmt bgra -y /dev/null"

if [ -x "$build/bin/pixio" ]; then
  echo
  echo "== pixio convert (whole program, as the reference tools above): the frame into B, G, R, A"
  time_tool pixio "'$build/bin/pixio' convert '{}' '$frames/out.raw'"
fi
