// The particle system's share of every frame that is not a particle pass: the culling of the
// instances against the frame's frustums and the particle lights that the simulation wrote.
#include "TesselParticleSystem.h"
#include "TesselParticleSystemFrameUpdate.h"

#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMeshInstanceFrameData.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemViews.h"
#include "TesselRendererVulkanState.h"

#include <cstring>

namespace Tessel::ParticleSystem
{
namespace RR = Tessel::Renderer::Resources;
namespace Culling = Tessel::Renderer::Culling;

namespace
{
constexpr uint16_t kParticleCullingEnabled = 0x0800u;
constexpr uint16_t kParticleLightsEnabled = 0x0008u;

// The first 32 frustums fill the task set's plane blocks; more are reported and left out.
template <typename Pool>
void prepareTaskSet(Culling::CullingTaskSet<Pool>& p_TaskSet, const CommandRefList& p_FrustumRefs)
{
  p_TaskSet.m_FrustumPlanesCount = 0u;
  for (const CommandRef frustum : p_FrustumRefs)
  {
    if (p_TaskSet.m_FrustumPlanesCount >= Culling::kMaxFrustumCount)
    {
      Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning,
                                            "Only 32 frustums are supported for culling in a single frame: %u frustums "
                                            "given, the particle instances are culled against the first 32",
                                            uint32_t(p_FrustumRefs.size()));
      break;
    }
    p_TaskSet.m_FrustumPlanes[p_TaskSet.m_FrustumPlanesCount++] = Culling::makeFrustumPlaneBlock(RR::frustumPlanes(frustum));
  }
  p_TaskSet.m_SetSize = uint32_t(Pool::ms_ActiveRefs.size());
  p_TaskSet.m_MinRange = 0u;
  p_TaskSet.m_PartitionsPerThread = 4u;
}
} // namespace

void cullInstances(const CommandRefList& p_FrustumRefs)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Cull Particle Instances", 0x80ff00ff);
  if (p_FrustumRefs.empty() || EmitterInstance::ms_ActiveRefs.empty() || (Internal::ms_EnabledFeatures & kParticleCullingEnabled) == 0u)
    return;
  // The fields act only where a camera looks: they are culled against the camera frustums.
  const CommandRefList& mainFrustums = Tessel::Renderer::System::ms_CameraFrustums;
  prepareTaskSet(ms_EmitterInstanceCullingTaskSet, p_FrustumRefs);
  prepareTaskSet(ms_ForceFieldInstanceCullingTaskSet, mainFrustums);
  prepareTaskSet(ms_VectorFieldInstanceCullingTaskSet, mainFrustums);
  Tessel::Renderer::Tasks::UserTask* tasks[3] = {&ms_EmitterInstanceCullingTaskSet, &ms_ForceFieldInstanceCullingTaskSet,
                                                 &ms_VectorFieldInstanceCullingTaskSet};
  Tessel::Renderer::Tasks::Scheduler* scheduler = Tessel::Renderer::System::ms_SystemScheduler;
  if (scheduler == nullptr || !scheduler->isRunning())
  {
    for (Tessel::Renderer::Tasks::UserTask* task : tasks)
      if (task->m_SetSize > 0u)
        task->execute(uint64_t(task->m_SetSize) << 32u, 0u, 0u);
    return;
  }
  for (Tessel::Renderer::Tasks::UserTask* task : tasks)
    if (task->m_SetSize > 0u)
      scheduler->enqueueTask(*task);
  for (int i = 2; i >= 0; --i)
    if (tasks[i]->m_SetSize > 0u)
      scheduler->waitForTask(*tasks[i]);
}

namespace Internal
{
float halfToFloat(uint16_t p_Half)
{
  const uint32_t sign = uint32_t(p_Half & 0x8000u) << 16u;
  const uint32_t exponent = (p_Half >> 10u) & 0x1Fu;
  uint32_t mantissa = p_Half & 0x03FFu;
  uint32_t bits = 0u;
  if (exponent == 0x1Fu)
    bits = sign | 0x7F800000u | (mantissa << 13u);
  else if (exponent != 0u)
    bits = sign | ((exponent + 112u) << 23u) | (mantissa << 13u);
  else if (mantissa != 0u)
  {
    // A subnormal half is a normal single: shift the mantissa up to its leading one.
    uint32_t shifts = 0u;
    while ((mantissa & 0x0400u) == 0u)
    {
      mantissa <<= 1u;
      ++shifts;
    }
    bits = sign | ((113u - shifts) << 23u) | ((mantissa & 0x03FFu) << 13u);
  }
  else
    bits = sign;
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

void updateParticleLightRange(uint32_t p_LightCount, const uint8_t* p_LightRecords, uint32_t p_Begin, uint32_t p_End)
{
  TESSELR_PROFILE_SCOPE("Particle System", "updateParticleLights", 0x80FF00FFu);
  using RR::Light;
  for (uint32_t i = p_Begin; i < p_End && i < kParticleLightCount; ++i)
  {
    const CommandRef light = ms_ParticleLightRefs[i];
    // A light the pool could not give at the start is not written through.
    if (!light.isValid() || !Light::isAlive(light))
      continue;
    uint16_t halves[10];
    std::memcpy(halves, p_LightRecords + size_t(i) * kParticleLightRecordSize, sizeof(halves));
    SOA_RES(Light, descLightType, light) = 0u;
    SOA_RES(Light, descFlags, light) = 0u;
    SOA_RES(Light, descPosition, light) = glm::vec3(halfToFloat(halves[0]), halfToFloat(halves[1]), halfToFloat(halves[2]));
    SOA_RES(Light, descRange, light) = halfToFloat(halves[3]);
    SOA_RES(Light, descColor, light) = glm::vec3(halfToFloat(halves[4]), halfToFloat(halves[5]), halfToFloat(halves[6]));
    SOA_RES(Light, descIntensity, light) = i < p_LightCount ? halfToFloat(halves[7]) : 0.0f;
    SOA_RES(Light, descLightScalarA, light) = halfToFloat(halves[8]);
  }
}
} // namespace Internal

void updateParticleLights()
{
  TESSELR_PROFILE_SCOPE("Particle System", "Update Lights", 0x80ff00ff);
  // With nothing simulated in the last update the slot holds nothing new: the lights keep what
  // they have, lit or not, and the count is left for the next simulated frame.
  if (!ms_Initialized || ms_ParticleLightsBufferMemory == nullptr || (Internal::ms_EnabledFeatures & kParticleLightsEnabled) == 0u ||
      !ms_HasSimulatedEmitters)
    return;
  // The slot of this frame's parity was last written by the frame two back; its fence must have
  // signalled, or the GPU may still be writing it.
  const uint32_t slot = Tessel::Renderer::System::ms_FrameBufferIndex & 1u;
  if ((Tessel::Renderer::System::ms_VulkanPendingFenceMask & (1u << slot)) != 0u)
    return;
  uint8_t* slotMemory = ms_ParticleLightsBufferMemory + slot * kLightsBufferSlotSize;
  uint32_t lightCount = 0u;
  std::memcpy(&lightCount, slotMemory, sizeof(lightCount));
  const uint32_t zero = 0u;
  std::memcpy(slotMemory, &zero, sizeof(zero));
  const uint8_t* records = slotMemory + 4u;
  Internal::runInstanceTask(kParticleLightCount, [lightCount, records](uint64_t p_Range, uint32_t, uint32_t) {
    Internal::updateParticleLightRange(lightCount, records, uint32_t(p_Range), uint32_t(p_Range >> 32u));
  });
}
} // namespace Tessel::ParticleSystem
