#!/usr/bin/env bash
# The libFuzzer targets of the image readers, format detection and the
# playlist reader, built with clang and the sanitizers into build-fuzz/.
#
#   scripts/fuzz.sh --replay            every target once over its seed corpus
#                                       and the committed regression inputs
#                                       (fuzz/regressions/TARGET/); what CI runs
#   scripts/fuzz.sh [TARGET|all] [SECONDS]
#                                       fuzz one target (fuzz_tga, fuzz_bmp,
#                                       fuzz_sgi, fuzz_cin, fuzz_dpx, fuzz_tif,
#                                       fuzz_raw, fuzz_yuv, fuzz_jpg, fuzz_jp2, fuzz_detect,
#                                       fuzz_script) or all of them, SECONDS
#                                       each (default 60); new inputs are kept
#                                       in build-fuzz/corpus/TARGET, crashes in
#                                       build-fuzz/crashes/TARGET
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-fuzz
targets=(fuzz_tga fuzz_bmp fuzz_sgi fuzz_cin fuzz_dpx fuzz_tif fuzz_raw fuzz_yuv fuzz_jpg fuzz_jp2 fuzz_detect
         fuzz_script)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DSTROBIX_FUZZ=ON -DSTROBIX_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fuzz_all
fuzz/make_seeds.sh "$build/seeds"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

inputs_of() {
  local target=$1
  find "$build/seeds/$target" "fuzz/regressions/$target" -type f 2>/dev/null | sort
}

if [ "${1:-}" = "--replay" ]; then
  for target in "${targets[@]}"; do
    mapfile -t files < <(inputs_of "$target")
    echo "replay $target: ${#files[@]} inputs"
    "$build/bin/$target" -rss_limit_mb=2048 -timeout=20 "${files[@]}" >"$build/replay-$target.log" 2>&1 ||
      { tail -40 "$build/replay-$target.log"; echo "replay $target failed"; exit 1; }
  done
  echo "replay: every input of every target ran cleanly"
  exit 0
fi

which=${1:-all}
seconds=${2:-60}
[ "$which" = all ] || targets=("$which")
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/crashes/$target"
  echo "fuzz $target for $seconds s"
  "$build/bin/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -max_len=65536 \
    -artifact_prefix="$build/crashes/$target/" "$build/corpus/$target" \
    "$build/seeds/$target" $( [ -d "fuzz/regressions/$target" ] && echo "fuzz/regressions/$target" ) \
    2>&1 | grep -E "^#[0-9]+[[:space:]]+(INITED|DONE)|^Done [0-9]+ runs|ERROR|SUMMARY|Test unit written" || true
done
