#!/usr/bin/env bash
# Sets up, builds and runs the tests: unit tests, GPU tests on lavapipe, the unit tests
# again under AddressSanitizer with UndefinedBehaviorSanitizer, the file readers' libFuzzer
# targets from that same build, and the threaded renderer services under ThreadSanitizer. Every test has a deadline (TESSEL_TEST_TIMEOUT seconds,
# unless the test sets its own), so a hang fails instead of stalling the run.
# The run ends with the time of each phase (`phase: <name> <seconds> s`, the last one the
# total), also when a phase fails, so every log shows where the time went.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
checkout_before=$(git -C "$root" status --porcelain 2>/dev/null || true)

# Seconds since the epoch with a decimal point, whatever the locale's separator.
now() { echo "${EPOCHREALTIME/[^0-9]/.}"; }
run_started=$(now)
phase_times=()
# Runs one phase (a program and its arguments) and records its wall-clock time, whether it passes or fails.
phase() {
  local name=$1 started status=0
  started=$(now)
  shift
  "$@" || status=$?
  phase_times+=("$name $(elapsed_since "$started")")
  return "$status"
}
elapsed_since() {
  awk -v from="$1" -v to="$(now)" 'BEGIN { printf "%.1f", to - from }'
}
print_phase_times() {
  local entry
  echo
  for entry in "${phase_times[@]}"; do echo "phase: $entry s"; done
  echo "phase: total $(elapsed_since "$run_started") s"
}
trap print_phase_times EXIT

phase setup "$root/tools/setup.sh"
# TESSEL_BUILD_BENCHMARKS=ON|OFF sets whether the main build compiles the benchmarks (bench/);
# unset, the build directory keeps what it was configured with (ON for a new one). No phase runs
# them: CI (.ci/run) leaves them out.
main_options=()
[ -n "${TESSEL_BUILD_BENCHMARKS:-}" ] && main_options+=("-DTESSEL_BUILD_BENCHMARKS=$TESSEL_BUILD_BENCHMARKS")
phase configure env TESSEL_CONFIGURE_ONLY=1 "$root/tools/build.sh" "$root/build" ${main_options[@]+"${main_options[@]}"}
phase build "$root/tools/build.sh" "$root/build" ${main_options[@]+"${main_options[@]}"}
export TESSEL_HEADLESS=1
# The GPU tests run on Mesa's lavapipe with the Khronos validation layer; no display needed.
export VK_ICD_FILENAMES=${VK_ICD_FILENAMES:-/usr/share/vulkan/icd.d/lvp_icd.json}
# ctest already runs one test per core, so each lavapipe rasterises on its submitting thread:
# rasteriser threads of their own would only contend with the other tests' (about 5 % more
# processor time for the gpu tests on two cores).
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
timeout=${TESSEL_TEST_TIMEOUT:-600}
# One test per core: a game run keeps about one core busy (its rasterising thread most of it), so
# more at a time only share the cores (two cores, a front-end run: 10.0 s each two at a time,
# 10.6 three at a time, 11.4 four at a time).
# The unit programs run here in their three shuffled orders (label "shuffled"), one after another
# in one process, every test of them three times; their suites one by one in the programs' own order run under the sanitizers below.
# The same suites once more in this build would find only what those two runs find, for about 425
# processor-seconds on two cores (a seventh of the phase). Without the sanitizer phases
# (TESSEL_SKIP_SANITIZERS=1) they run here.
unit_runs='shuffled'
[ "${TESSEL_SKIP_SANITIZERS:-0}" = 1 ] && unit_runs='unit'
phase test ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)" --timeout "$timeout" -L "gpu|$unit_runs"

# The unit test programs of a configured build directory (every unit-labelled program is
# named *_unit_tests): the sanitizer builds compile only what they run.
unit_test_targets() {
  ninja -C "$1" -t targets all | sed -n '/^cmake_/d; s/^\([a-z0-9_]*_unit_tests\): phony$/\1/p' | sort -u
}
# The libFuzzer targets of a configured build directory (every one is named *_fuzzer).
fuzz_targets() {
  ninja -C "$1" -t targets all | sed -n '/^cmake_/d; s/^\([a-z0-9_]*_fuzzer\): phony$/\1/p' | sort -u
}

if [ "${TESSEL_SKIP_SANITIZERS:-0}" != 1 ]; then
  # One clang build for AddressSanitizer with UndefinedBehaviorSanitizer: the unit test programs
  # and the libFuzzer targets of the file readers (tools/fuzz.sh) link the same object files.
  # shellcheck source=tools/address-sanitizer-build.sh
  source "$root/tools/address-sanitizer-build.sh"
  asan=("${address_sanitizer_build_options[@]}")
  phase asan-configure env TESSEL_CONFIGURE_ONLY=1 "$root/tools/build.sh" "$root/build-asan" "${asan[@]}"
  phase asan-build env TESSEL_BUILD_TARGET="$(unit_test_targets "$root/build-asan" | tr '\n' ' ') $(fuzz_targets "$root/build-asan" | tr '\n' ' ')" \
    "$root/tools/build.sh" "$root/build-asan" "${asan[@]}"
  phase asan-test env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$(nproc)" --timeout "$timeout" -L unit -LE shuffled
  # The file readers under libFuzzer, a fixed number of runs each, from the build above.
  phase fuzz-run "$root/tools/fuzz.sh" "$root/build-asan" 20000
  # The threaded suites below, built into programs of their own sources (tests/renderer, tests/ai,
  # tests/nextmain/threads). clang compiles them (the whole game module among them) in about 30 %
  # less processor time than gcc at the same level.
  tsan=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
    -DTESSEL_SANITIZE=thread -DTESSEL_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1)
  phase tsan-configure env TESSEL_CONFIGURE_ONLY=1 "$root/tools/build.sh" "$root/build-tsan" "${tsan[@]}"
  phase tsan-build env TESSEL_BUILD_TARGET="tessel_renderer_threaded_unit_tests vantrel_ai_drone_unit_tests vantrel_ai_boss_arena_unit_tests vantrel_key_driven_threaded_unit_tests" \
    "$root/tools/build.sh" "$root/build-tsan" "${tsan[@]}"
  phase tsan-test env TSAN_OPTIONS=halt_on_error=1 \
    ctest --test-dir "$root/build-tsan" --output-on-failure -j "$(nproc)" --timeout "$timeout" -L unit -LE shuffled \
    -R 'TaskScheduler|ProfilerThreads|ReadWriteLock|NameTable|Logging|NamedHeap|UniformManager|ResourcePreparation|Statistics|MeshInstanceFrame|DrawCommandCollection|LuaScene|DroneBase|DronePath|DroneCompanion|DroneMelee|DroneRanged|DroneEmpGrenade|BossArena|MainGameStateThreads|ARHintThreads|InteractorHintThreads'
fi
# Tests and tools write only to temporary directories and build trees: the checkout is as it
# was before (on a fresh clone, `git status --porcelain` stays empty).
checkout_after=$(git -C "$root" status --porcelain 2>/dev/null || true)
if [ "$checkout_after" != "$checkout_before" ]; then
  printf 'the tests changed the checkout; git status before:\n%s\nand after:\n%s\n' "$checkout_before" "$checkout_after" >&2
  exit 1
fi
