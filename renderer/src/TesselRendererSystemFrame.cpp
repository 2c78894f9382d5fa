#include "TesselRendererSystemFrame.h"

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererIrradianceGridManager.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererNetworking.h"
#include "TesselRendererParticleSystemFrame.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererScriptManager.h"
#include "TesselRendererSettings.h"
#include "TesselRendererShaderDebugPrint.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemAssetHacks.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFramePacing.h"
#include "TesselRendererSystemPreparation.h"
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererSystemViews.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererProfilingReportManager.h"
#include "TesselRendererVideoCaptureManager.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <glm/vec2.hpp>
#include <imgui.h>

#include <algorithm>
#include <mutex>

namespace Tessel::Renderer::System
{
uint32_t ms_FrameCounter = 0u;
float ms_TimeScale = 1.0f;
float ms_ScaledTime = 0.0f;
bool ms_ScenePreparationEnabled = true;
bool ms_IsFirstFrame = true;
Foundation::Vector<PendingBufferCopy> ms_PendingBufferCopies;
Foundation::Vector<TaskEntry> ms_ImmediateTasks;

namespace FrameInternal
{
constexpr uint32_t kRendererProfileColor = 0x80ff00ffu;

bool isValidationEnabled()
{
  return (Settings::getFlags() & Settings::kValidationEnabled) != 0u;
}

// A call site's GPU timing entry, taken on first use and again when the statistics were
// restarted since (their entries are gone then).
uint16_t ensureGpuTiming(uint16_t& p_Index, const char* p_Name)
{
  if (Statistics::ms_VulkanTimestampQueryPool == VK_NULL_HANDLE)
    return Statistics::kInvalidGpuTiming;
  const bool stale = p_Index == Statistics::kInvalidGpuTiming || p_Index >= Statistics::ms_GpuTimingEntries.size() ||
                     Statistics::ms_GpuTimingEntries[p_Index].allocated == 0u ||
                     Statistics::ms_GpuTimingEntries[p_Index].nameHash != Foundation::Name(p_Name).m_Hash;
  if (stale)
    p_Index = Statistics::allocateGpuTiming(Foundation::Name(p_Name));
  return p_Index;
}

// Keeps the first occurrence of each Ref, in order.
void keepFirstOccurrences(RefList& p_Refs)
{
  if (p_Refs.size() < 2u)
    return;
  Foundation::HashSet<uint64_t> seen;
  seen.reserve(p_Refs.size());
  size_t kept = 0u;
  for (const Resources::Ref ref : p_Refs)
    if (seen.insert(ref._raw).second)
      p_Refs[kept++] = ref;
  p_Refs.resize(kept);
}
} // namespace FrameInternal
using FrameInternal::kRendererProfileColor;

void beginFrame()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Begin Frame", kRendererProfileColor);
  static const Foundation::Name kTimingName("Begin Frame");
  Statistics::ScopedCpuTiming timing(kTimingName);

  SystemVulkan::waitForFrame();
  DebugMarkers::reset(ms_CurrentPrimaryCommandBufferIndex);
  if (FrameInternal::isValidationEnabled())
    setValidationContext("After Begin Frame");
}

void endFrame()
{
  TESSELR_PROFILE_SCOPE("Renderer", "End Frame", kRendererProfileColor);
  static const Foundation::Name kTimingName("End Frame");
  Statistics::ScopedCpuTiming timing(kTimingName);

  SystemVulkan::submitAndPresent();
  if (FrameInternal::isValidationEnabled())
    setValidationContext("After End Frame");
}

void getRenderSizeExtent(VkExtent2D& p_Extent, uint8_t p_SizeClass)
{
  glm::uvec2 size(0u);
  computeRenderSize(size, p_SizeClass);
  p_Extent = {size.x, size.y};
}

