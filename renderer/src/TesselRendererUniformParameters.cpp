/*
 * Turns the compile-time layout table into a run-time map from a name's hash to an encoded offset
 * and size, and answers lookups by name from that map. Registration has to come first, because the
 * lookups only read the map and know nothing of the table.
 */
#include "TesselRendererUniformManager.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererUniformParameterLayout.h"

namespace Tessel::Renderer
{
const UniformParameterDescription* UniformManager::getUniformParameterDescriptions(uint32_t& p_Count)
{
  p_Count = uint32_t(sizeof(UniformLayout::kUniformParameters) / sizeof(UniformLayout::kUniformParameters[0]));
  return UniformLayout::kUniformParameters;
}

void UniformManager::registerUniformParameters()
{
  for (const UniformParameterDescription& parameter : UniformLayout::kUniformParameters)
    ms_UniformParameters[Foundation::Name(parameter.name).m_Hash] = makeUniformDataReference(parameter.offset, parameter.size);
  System::ms_ReloadFinishedCallbacks.push_back(&UniformManager::onConfigurationReloaded);
}

// An unregistered name quietly gives 0 here, while getUniformParameterData asserts and then
// returns null for it.
uint32_t UniformManager::findUniformParameter(const char* p_Name)
{
  const auto it = ms_UniformParameters.find(Foundation::Name(p_Name).m_Hash);
  return it != ms_UniformParameters.end() ? it->second : 0u;
}

uint8_t* UniformManager::getUniformParameterData(const char* p_Name)
{
  const auto it = ms_UniformParameters.find(Foundation::hashName(p_Name));
  TESSELR_ASSERT(it != ms_UniformParameters.end() && "Unknown uniform parameter");
  return it != ms_UniformParameters.end() ? ms_UniformParameterData + getUniformDataOffset(it->second) : nullptr;
}
} // namespace Tessel::Renderer
