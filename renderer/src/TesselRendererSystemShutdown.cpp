#include "TesselRendererSystem.h"

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererDrawCommandDispatcher.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererGpuProfilerScopes.h"
#include "TesselRendererImGuiContext.h"
#include "TesselRendererIrradianceGridManager.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererRayTracer.h"
#include "TesselRendererLogging.h"
#include "TesselRendererLoggingInternal.h"
#include "TesselRendererNetworking.h"
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererScreenshotManager.h"
#include "TesselRendererScriptManager.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystemInternal.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVideoCaptureManager.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

namespace Tessel::Renderer::System
{
namespace
{
// Types registered without internal resources (cameras, lights, ...) have nothing to undo; a
// type that creates them, or a type nobody registered, must have the destroy function.
bool needsDestroyInternal(const ResourceTypeRegistryEntry& p_Entry)
{
  return p_Entry.createInternalResourcesFunction != nullptr || p_Entry.resourceTypeId == kUnfilledTypeId;
}
} // namespace

namespace Internal
{
void stopSystemScheduler()
{
  if (ms_SystemScheduler == &g_SystemScheduler)
    ms_SystemScheduler = nullptr;
  // Wakes the sleeping workers, joins them and closes the semaphore; nothing when not running.
  g_SystemScheduler.shutdown();
}

void destroyPendingResources()
{
  for (size_t typeIndex = ms_PendingDestroyRefs.size(); typeIndex > 0u; --typeIndex)
  {
    const size_t i = typeIndex - 1u;
    std::lock_guard<std::recursive_mutex> lock(ms_ResourceTypeMutexes[i]);
    const ResourceTypeRegistryEntry entry =
        i < ms_ResourceTypeRegistry.size() ? ms_ResourceTypeRegistry[i] : ResourceTypeRegistryEntry();
    RefList& destroyList = ms_PendingDestroyRefs[i];
    if (!destroyList.empty())
    {
      // Destroy functions may queue further resources of this type: they wait for the next pass.
      RefList batch;
      batch.swap(destroyList);
      if (needsDestroyInternal(entry))
      {
        TESSELR_ASSERT(ms_ResourceTypeRegistry[i].destroyInternalResourcesFunction);
      }
      if (entry.destroyInternalResourcesFunction != nullptr)
        entry.destroyInternalResourcesFunction(batch);
      TESSELR_ASSERT(ms_ResourceTypeRegistry[i].destroyResourceFunction);
      if (entry.destroyResourceFunction != nullptr)
      {
        for (const Resources::Ref ref : batch)
          entry.destroyResourceFunction(ref);
      }
    }
    if (i < ms_PendingRecreateRefs.size() && !ms_PendingRecreateRefs[i].empty())
    {
      if (needsDestroyInternal(entry))
      {
        TESSELR_ASSERT(ms_ResourceTypeRegistry[i].destroyInternalResourcesFunction);
      }
      if (entry.destroyInternalResourcesFunction != nullptr)
        entry.destroyInternalResourcesFunction(ms_PendingRecreateRefs[i]);
    }
  }
}
} // namespace Internal

namespace
{
bool anyDestroyPendingAtShutdown()
{
  for (size_t i = 0u; i < ms_PendingDestroyRefs.size(); ++i)
  {
    std::lock_guard<std::recursive_mutex> lock(ms_ResourceTypeMutexes[i]);
    if (!ms_PendingDestroyRefs[i].empty())
      return true;
  }
  return false;
}

void queueStaticResources()
{
  for (const Resources::Ref ref : ms_StaticResources)
    queueDestruction(ref);
  ms_StaticResources.clear();
}

// What the renderer's services still hold once the configuration is gone: their threads, the
// directory watches and their GPU objects, so that nothing is left live or running.
void stopRemainingServices()
{
  VideoCaptureManager::shutdown();
  Networking::shutdown();
  IrradianceGridManager::shutdown();
  Resources::StreamingSystem::shutdown();
  DrawCommandDispatcher::destroyPrecompiledCommandBuffers();
  BufferPoolManager::destroy();
  const char* const watches[] = {"SettingsFile", "ConfigFiles", "GpuPrograms", "Scripts"};
  for (const char* watch : watches)
    Foundation::DirectoryWatcher::unwatchDirectory(Foundation::Name(watch));
}

// Destroys whatever the steps before queued, the built-in resources included; a destroy may
// queue further resources (a material its pipelines), so this runs until nothing is pending.
void destroyAllQueuedResources()
{
  SystemVulkan::waitForAllFrames();
  for (uint32_t round = 0u; round < 8u && anyDestroyPendingAtShutdown(); ++round)
    Internal::destroyPendingResources();
}

// The services keep buffers of their own (uniform memory, buffer pools, default data, staging)
// that no step destroys; they go before the device does.
void releaseServiceResources()
{
  const uint32_t released = releaseLiveResources();
  if (released != 0u)
    Logging::logMessage(Logging::kInfo, "Released %u resources still held by the renderer's services...", released);
}
} // namespace

void shutdown()
{
  if (!ms_Initialized)
    return;
  DebugMarkers::deinit();
  GpuProfilerScopes::uninstall();
  // The static buffers above are released on purpose and say so; what follows is torn down
  // quietly.
  LightClustering::shutdown();
  ms_ShutdownInProgress = true;
  ScriptManager::shutdown();
  Rendering::IBL::shutdown();
  ScreenshotManager::shutdown();
  RayTracer::shutdown();
  Rendering::IBL::ms_RenderFrameFunction = nullptr;
  ScreenshotManager::ms_RenderFrameFunction = nullptr;
  ms_ReloadConfigurationFunction = nullptr;
  Internal::destroyPendingResources();
  Resources::StaticMeshInstance::shutdownResourceType();
  Resources::Material::destroyMaterialPasses();
  unloadRendererConfig();
  Resources::GpuProgram::destroyConfigGpuPrograms();
  queueStaticResources();
  RenderPasses::Imgui::destroySharedResources();
  shutdownImGuiContext();
  Resources::ComputeCommand::releaseCachedPipelines();
  UniformManager::shutdown();
  stopRemainingServices();
  destroyAllQueuedResources();
  releaseServiceResources();
  Resources::ResourceManager::reportActiveResources(512u);
  SystemVulkan::shutdown();
  Statistics::shutdown();
  SystemVulkan::destroy();
  if (Logging::Internal::g_Initialized.load())
    Logging::shutdown();
  Memory::shutdownFrameAllocator();
  Internal::stopSystemScheduler();
  ms_ShutdownInProgress = false;
}
} // namespace Tessel::Renderer::System
