// libFuzzer target: the irradiance grid file reader (".irradiance_grid.json"). Any file is
// either refused with the grid left as it was, or loaded into a grid whose buffer content is
// written inside the buffer and whose saved form loads again to the same probe count.

#include "TesselFuzzInputFile.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererIrradianceGridManager.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
namespace Grid = Tessel::Renderer::IrradianceGridManager;
namespace Resources = Tessel::Renderer::Resources;

std::vector<uint8_t>& stagingMemory()
{
  static std::vector<uint8_t> s_Memory(Grid::kGridBufferSizeInBytes + 64u);
  return s_Memory;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Each refused input would be a line or more: under fuzzing only errors are said.
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError + 1u);
  Tessel::Renderer::Foundation::NameTable::init();
  Resources::IrradianceProbe::initializeResourceType(256u, Resources::ResourceType::kIrradianceProbe);
  Grid::updateCellLayout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  const std::string path = Tessel::Fuzzing::writeInputFile("fuzz_input.irradiance_grid.json", p_Data, p_Size);
  const size_t probesBefore = Grid::Internal::g_ProbeRefs.size();
  const glm::uvec3 resolutionBefore = Grid::Internal::g_GridResolution;
  if (!Grid::load(path.c_str()))
  {
    if (Grid::Internal::g_ProbeRefs.size() != probesBefore || Grid::Internal::g_GridResolution != resolutionBefore)
      std::abort();
    return 0;
  }
  // A guard band past the buffer's end shows any write outside it.
  std::vector<uint8_t>& memory = stagingMemory();
  std::fill(memory.begin() + Grid::kGridBufferSizeInBytes, memory.end(), uint8_t(0xA5));
  Grid::fillStagingBuffer(memory.data());
  for (size_t i = Grid::kGridBufferSizeInBytes; i < memory.size(); ++i)
    if (memory[i] != 0xA5u)
      std::abort();
  const size_t probes = Grid::Internal::g_ProbeRefs.size();
  if (!Grid::save("fuzz_output.irradiance_grid.json") || !Grid::load("fuzz_output.irradiance_grid.json") ||
      Grid::Internal::g_ProbeRefs.size() != probes)
    std::abort();
  return 0;
}
