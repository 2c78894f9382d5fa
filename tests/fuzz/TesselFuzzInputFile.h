#pragma once
// The readers under fuzzing take file paths: each input is written to one file in the
// working directory (a temporary copy of data/ that tools/fuzz.sh lays out), replaced per input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Tessel::Fuzzing
{
inline std::string writeInputFile(const char* p_Path, const uint8_t* p_Data, size_t p_Size)
{
  FILE* file = std::fopen(p_Path, "wb");
  if (file == nullptr || (p_Size != 0u && std::fwrite(p_Data, 1u, p_Size, file) != p_Size) || std::fclose(file) != 0)
  {
    std::fprintf(stderr, "cannot write the fuzz input '%s'\n", p_Path);
    std::abort();
  }
  return p_Path;
}

// The directory named by p_Variable, when the program is asked to write its seed corpus there.
inline const char* seedDirectory(const char* p_Variable = "TESSEL_FUZZ_SEED_DIR")
{
  return std::getenv(p_Variable);
}
} // namespace Tessel::Fuzzing
