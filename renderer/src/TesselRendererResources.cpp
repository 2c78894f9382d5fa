/*
 * Sets up the resource model from a named pool configuration. The configuration is loaded first
 * because type registration reads the pool sizes from it; if loading fails, the function returns
 * false before any registry is cleared.
 */
#include "TesselRendererResources.h"

#include "TesselRendererRenderPassTypeRegistry.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourcesManager.h"

namespace Tessel::Renderer::Resources
{
bool initializeResourceModel(const char* p_PoolConfigName)
{
  if (!ResourceManager::loadResourcePoolConfig(p_PoolConfigName))
    return false;
  // A fresh model: what an earlier set-up registered is forgotten.
  ResourceManager::ms_ResourceTypeRegistry.clear();
  ResourceManager::ms_DestroyCallbacks.clear();
  ResourceManager::ms_CreatedCallbacks.clear();
  ResourceManager::ms_ResourceTypeEntries.clear();
  System::ms_RenderPassTypeRegistry.clear();
  System::registerResourceTypes();
  System::registerRenderPassTypes();
  return true;
}
} // namespace Tessel::Renderer::Resources
