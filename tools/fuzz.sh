#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs the save-game loader for a fixed number of runs from a seed save.
# Usage: tools/fuzz.sh [build-dir] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
runs=${2:-20000}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/tessel-ccache}
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSEL_SANITIZE=address -DTESSEL_BUILD_TESTS=ON -DTESSEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target vantrel_savegame_fuzzer
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cp "$root"/tests/fuzz/corpus/* "$corpus"/ 2>/dev/null || true
cd "$root/data"
# rss and allocation limits: an unbounded allocation fails the run.
ASAN_OPTIONS=detect_leaks=0 TESSEL_HEADLESS=1 VANTREL_CLOUD_SAVE_DIR="$build/cloud_saves" \
  "$build/bin/vantrel_savegame_fuzzer" -runs="$runs" -seed=1 -max_len=65536 -rss_limit_mb=2048 \
  -malloc_limit_mb=512 "$corpus" 2>&1 | tail -n 5