void recordPendingBufferCopies(uint16_t p_CommandBufferIndex)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Transfer Staging Buffers", kRendererProfileColor);
  const VkCommandBuffer commandBuffer = CommandBufferManagerVulkan::getCommandBuffer(p_CommandBufferIndex);
  TESSELR_ASSERT(commandBuffer != VK_NULL_HANDLE || ms_PendingBufferCopies.empty());
  using Resources::Buffer;
  for (const PendingBufferCopy& copy : ms_PendingBufferCopies)
  {
    const uint32_t sourceSize = Buffer::lookup(Buffer::ms_Data.descSizeInBytes, copy.sourceBufferRef);
    const uint32_t destinationSize = Buffer::lookup(Buffer::ms_Data.descSizeInBytes, copy.destinationBufferRef);
    TESSELR_ASSERT(sourceSize == destinationSize);
    // A copy past the end of either buffer would write or read foreign GPU memory: refused.
    if (sourceSize != destinationSize || sourceSize == 0u || commandBuffer == VK_NULL_HANDLE)
      continue;
    const VkBuffer source = Buffer::lookup(Buffer::ms_Data.vkBuffer, copy.sourceBufferRef);
    const VkBuffer destination = Buffer::lookup(Buffer::ms_Data.vkBuffer, copy.destinationBufferRef);
    if (source == VK_NULL_HANDLE || destination == VK_NULL_HANDLE)
      continue;
    const VkBufferCopy region = {0u, 0u, sourceSize};
    vkCmdCopyBuffer(commandBuffer, source, destination, 1u, &region);
  }
  ms_PendingBufferCopies.clear();
}

void recordInitialImageLayouts(uint16_t p_CommandBufferIndex)
{
  if (ms_InitialImageLayouts.empty())
    return;
  const VkCommandBuffer commandBuffer = CommandBufferManagerVulkan::getCommandBuffer(p_CommandBufferIndex);
  TESSELR_ASSERT(commandBuffer != VK_NULL_HANDLE);
  if (commandBuffer != VK_NULL_HANDLE)
    for (const InitialImageLayout& transition : ms_InitialImageLayouts)
    {
      if (transition.sourceLayout == uint8_t(MemoryBarrierImageLayout::kUndefined))
        recordClearedInitialLayout(commandBuffer, transition.imageRef, transition.targetLayout);
      else
        insertImageMemoryBarrier(commandBuffer, transition.imageRef, transition.sourceLayout, transition.targetLayout);
    }
  ms_InitialImageLayouts.clear();
}

void runImmediateTasks(float p_DeltaTime)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Immediate Tasks", kRendererProfileColor);
  DebugMarkers::MarkerScope marker("Immediate Tasks");
  // Indexed: a task may register another one, which runs from the next frame on.
  const size_t taskCount = ms_ImmediateTasks.size();
  if (taskCount == 0u)
    return;
  // One GPU timing entry shared by every immediate task. It spans all of them: a timestamp
  // query may be written only once between two resets, so it cannot bracket each task.
  static uint16_t s_GpuTimingIndex = Statistics::kInvalidGpuTiming;
  Statistics::GpuTimingScope gpuTiming(ms_CurrentPrimaryCommandBufferIndex,
                                       FrameInternal::ensureGpuTiming(s_GpuTimingIndex, "Immediate Tasks"));
  for (size_t i = 0u; i < taskCount; ++i)
  {
    const TaskEntry task = ms_ImmediateTasks[i];
    const Foundation::String label = "Immediate Task: " + Foundation::String(Foundation::Name(task.name).c_str());
    Statistics::ScopedCpuTiming timing(Foundation::Name(label.c_str()));
    if (task.function != nullptr)
      task.function(p_DeltaTime, 0u);
  }
}

void processDeferredResourceDestruction()
{
  // Swapped with each destroy list in turn: what a destroy function releases of its own type
  // waits for the next frame instead of changing the batch being walked.
  static RefList s_Batch;
  const size_t typeCount = std::min<size_t>(ms_ResourceTypeRegistry.size(), Resources::ResourceType::kCount);
  for (size_t typeIndex = typeCount; typeIndex > 0u; --typeIndex)
  {
    const size_t i = typeIndex - 1u;
    std::lock_guard<std::recursive_mutex> lock(ms_ResourceTypeMutexes[i]);
    const ResourceTypeRegistryEntry entry = ms_ResourceTypeRegistry[i];
    if (i < ms_PendingDestroyRefs.size() && !ms_PendingDestroyRefs[i].empty())
    {
      s_Batch.swap(ms_PendingDestroyRefs[i]);
      // Destroying a slot twice would free whatever took it over in between.
      FrameInternal::keepFirstOccurrences(s_Batch);
      // Types without GPU objects have nothing to undo before their slots go.
      if (entry.destroyInternalResourcesFunction != nullptr)
        entry.destroyInternalResourcesFunction(s_Batch);
      TESSELR_ASSERT(ms_ResourceTypeRegistry[i].destroyResourceFunction);
      if (entry.destroyResourceFunction != nullptr)
        for (const Resources::Ref ref : s_Batch)
          entry.destroyResourceFunction(ref);
      s_Batch.clear();
    }
    if (i < ms_PendingRecreateRefs.size() && !ms_PendingRecreateRefs[i].empty())
    {
      // The list stays: the creation pass builds the same resources again.
      TESSELR_ASSERT(ms_ResourceTypeRegistry[i].destroyInternalResourcesFunction);
      if (entry.destroyInternalResourcesFunction != nullptr)
        entry.destroyInternalResourcesFunction(ms_PendingRecreateRefs[i]);
    }
  }
}

