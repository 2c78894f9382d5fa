# Sourced by tools/test.sh and tools/fuzz.sh: the one build that runs the unit tests under
# AddressSanitizer with UndefinedBehaviorSanitizer and links the libFuzzer targets, both from the
# same object files. libFuzzer is clang's, so the build is clang's too; the readers' libraries
# carry the fuzzers' coverage instrumentation, whose callbacks the sanitizer runtime answers in
# the test programs, which link no libFuzzer. Line tables are all a sanitizer report needs.
# -O1 costs about 70 % more to compile than -O0, and gives that back in the runs: the unit tests
# under the sanitizers take less than half the processor time, the fuzz targets about half. The
# test programs' own sources are compiled unoptimised (tests/CMakeLists.txt says what that costs).
# The engine core stays at -O1: the game's unit tests and the core's readers' fuzz targets run its
# code hot; compiled unoptimised beside the game module, it took 18 s less of the build on two
# cores and cost the unit tests 100 s more and the fuzz targets 12. The game module is compiled
# unoptimised (plugin/CMakeLists.txt): on two cores that takes 90 s less of the build, and the
# unit tests give back 29 s of it, the fuzz targets 7. The renderer library (with its
# foundation and the particle system) is compiled unoptimised too (renderer/CMakeLists.txt):
# at -O1 it takes about 330 processor-seconds to compile, at -O0 about 165, and of the 165 saved
# the programs that link its larger objects give back about 20 in their links, the unit tests
# that run it about 45 and the fuzz targets about 40.
# shellcheck shell=bash
address_sanitizer_build_options=(
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
  -DTESSEL_SANITIZE=address -DTESSEL_BUILD_TESTS=ON -DTESSEL_BUILD_FUZZERS=ON -DTESSEL_BUILD_BENCHMARKS=OFF
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"
)
