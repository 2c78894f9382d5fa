/*
 * Starts, advances and shuts down the live emitter, force field and vector field instances. Each
 * frame, updateInstances turns the frame time into fixed steps for two time domains, lets the
 * engine place its effects, then ticks each pool, releases the instances that have ended and
 * updates the transforms of the rest. The step results go to ms_ParticleTimeState, while the
 * unspent time stays here. The per-frame calls do nothing before initInstances or after
 * shutdownInstances.
 */
#include "TesselParticleSystemInstanceUpdate.h"

#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemEngineCalls.h"
#include "TesselParticleSystemForceFieldInstance.h"
#include "TesselParticleSystemMeshEmissionEntry.h"
#include "TesselParticleSystemVectorFieldInstance.h"
#include "TesselRendererProfiler.h"

#include <algorithm>

namespace Tessel::ParticleSystem
{
namespace
{
bool g_InstancesInitialized = false;
// Frame time not yet spent on steps, one entry per domain. Between frames each entry lies between
// zero and one step length.
float g_StepAccumulator[2] = {0.0f, 0.0f};

// The engine's placement of its main level's effects, with its nodes following their objects.
void placeEngineEffects()
{
  if (const EngineCalls* engine = getEngineCalls())
    engine->placeEffects();
}

// Fixed steps of one domain for the frame time; the step state of the domain.
void advanceDomain(uint32_t p_Domain, float p_FrameDeltaTime)
{
  ParticleTimeState& state = ms_ParticleTimeState;
  // A negative frame time counts as zero, so time never runs backwards.
  g_StepAccumulator[p_Domain] += std::max(p_FrameDeltaTime, 0.0f);
  uint32_t steps = 0u;
  // With a step length L and 2.5 L accumulated, two steps are taken and 0.5 L waits for the next
  // frame, provided the limit allows two.
  while (g_StepAccumulator[p_Domain] >= kParticleFixedStepLength && steps < kMaxParticleStepsPerFrame)
  {
    g_StepAccumulator[p_Domain] -= kParticleFixedStepLength;
    ++steps;
  }
  // A long frame drops the steps beyond the limit rather than catching up later.
  g_StepAccumulator[p_Domain] = std::min(g_StepAccumulator[p_Domain], kParticleFixedStepLength);
  // Read before the new length overwrites it: the ratio and the average both need the last frame's
  // value.
  const float previous = state.stepLength[p_Domain];
  const float current = steps > 0u ? kParticleFixedStepLength : 0.0f;
  state.stepCount[p_Domain] = steps;
  state.stepLength[p_Domain] = current;
  // The ratio is 1 after a frame without steps, which also avoids dividing by zero, and 0 when the
  // last frame stepped and this one does not.
  state.stepRatio[p_Domain] = previous > 0.0f ? std::clamp(current / previous, 0.0f, 1.0f) : 1.0f;
  state.averageStepLength[p_Domain] = (previous + current) * 0.5f;
}

template <typename Pool>
void collectLive(InstanceRefList& p_List)
{
  // A copy, so that callers can release instances while they loop without walking the pool's own
  // list.
  p_List.assign(Pool::ms_ActiveRefs.begin(), Pool::ms_ActiveRefs.end());
}

// Splits the list by age and flag, releases the ended part and leaves the survivors in p_Kept, so
// the caller can go on using that list.
template <typename Pool>
void retireEndedFields(InstanceRefList& p_Kept, uint8_t p_RetireFlag)
{
  InstanceRefList ended;
  InstanceRefList kept;
  for (const InstanceRef ref : p_Kept)
  {
    const float end = Pool::ms_Data.lifetimeEnd[ref.d.id];
    // A negative end means the field does not end by age. The flag retires it whatever its age.
    const bool retire = (end >= 0.0f && Pool::ms_Data.age[ref.d.id] >= end) ||
                        (Pool::ms_Data.stateFlags[ref.d.id] & p_RetireFlag) != 0u;
    (retire ? ended : kept).push_back(ref);
  }
  for (const InstanceRef ref : ended)
    Pool::release(ref);
  p_Kept.swap(kept);
}
} // namespace

void initInstances()
{
  initializeParticleResourceTypes();
  ms_FreeIndirectBufferOffsets.clear();
  // Pushed from the highest down, so that the back is offset 0: three entries would give 8, 4, 0.
  for (uint32_t entry = kIndirectEntryCount; entry > 0u; --entry)
    ms_FreeIndirectBufferOffsets.push_back((entry - 1u) * 4u);
  ms_FreeMotionFieldBufferOffsets.clear();
  for (uint32_t region = kMotionFieldRegionCount; region > 0u; --region)
    ms_FreeMotionFieldBufferOffsets.push_back((region - 1u) * kMotionFieldRegionSize);
  for (InstanceRefList* pool : {&ms_ForceFieldEmitterCommandsToRelease, &ms_ForceFieldMotionFieldCommandsToRelease,
                                &ms_VectorFieldEmitterCommandsToRelease, &ms_VectorFieldMotionFieldNoiseCommandsToRelease,
                                &ms_VectorFieldMotionFieldDecayCommandsToRelease, &ms_MeshEmissionEntries})
    pool->clear();
  ms_ParticleTimeState = ParticleTimeState();
  g_StepAccumulator[0] = g_StepAccumulator[1] = 0.0f;
  g_InstancesInitialized = true;
  // Told last, when the lists are filled and areInstancesInitialized already answers true.
  if (const EngineCalls* engine = getEngineCalls())
    engine->instancesStarted();
}

// Releases emitters, then vector fields, then force fields, and the mesh emission entries after
// them. A second call returns at once.
void shutdownInstances()
{
  if (!g_InstancesInitialized)
    return;
  const EngineCalls* engine = getEngineCalls();
  // The engine lets go of its effects before the live lists are collected, so the loops below see
  // just what remains.
  if (engine != nullptr)
    engine->releaseEffects();
  InstanceRefList live;
  collectLive<EmitterInstance>(live);
  for (const InstanceRef ref : live)
    EmitterInstance::release(ref);
  collectLive<VectorFieldInstance>(live);
  for (const InstanceRef ref : live)
    VectorFieldInstance::release(ref);
  collectLive<ForceFieldInstance>(live);
  for (const InstanceRef ref : live)
    ForceFieldInstance::release(ref);
  Internal::destroyAllMeshEmissionEntries();
  if (engine != nullptr)
    engine->instancesStopped();
  g_InstancesInitialized = false;
}

bool areInstancesInitialized()
{
  return g_InstancesInitialized;
}

// Places the engine's effects without advancing time: the accumulators and the step state stay as
// they are.
void syncEffectInstances()
{
  if (!g_InstancesInitialized)
    return;
  TESSELR_PROFILE_SCOPE("Particle System", "Place Particle Effects", 0x80ff00ffu);
  placeEngineEffects();
}

void updateInstances(float p_FrameDeltaTime)
{
  if (!g_InstancesInitialized)
    return;
  TESSELR_PROFILE_SCOPE("Particle System", "Update Particle Instances", 0x80ff00ffu);
  advanceDomain(0u, p_FrameDeltaTime);
  advanceDomain(1u, p_FrameDeltaTime);
  placeEngineEffects();
  // One count serves all ticks, taken from the domain with more steps. It can be 0, and the ticks
  // are still called then.
  const uint32_t stepCount = std::max(ms_ParticleTimeState.stepCount[0], ms_ParticleTimeState.stepCount[1]);

  InstanceRefList emitters;
  collectLive<EmitterInstance>(emitters);
  EmitterInstance::tickInstances(emitters, stepCount);
  InstanceRefList released;
  InstanceRefList kept;
  for (const InstanceRef ref : emitters)
  {
    const uint32_t id = ref.d.id;
    const float lifetime = EmitterInstance::ms_Data.lifetime[id];
    // A negative lifetime never ends by age; a lifetime of 2 ends once the age reaches 2. A killed
    // emitter goes regardless.
    const bool ended = (EmitterInstance::ms_Data.stateFlags[id] & EmitterInstanceFlags::Killed) != 0u ||
                       (lifetime >= 0.0f && lifetime <= EmitterInstance::ms_Data.age[id]);
    (ended ? released : kept).push_back(ref);
  }
  EmitterInstance::updateInstanceTransforms(kept);
  if (!released.empty())
  {
    // Runs on the whole list while its instances still hold their slots, before the first release.
    EmitterInstance::prepareDespawn(released);
    for (const InstanceRef ref : released)
      EmitterInstance::release(ref);
  }

  InstanceRefList forceFields;
  collectLive<ForceFieldInstance>(forceFields);
  ForceFieldInstance::tick(forceFields, stepCount);
  // Retired fields leave the list here, so updateTransforms does not touch released slots.
  retireEndedFields<ForceFieldInstance>(forceFields, ForceFieldInstanceFlags::Retire);
  ForceFieldInstance::updateTransforms(forceFields);

  InstanceRefList vectorFields;
  collectLive<VectorFieldInstance>(vectorFields);
  VectorFieldInstance::tick(vectorFields, stepCount);
  retireEndedFields<VectorFieldInstance>(vectorFields, VectorFieldInstanceFlags::Retire);
  VectorFieldInstance::updateTransforms(vectorFields);
}
} // namespace Tessel::ParticleSystem
