// The particle work that runs renderer frames of its own, off screen: prewarming new effects and
// destroying every particle instance at once.
#include "TesselParticleSystemFrameUpdate.h"

#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemMeshEmissionEntry.h"
#include "TesselParticleSystemPasses.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"

#include <cmath>

namespace Tessel::ParticleSystem
{
namespace
{
constexpr uint16_t kPrewarmFlag = 0x0200u;
constexpr float kPrewarmStep = 0.016f;
// Prewarming simulates for no view.
constexpr uint8_t kPrewarmView = 0xFFu;

// Brackets GPU work in a renderer frame of its own: nothing is presented, and the frame counts
// as one of the renderer's frames afterwards.
struct OffscreenFrame
{
  OffscreenFrame()
  {
    Tessel::Renderer::System::ms_RenderToWindows = false;
    Tessel::Renderer::System::beginFrame();
  }
  ~OffscreenFrame()
  {
    Tessel::Renderer::System::endFrame();
    ++Tessel::Renderer::System::ms_FrameCounter;
    Tessel::Renderer::System::ms_FrameBufferIndex = Tessel::Renderer::System::ms_FrameCounter & 1u;
    Tessel::Renderer::UniformManager::updateUniformBufferBindings();
    Tessel::Renderer::System::ms_RenderToWindows = true;
  }
  OffscreenFrame(const OffscreenFrame&) = delete;
  OffscreenFrame& operator=(const OffscreenFrame&) = delete;
};

bool stillPrewarming(CommandRef p_Instance)
{
  const EmitterInstanceData& data = EmitterInstance::ms_Data;
  const uint32_t id = p_Instance.d.id;
  if ((data.stateFlags[id] & kPrewarmFlag) == 0u || !Emitter::Pool::isAlive(data.emitterRef[id]))
    return false;
  const float prewarmingTime = Emitter::getPrewarmingTime(data.emitterRef[id]);
  return prewarmingTime > 0.0f && prewarmingTime > data.age[id];
}

bool stillEmitting(uint32_t p_Id)
{
  const EmitterInstanceData& data = EmitterInstance::ms_Data;
  const float duration = data.emissionDuration[p_Id];
  return (data.stateFlags[p_Id] & EmitterInstanceFlags::Emitting) != 0u &&
         !(duration >= 0.0f && data.emissionTime[p_Id] >= duration);
}

// The simulation samples the G-buffer: outside the frame's steps its images are put in the
// shader-read layout first, and given back afterwards in the layouts a frame starts with.
void transitionGBufferImages(bool p_ForSimulation)
{
  using Layout = Tessel::Renderer::MemoryBarrierImageLayout;
  const VkCommandBuffer commandBuffer =
      Tessel::Renderer::CommandBufferManagerVulkan::getCommandBuffer(Tessel::Renderer::System::ms_CurrentPrimaryCommandBufferIndex);
  TESSELR_ASSERT(commandBuffer != nullptr);
  if (commandBuffer == VK_NULL_HANDLE)
    return;
  const CommandRef images[3] = {ms_GBufferDepthImage, ms_GBufferNormalsImage, ms_GBufferMotionVectorsImage};
  for (uint32_t i = 0u; i < 3u; ++i)
  {
    if (!images[i].isValid())
      continue;
    const Layout frameLayout = i == 0u ? Layout::kDepthStencilAttachment : Layout::kColorAttachment;
    Tessel::Renderer::System::insertImageMemoryBarrier(commandBuffer, images[i],
                                                        uint8_t(p_ForSimulation ? Layout::kUndefined : Layout::kShaderReadOnly),
                                                        uint8_t(p_ForSimulation ? Layout::kShaderReadOnly : frameLayout));
  }
}
} // namespace

uint32_t prewarm()
{
  TESSELR_PROFILE_SCOPE("Particle System", "Prewarming", 0x80FF00FFu);
  if (!ms_Initialized)
    return 0u;
  CommandRefList candidates;
  if ((Internal::ms_EnabledFeatures & ParticleSystemFeature::Prewarming) != 0u)
    for (const CommandRef emitterInstance : EmitterInstance::ms_ActiveRefs)
    {
      TESSELR_ASSERT(emitterInstance.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emitterInstance));
      if (EmitterInstance::isAlive(emitterInstance) && stillPrewarming(emitterInstance))
        candidates.push_back(emitterInstance);
    }
  for (uint32_t clock = 0u; clock < 2u; ++clock)
  {
    ms_ParticleTimeState.timeScale[clock] = 1.0f;
    ms_ParticleTimeState.stepRatio[clock] = 1.0f;
    ms_ParticleTimeState.averageStepLength[clock] = kPrewarmStep;
    ms_ParticleTimeState.stepLength[clock] = kPrewarmStep;
  }
  uint32_t steps = 0u;
  while (!candidates.empty())
  {
    // A prewarming time of hours would hold the caller for as many frames: the rest is skipped.
    if (float(steps) * kPrewarmStep >= Internal::kMaxPrewarmingSeconds)
    {
      Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning,
                                            "Particle prewarming stopped after %.1f s of simulated time: %u emitter "
                                            "instances start with less than their prewarming time",
                                            double(Internal::kMaxPrewarmingSeconds), uint32_t(candidates.size()));
      break;
    }
    // A step's four lists are scratch of the Frame Allocator, given back when the step ends: a
    // long prewarm runs hundreds of steps, none of which touches the heap. No list outgrows the
    // candidates, so each takes that many Refs at once.
    const Tessel::Renderer::Memory::FrameScope stepScope;
    EmitterInstance::tickInstances(candidates, 1u);
    const size_t capacity = candidates.size();
    auto* storage = static_cast<CommandRef*>(
        Tessel::Renderer::Memory::frameAllocate(uint32_t(4u * capacity * sizeof(CommandRef)), uint32_t(alignof(CommandRef))));
    // The allocator has said why; without lists there is no step to run.
    if (storage == nullptr)
      break;
    CommandRef* const prewarming = storage;
    CommandRef* const emitting = storage + capacity;
    CommandRef* const simulated = storage + 2u * capacity;
    CommandRef* const moveToMesh = storage + 3u * capacity;
    size_t prewarmingCount = 0u;
    size_t emittingCount = 0u;
    size_t simulatedCount = 0u;
    size_t moveToMeshCount = 0u;
    for (size_t index = 0u; index < candidates.size();)
    {
      const CommandRef candidate = candidates[index];
      if (!EmitterInstance::isAlive(candidate) || !stillPrewarming(candidate))
      {
        candidates[index] = candidates.back();
        candidates.pop_back();
        continue;
      }
      const uint32_t id = candidate.d.id;
      const uint16_t flags = EmitterInstance::ms_Data.stateFlags[id];
      const float emissionTime = EmitterInstance::ms_Data.emissionTime[id];
      prewarming[prewarmingCount++] = candidate;
      if (stillEmitting(id))
        emitting[emittingCount++] = candidate;
      if ((flags & EmitterInstanceFlags::Simulating) != 0u && emissionTime > 0.0f)
        simulated[simulatedCount++] = candidate;
      if ((flags & EmitterInstanceFlags::MoveToMesh) != 0u && emissionTime > 0.0f)
        moveToMesh[moveToMeshCount++] = candidate;
      ++index;
    }
    if (candidates.empty())
      break;
    Tessel::Renderer::System::ms_RenderToWindows = false;
    EmitterInstance::updateInstanceTransforms(CommandRefSpan(prewarming, prewarmingCount));
    {
      const OffscreenFrame frame;
      transitionGBufferImages(true);
      Internal::simulateEmitters(CommandRefSpan(emitting, emittingCount), CommandRefSpan(simulated, simulatedCount),
                                 CommandRefSpan(moveToMesh, moveToMeshCount), 1u, kPrewarmView);
      transitionGBufferImages(false);
    }
    ++steps;
  }
  return steps;
}

