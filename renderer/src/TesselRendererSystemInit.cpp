#include "TesselRendererSystem.h"

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererFoundationThreading.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemory.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererNetworking.h"
#include "TesselRendererRenderPassTypeRegistry.h"
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererRayTracer.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererScreenshotManager.h"
#include "TesselRendererScriptManager.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererStreamingHooks.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemInternal.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVegetationSystem.h"
#include "TesselRendererVideoCaptureManager.h"

namespace Tessel::Renderer::System
{
namespace Internal
{
Tasks::Scheduler g_SystemScheduler;

void startSystemScheduler(uint32_t p_WorkerThreadCount)
{
  // Also enters "System" in the name table for the start-up line.
  g_SystemScheduler.init(Tasks::SchedulerSettings::forInstance("System", p_WorkerThreadCount));
  ms_SystemScheduler = &g_SystemScheduler;
}

void openShaderCacheIndex()
{
  Resources::GpuProgram::loadShaderCacheIndex("media/shaders/vulkan/");
}

void applyFinalBuildSwitch()
{
  if (Settings::getFlags().finalBuild != 0u)
  {
    Logging::logMessage(Logging::kInfo, "Initializing as a *FINAL* build!");
    ms_ProfilingEnabled = false;
    ms_DeveloperReportsEnabled = false;
    ms_RemoteControlEnabled = false;
    return;
  }
  Logging::logMessage(Logging::kInfo, "Initializing as a *DEVELOPMENT* build!");
}
} // namespace Internal

namespace
{
bool systemValidationEnabled()
{
  return Settings::getFlags().validationEnabled != 0u;
}

// The render thread keeps hardware thread 0 to itself only on platforms where threads do not
// inherit the creator's pinning; elsewhere every later thread (driver threads included) would
// be confined to it. Its priority is raised where the process may do so.
void prepareRenderThread()
{
  Foundation::setCurrentThreadPriority(Foundation::ThreadPriority::kHighest);
}

void startSystemServices()
{
  Memory::GpuMemoryManagerVulkan::initialize();
  Internal::openShaderCacheIndex();
  StatesVulkan::initialize();
  CommandBufferManagerVulkan::initialize(Internal::g_SystemScheduler.getWorkerCount());
  UniformManager::init();
  BufferPoolManager::init();
  VegetationSystem::init();
  // Streamed images swapped in rebind the descriptor sets of the commands that use them.
  Resources::StreamingSystem::ms_ResourceAccess.refreshDescriptorSets = &Resources::refreshCommandDescriptorSet;
  Resources::StreamingSystem::init();
  Resources::StreamingHooks::install();
  RayTracer::init();
  if (ms_ProfilingEnabled)
    DebugMarkers::initProfiling();
  Statistics::init();
  if (ms_RemoteControlEnabled)
    Networking::init();
  ScreenshotManager::init();
  VideoCaptureManager::init();
  Rendering::IBL::init();
  // Screenshot and probe captures render whole frames of their own.
  ScreenshotManager::ms_RenderFrameFunction = &renderFrameThunk;
  Rendering::IBL::ms_RenderFrameFunction = &renderFrameThunk;
  ScriptManager::init();
  DebugMarkers::init(1024u);
}

// Every later step of the start works on the Vulkan device: without it the start ends here.
// What the steps before started (the schedulers' threads, SDL, the frame allocator) is stopped
// again, so that the caller can end the process with its line.
void stopAfterFailedVulkanStart()
{
  Resources::StaticMeshInstance::shutdownResourceType();
  SystemVulkan::destroy();
  Memory::shutdownFrameAllocator();
  Internal::stopSystemScheduler();
  Logging::popIndent();
}

double stlAllocatedMegabytes()
{
  Memory::TlsfAllocator* heap = Memory::ensureAllocator<Memory::STLAllocator>();
  return heap != nullptr ? double(heap->m_AllocatedBytes[0]) / 1048576.0 : 0.0;
}
} // namespace

void init(bool p_FinalBuild, uint32_t p_WorkerThreadCount)
{
  TESSELR_ASSERT(false == ms_Initialized && "System already initialized");
  if (systemValidationEnabled())
    setValidationContext("System Init.");
  prepareRenderThread();
  Settings::initWorkingDirectory();
  Settings::load(p_FinalBuild);
  // Pools of 0 slots would fail every creation: nothing starts without the counts.
  Foundation::String failure;
  if (!Resources::ResourceManager::loadResourcePoolConfig("default", &failure))
  {
    recordStartFailure(failure);
    return;
  }

  Logging::logMessage(Logging::kInfo, "Initializing (Revision: '%s')...", ms_Revision.c_str());
  Logging::pushIndent();
  Internal::applyFinalBuildSwitch();
  Foundation::NameTable::readFromJson((Settings::ms_WorkingDirectory + "media/names_table.json").c_str());
  Internal::startSystemScheduler(p_WorkerThreadCount);
  if (Memory::Internal::g_FrameAllocatorMemory == nullptr)
    Memory::initFrameAllocator();

  registerResourceTypes();
  if (!SystemVulkan::initialize())
  {
    stopAfterFailedVulkanStart();
    return;
  }
  registerRenderPassTypes();
  Memory::registerAllocators();
  startSystemServices();

  Logging::logMessage(Logging::kInfo, "Total allocated STL memory after system init.: %.2f MB", stlAllocatedMegabytes());
  ms_Initialized = true;
  if (systemValidationEnabled())
    setValidationContext("After System Init.");
  Logging::popIndent();
}
} // namespace Tessel::Renderer::System
