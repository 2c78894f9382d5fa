#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for a fixed number of runs from its seeds: the save-game loader, the
# texture container reader, the OBJ mesh reader and the particle definitions' readers (effect
# files, manager files, binary pool images).
# Usage: tools/fuzz.sh [build-dir] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
runs=${2:-20000}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/tessel-ccache}
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSEL_SANITIZE=address -DTESSEL_BUILD_TESTS=ON -DTESSEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target vantrel_savegame_fuzzer tessel_texture_file_fuzzer tessel_obj_import_fuzzer
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cp "$root"/tests/fuzz/corpus/*.sav "$corpus"/
cd "$root/data"
# rss and allocation limits: an unbounded allocation fails the run.
ASAN_OPTIONS=detect_leaks=0 TESSEL_HEADLESS=1 VANTREL_CLOUD_SAVE_DIR="$build/cloud_saves" \
  "$build/bin/vantrel_savegame_fuzzer" -runs="$runs" -seed=1 -max_len=65536 -rss_limit_mb=2048 \
  -malloc_limit_mb=512 "$corpus" 2>&1 | tail -n 5
texture_corpus="$build/fuzz-corpus-textures"
mkdir -p "$texture_corpus"
cp "$root"/tests/fuzz/corpus/texture_files/* "$texture_corpus"/
ASAN_OPTIONS=detect_leaks=0 "$build/bin/tessel_texture_file_fuzzer" -runs="$runs" -seed=1 -max_len=65536 \
  -rss_limit_mb=2048 -malloc_limit_mb=512 "$texture_corpus" 2>&1 | tail -n 5
obj_corpus="$build/fuzz-corpus-obj"
mkdir -p "$obj_corpus"
cp "$root"/tests/fuzz/corpus/obj/* "$obj_corpus"/
ASAN_OPTIONS=detect_leaks=0 "$build/bin/tessel_obj_import_fuzzer" -runs="$runs" -seed=1 -max_len=65536 \
  -rss_limit_mb=2048 -malloc_limit_mb=512 "$obj_corpus" 2>&1 | tail -n 5
# The particle definitions' readers, each on its own temporary data root.
cmake --build "$build" --target tessel_particle_effect_file_fuzzer tessel_particle_manager_file_fuzzer \
  tessel_particle_binary_image_fuzzer
for reader in effect_file:particle_effects manager_file:particle_managers binary_image:particle_images; do
  target=${reader%%:*}
  reader_corpus="$build/fuzz-corpus-${reader#*:}"
  mkdir -p "$reader_corpus"
  cp "$root"/tests/fuzz/corpus/"${reader#*:}"/* "$reader_corpus"/
  ASAN_OPTIONS=detect_leaks=0 TESSEL_HEADLESS=1 "$build/bin/tessel_particle_${target}_fuzzer" -runs="$runs" -seed=1 \
    -max_len=65536 -rss_limit_mb=2048 -malloc_limit_mb=512 "$reader_corpus" 2>&1 | tail -n 5
done