void processDeferredResourceCreation()
{
  // Swapped out like the destroy lists: what a create function queues waits for the next frame.
  static RefList s_Batch;
  const size_t typeCount = std::min<size_t>(ms_ResourceTypeRegistry.size(), Resources::ResourceType::kCount);
  for (size_t i = 0u; i < typeCount; ++i)
  {
    std::lock_guard<std::recursive_mutex> lock(ms_ResourceTypeMutexes[i]);
    const ResourceTypeRegistryEntry entry = ms_ResourceTypeRegistry[i];
    RefList* const lists[] = {i < ms_PendingCreateRefs.size() ? &ms_PendingCreateRefs[i] : nullptr,
                              i < ms_PendingRecreateRefs.size() ? &ms_PendingRecreateRefs[i] : nullptr};
    for (RefList* list : lists)
    {
      if (list == nullptr || list->empty())
        continue;
      s_Batch.swap(*list);
      TESSELR_ASSERT(ms_ResourceTypeRegistry[i].createInternalResourcesFunction);
      if (entry.createInternalResourcesFunction != nullptr)
        entry.createInternalResourcesFunction(s_Batch);
      s_Batch.clear();
    }
  }
}

void processDeferredResources()
{
  processDeferredResourceDestruction();
  processDeferredResourceCreation();
  // What the frame's creates were refused is counted by now, the internal resources included.
  Resources::reportPoolRefusals();
}

void advanceFrameState(float p_DeltaTime)
{
  ms_FrameCounter += 1u;
  ms_FrameBufferIndex = ms_FrameCounter & 1u;
  ms_ScaledTime += p_DeltaTime * ms_TimeScale;
  Memory::Internal::g_FrameAllocator.reset();
}

void prepareSceneResources()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Prepare Resources", kRendererProfileColor);
  static const Foundation::Name kTimingName("Prepare Resources");
  Statistics::ScopedCpuTiming timing(kTimingName);
  using namespace Resources;
  if (ms_ScenePreparationEnabled)
  {
    queueResourcePreparation(&prepareCameraFrustums, Camera::ms_ActiveRefs);
    queueResourcePreparation(&prepareLights, Light::ms_ActiveRefs);
    queueResourcePreparation(&prepareDecals, Decal::ms_ActiveRefs);
    queueResourcePreparation(&prepareFogVolumes, FogVolume::ms_ActiveRefs);
    queueResourcePreparation(&prepareIrradianceProbes, IrradianceProbe::ms_ActiveRefs);
    queueResourcePreparation(&prepareSpecularProbes, SpecularProbe::ms_ActiveRefs);
    runResourcePreparation();
  }
  // The camera and light frustums written above are completed here.
  queueResourcePreparation(&prepareFrustumMatrices, Frustum::ms_ActiveRefs);
  runResourcePreparation();
}

void updateMeshInstanceTransforms()
{
  using Resources::MeshInstance;
  MeshInstance::updateTransforms(MeshInstance::ms_TransformDirtyRefs.data(), MeshInstance::ms_TransformDirtyRefs.size());
  MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
}

void cullMeshInstances()
{
  using Resources::MeshInstance;
  using Resources::StaticMeshInstance;
  // One pass over every view of the frame: bit i of an instance's mask answers view i, and the
  // camera views come first.
  MeshInstance::checkRenderDistances(ms_CameraFrustums);
  MeshInstance::cullAgainstFrustums(ms_FrameFrustums, ms_CullingCameraOverrideRef);
  MeshInstance::updateDistances();
  StaticMeshInstance::setMainFrustumRefs(ms_CameraFrustums);
  StaticMeshInstance::updateDistances();
}

