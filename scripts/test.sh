#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: once in the
# normal build and once with AddressSanitizer and UndefinedBehaviorSanitizer;
# then replays the fuzz targets' inputs. The screenshots of the windows are
# left in build/screenshots and build-asan/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/setup.sh build
(cd build && ctest --output-on-failure -j"$jobs")

scripts/setup.sh build-asan -DSTROBIX_SANITIZE=ON -DSTROBIX_BENCHMARKS=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

# The fuzz targets (clang with the sanitizers) over their seed corpora and the
# committed regression inputs: a replay of known inputs, not a fuzzing session.
scripts/fuzz.sh --replay
