#!/usr/bin/env bash
# Times the JPEG 2000 decoder beside OpenJPEG's opj_decompress (one thread)
# on one 1920 x 1080 test card, lossless (5/3, colour transform) and lossy
# (9/7, rate 20), in one run: jp2_bench (Google Benchmark: the decode into
# the picture file, the display-ready read, and opj_decompress as a whole
# program), then the whole programs side by side (pixio convert and
# opj_decompress) in one hyperfine run.
# Set the CPU column of our Decode rows (every worker thread added up) beside
# the cpu_ms counter of the OpenJPEG1Thread rows; CPU time over real time is
# what the code-block workers gain on an idle machine.
# Usage: imagelib/bench/run_jp2_bench.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
bench=$build/bin/jp2_bench
[ -x "$bench" ] || { echo "run_jp2_bench: build jp2_bench first (ninja -C $build jp2_bench)" >&2; exit 1; }

frames=$(mktemp -d "${TMPDIR:-/tmp}/jp2-bench.XXXXXX")
trap 'rm -rf "$frames"' EXIT
ffmpeg -loglevel error -f lavfi -i testsrc2=size=1920x1080 -frames:v 1 "$frames/card.ppm"
opj_compress -i "$frames/card.ppm" -o "$frames/frame_lossless.jp2" >/dev/null
opj_compress -i "$frames/card.ppm" -o "$frames/frame_lossy.jp2" -I -r 20 >/dev/null

echo "== jp2_bench: decode, display-ready read, and opj_decompress -threads 1 (whole program)"
PIXIO_BENCH_DIR=$frames "$bench" --benchmark_min_time=1

echo
echo "== whole programs: pixio convert and opj_decompress -threads 1"
args=()
for kind in lossless lossy; do
  f=$frames/frame_$kind.jp2
  args+=(-n "pixio $kind" "'$build/bin/pixio' convert '$f' '$frames/out.raw'")
  args+=(-n "opj_decompress $kind" "opj_decompress -threads 1 -quiet -i '$f' -o '$frames/out.bmp'")
done
hyperfine --warmup 2 --runs 10 --style basic "${args[@]}"
