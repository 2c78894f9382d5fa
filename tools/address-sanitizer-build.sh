# Sourced by tools/test.sh and tools/fuzz.sh: the one build that runs the unit tests under
# AddressSanitizer with UndefinedBehaviorSanitizer and links the libFuzzer targets, both from the
# same object files. libFuzzer is clang's, so the build is clang's too; the readers' libraries
# carry the fuzzers' coverage instrumentation, whose callbacks the sanitizer runtime answers in
# the test programs, which link no libFuzzer. Line tables are all a sanitizer report needs.
# shellcheck shell=bash
address_sanitizer_build_level=${TESSEL_ASAN_OPTIMIZATION:--O1}
address_sanitizer_build_options=(
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
  -DTESSEL_SANITIZE=address -DTESSEL_BUILD_TESTS=ON -DTESSEL_BUILD_FUZZERS=ON -DTESSEL_BUILD_BENCHMARKS=OFF
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_C_FLAGS_DEBUG=$address_sanitizer_build_level -g1"
  "-DCMAKE_CXX_FLAGS_DEBUG=$address_sanitizer_build_level -g1"
)
