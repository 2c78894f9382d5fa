# Sourced by tools/test.sh and tools/fuzz.sh: the one build that runs the unit tests under
# AddressSanitizer with UndefinedBehaviorSanitizer and links the libFuzzer targets, both from the
# same object files. libFuzzer is clang's, so the build is clang's too; the readers' libraries
# carry the fuzzers' coverage instrumentation, whose callbacks the sanitizer runtime answers in
# the test programs, which link no libFuzzer. Line tables are all a sanitizer report needs.
# -O1 costs about 70 % more to compile than -O0, and gives that back in the runs: the unit tests
# under the sanitizers take less than half the processor time, the fuzz targets about half. The
# test programs' own sources are compiled unoptimised (tests/CMakeLists.txt says what that costs).
# The engine's libraries stay at -O1 even where the tests run little of their own code (the game
# module, the engine core): their unoptimised copies of the template code they share with the
# engine foundation's JSON readers would be linked in place of the optimised ones, and the unit
# tests and fuzz targets would run two to four times slower. The renderer library (with its
# foundation and the particle system) is the one compiled unoptimised (renderer/CMakeLists.txt):
# at -O1 it takes about 330 processor-seconds to compile, at -O0 about 165, and of the 165 saved
# the programs that link its larger objects give back about 20 in their links, the unit tests
# that run it about 45 and the fuzz targets about 40.
# shellcheck shell=bash
address_sanitizer_build_options=(
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
  -DTESSEL_SANITIZE=address -DTESSEL_BUILD_TESTS=ON -DTESSEL_BUILD_FUZZERS=ON -DTESSEL_BUILD_BENCHMARKS=OFF
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"
)
