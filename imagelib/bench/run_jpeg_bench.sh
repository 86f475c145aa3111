#!/usr/bin/env bash
# Times the JPEG codec beside libjpeg-turbo (jpeg_bench) with each kernel
# set in turn: the widest the processor has, SSE2 (STROBIX_SSE2=1 beside
# JSIMD_FORCESSE2=1) and the plain versions (STROBIX_SCALAR=1 beside
# JSIMD_FORCENONE=1). For every row it prints the CPU-time megapixels per
# second of both, median and best of the repetitions, and ours over theirs.
# On a shared machine the best of many repetitions moves least with the
# load; both codecs run in the same process, one after the other.
# Usage: imagelib/bench/run_jpeg_bench.sh [build folder] [repetitions]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
repetitions=${2:-9}
bench=$build/bin/jpeg_bench
[ -x "$bench" ] || { echo "run_jpeg_bench: build jpeg_bench first (ninja -C $build jpeg_bench)" >&2; exit 1; }

run() {
  local label=$1
  shift
  echo "== $label (load: $(cut -d' ' -f1-3 /proc/loadavg))"
  env "$@" "$bench" --benchmark_repetitions="$repetitions" --benchmark_min_time=0.5 2>/dev/null |
    awk '
      / MP\/s=/ {
        name = $1
        rate = $NF; sub(/MP\/s=/, "", rate); sub(/\/s$/, "", rate); rate += 0
        if (name ~ /_median$/) { sub(/_median$/, "", name); median[name] = rate; next }
        if (name ~ /_(mean|stddev|cv)$/) next
        if (!(name in best) || rate > best[name]) best[name] = rate
        if (!(name in seen)) { seen[name] = 1; order[++count] = name }
      }
      END {
        printf "%-36s %9s %9s %9s %9s %7s %7s\n", "row", "ours med", "ours best", "turbo med", "turbo best", "ratio m", "ratio b"
        for (i = 1; i <= count; ++i) {
          ours = order[i]
          if (ours !~ /Ours/) continue
          turbo = ours; sub(/Ours/, "Turbo", turbo)
          printf "%-36s %9.1f %9.1f %9.1f %9.1f %6.2fx %6.2fx\n", ours, median[ours], best[ours], median[turbo],
                 best[turbo], median[ours] / median[turbo], best[ours] / best[turbo]
        }
      }'
}

run "widest kernel set"
run "SSE2" STROBIX_SSE2=1 JSIMD_FORCESSE2=1
run "plain" STROBIX_SCALAR=1 JSIMD_FORCENONE=1