namespace FrameInternal
{
void runFrameStartServices(float p_DeltaTime)
{
  Rendering::DynamicResolution::update();
  applyAssetHacks(p_DeltaTime);
  Resources::StreamingSystem::update(p_DeltaTime);
  ScriptManager::executeScripts(p_DeltaTime);
}

void recordUploads(float p_DeltaTime)
{
  Resources::StaticMeshInstance::updateInstancingBuffers();
  VideoCaptureManager::readBack(p_DeltaTime);
  Resources::Material::uploadPendingMaterialData();
  ::Tessel::ParticleSystem::uploadEmitterData();
}

void prepareLightingResources()
{
  if (!ms_ScenePreparationEnabled)
    return;
  // The particle culling is not part of the lighting timing.
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Prepare Lighting Resources", kRendererProfileColor);
    static const Foundation::Name kTimingName("Prepare Lighting Resources");
    Statistics::ScopedCpuTiming timing(kTimingName);
    LightClustering::cullLightingResources();
    LightClustering::prepareVisibleLightResources();
    assignShadowViews(ms_FrameCounter);
  }
  ::Tessel::ParticleSystem::cullInstances(ms_FrameFrustums);
}

void runTransformsAndCulling()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Transforms and Culling", kRendererProfileColor);
  static const Foundation::Name kTimingName("Transforms and Culling");
  Statistics::ScopedCpuTiming timing(kTimingName);
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Update Frustum Sets (Main)", kRendererProfileColor);
    updateFrustumSetsMain(ms_FrameCounter);
  }
  updateMeshInstanceTransforms();
  prepareSceneResources();
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Update Frustum Sets (PSSM)", kRendererProfileColor);
    updateFrustumSetsPssm();
  }
  IrradianceGridManager::updateBuffer();
  prepareLightingResources();
  cullMeshInstances();
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Update Per View And Per Frame UBOs", kRendererProfileColor);
    updatePerViewUniforms();
  }
}

void runFrameEndServices()
{
  UniformManager::updateUniformBufferBindings();
  waitForTargetFrameRate();
  printDebugBuffer();
  Networking::update();
  Foundation::DirectoryWatcher::update();
  Memory::GpuMemoryManagerVulkan::updateStatistics();
  BufferPoolManager::updateStatistics();
  Statistics::update();
}

// Steps 4 to 22 of a frame: everything recorded between the frame's begin and end.
void recordFrame(float p_DeltaTime)
{
  const uint16_t commandBufferIndex = ms_CurrentPrimaryCommandBufferIndex;
  TESSELR_PROFILE_SCOPE("Renderer", "Render Frame", kRendererProfileColor);
  static const Foundation::Name kTimingName("Render Frame");
  Statistics::ScopedCpuTiming timing(kTimingName);
  DebugMarkers::MarkerScope marker("Render Frame");
  static uint16_t s_GpuTimingIndex = Statistics::kInvalidGpuTiming;
  // The dynamic resolution steers by the scene's frames: a probe capture's face is not one.
  const bool sceneFrame = !Rendering::DynamicResolution::inCaptureFrames();
  Statistics::GpuTimingScope gpuTiming(commandBufferIndex,
                                       sceneFrame ? ensureGpuTiming(s_GpuTimingIndex, "Render Frame") : Statistics::kInvalidGpuTiming);

  recordInitialImageLayouts(commandBufferIndex);
  recordUploads(p_DeltaTime);
  recordPendingBufferCopies(commandBufferIndex);
  runTransformsAndCulling();

  drawDebugUI(p_DeltaTime);
  RenderPasses::Imgui::evictImageCache();
  runImmediateTasks(p_DeltaTime);
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Execute Render Steps", kRendererProfileColor);
    executeRenderSteps(p_DeltaTime);
  }
  // A configuration without an "Imgui" pass never renders the debug UI's ImGui frame; it must
  // still end, or the next frame's begin fails. Ending an already rendered frame does nothing.
  if (ImGui::GetCurrentContext() != nullptr)
    ImGui::EndFrame();
  VideoCaptureManager::captureFrame();
  if (ms_ScenePreparationEnabled)
    ::Tessel::ParticleSystem::updateParticleLights();
}
} // namespace FrameInternal

void renderFrame(float p_DeltaTime, float p_TimeScale)
{
  ms_TimeScale = p_TimeScale;
  FrameInternal::runFrameStartServices(p_DeltaTime);

  beginFrame();
  Statistics::readGpuTimestampResults();
  Statistics::resetGpuTimestampQueries();
  FrameInternal::recordFrame(p_DeltaTime);
  endFrame();

  processDeferredResources();
  advanceFrameState(p_DeltaTime);
  FrameInternal::runFrameEndServices();
  ms_IsFirstFrame = false;
  // After submission, so that the capture's extra frames nest outside this frame's recording.
  ProfilingReportManager::sampleFrameTime();
}

void renderFrameThunk(float p_DeltaTime, float p_TimeScale)
{
  renderFrame(p_DeltaTime, p_TimeScale);
}
} // namespace Tessel::Renderer::System
