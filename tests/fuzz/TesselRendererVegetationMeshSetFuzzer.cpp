// libFuzzer target: the vegetation mesh-set reader. Every entry comes from one element of the
// "meshes" array, holds only the values its fields can take, and names meshes and events whose
// texts the name table holds and hash back to the entry (unless the table had to start over).
#include "TesselRendererFuzzNames.h"
#include "TesselRendererVegetationFiles.h"

#include <cstdlib>

using Tessel::Fuzzing::checkName;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Tessel::Fuzzing::initNameChecks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  const auto entries =
      Tessel::Renderer::VegetationSystem::parseMeshSet(reinterpret_cast<const char*>(p_Data), p_Size, "fuzzed.json");
  // Each entry is an element of an array: it takes at least one byte of the input.
  if (entries.size() > p_Size)
    std::abort();
  for (const Tessel::Renderer::VegetationSystem::MeshSetEntry& entry : entries)
  {
    if ((entry.skinningFlags != 0u && entry.skinningFlags != 4u) || entry.simulated > 1u || entry.meshLoaded != 0u)
      std::abort();
    checkName(entry.meshName);
    checkName(entry.cutMeshName);
    checkName(entry.cutEventName);
    checkName(entry.forceEventName);
  }
  return 0;
}
