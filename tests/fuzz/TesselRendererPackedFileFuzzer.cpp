// libFuzzer target: the packed (LZ4) file reader. A file is refused with an empty output, or
// read to exactly the size its header gives; what was read packs and reads back the same.
// With TESSEL_FUZZ_SEED_DIR set, the program writes its seed corpus there and exits.

#include "TesselFuzzInputFile.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemory.h"

#include <cstring>
#include <string>

namespace
{
namespace Foundation = Tessel::Renderer::Foundation;

int writeSeeds(const std::string& p_Directory)
{
  const std::string text = "{ \"voxels\": [1, 2, 3, 4], \"name\": \"grass_patch\" }";
  std::string repeated;
  for (int i = 0; i < 64; ++i)
    repeated += "vegetation voxel block ";
  const std::string seeds[][2] = {{"text.packed", text}, {"repeated.packed", repeated}};
  for (const auto& seed : seeds)
    if (!Foundation::writeCompressedFile((p_Directory + "/" + seed[0]).c_str(), seed[1].data(), int32_t(seed[1].size())))
      return 1;
  return 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Each refused input would be a line or more: under fuzzing only errors are said.
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError + 1u);
  Foundation::NameTable::init();
  Tessel::Renderer::Memory::initFrameAllocator();
  if (const char* seeds = Tessel::Fuzzing::seedDirectory())
    std::exit(writeSeeds(seeds));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  const std::string path = Tessel::Fuzzing::writeInputFile("fuzz_input.packed", p_Data, p_Size);
  Foundation::Vector<uint8_t> output;
  if (!Foundation::readCompressedFile(path.c_str(), output))
  {
    if (!output.empty())
      std::abort();
    return 0;
  }
  uint32_t size = 0u;
  std::memcpy(&size, p_Data + 5, sizeof(size));
  if (p_Size < Foundation::kPackedFileHeaderSize || output.size() != size)
    std::abort();
  if (output.empty())
    return 0;
  Foundation::Vector<uint8_t> again;
  if (!Foundation::writeCompressedFile("fuzz_again.packed", output.data(), int32_t(output.size())) ||
      !Foundation::readCompressedFile("fuzz_again.packed", again) || again != output)
    std::abort();
  return 0;
}
