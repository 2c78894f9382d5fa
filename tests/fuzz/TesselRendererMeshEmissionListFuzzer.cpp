// libFuzzer target: a mesh emission list must be read or refused without reading a value as
// what it is not; every entry read names a mesh whose text the name table holds (unless the
// table had to start over) and hashes back to the entry.
#include "TesselParticleSystem.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesManager.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  static const bool s_Started = [] {
    Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError + 1u);
    Tessel::Renderer::Foundation::NameTable::init();
    return true;
  }();
  (void)s_Started;
  Tessel::ParticleSystem::Internal::MeshEmissionList entries;
  Tessel::ParticleSystem::Internal::parseMeshEmissionList("fuzzed.json", reinterpret_cast<const char*>(p_Data), p_Size,
                                                          entries);
  // Every entry needs its quoted name in the input: more entries than quotes is a misread.
  size_t quotes = 0u;
  for (size_t i = 0u; i < p_Size; ++i)
    quotes += p_Data[i] == '"' ? 1u : 0u;
  if (entries.size() * 4u > quotes)
    abort();
  for (const Tessel::ParticleSystem::Internal::MeshEmissionListEntry& entry : entries)
  {
    if (entry.reserved != 0u || entry.loaded)
      abort();
    const auto text = Tessel::Renderer::Resources::Internal::nameText(entry.meshName);
    if (std::strcmp(text.c_str(), "<unknown_name>") != 0 &&
        Tessel::Renderer::Foundation::Name(text.c_str()).m_Hash != entry.meshName)
      abort();
  }
  return 0;
}