void destroyAllInstances()
{
  if (!ms_Initialized)
    return;
  const CommandRefList emitters(EmitterInstance::ms_ActiveRefs.begin(), EmitterInstance::ms_ActiveRefs.end());
  CommandRefList forceFields(ForceFieldInstance::ms_ActiveRefs.begin(), ForceFieldInstance::ms_ActiveRefs.end());
  ForceFieldInstance::destroyInternalResources(forceFields);
  for (const CommandRef field : forceFields)
    ForceFieldInstance::destroyResource(field);
  CommandRefList vectorFields(VectorFieldInstance::ms_ActiveRefs.begin(), VectorFieldInstance::ms_ActiveRefs.end());
  VectorFieldInstance::destroyInternalResources(vectorFields);
  for (const CommandRef field : vectorFields)
    VectorFieldInstance::destroyResource(field);
  if (!emitters.empty())
  {
    {
      const OffscreenFrame frame;
      Internal::returnParticlesToPool(emitters);
      Internal::clearParticleIndexBuffer();
    }
    // The whole index space is free again: the ranges just given back are dropped with the rest.
    Internal::resetParticleIndexRanges();
  }
  Internal::flushComputeCommandsToRelease();
  Internal::destroyAllMeshEmissionEntries();
}
} // namespace Tessel::ParticleSystem
