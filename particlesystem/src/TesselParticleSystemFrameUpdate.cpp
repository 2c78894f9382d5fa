// The once-per-frame particle update and the force- and vector-field passes it records.
#include "TesselParticleSystemFrameUpdate.h"

#include "TesselParticleSystemEngineCalls.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemForceFieldInstance.h"
#include "TesselParticleSystemPasses.h"
#include "TesselParticleSystemVectorFieldInstance.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemViews.h"
#include "TesselRendererVulkanState.h"

#include <algorithm>
#include <cmath>

namespace Tessel::ParticleSystem
{
namespace RR = Tessel::Renderer::Resources;
using Tessel::Renderer::Logging::logMessage;

// Set near the end of update from the simulated list, so a call that returns early leaves the
// previous value in place.
bool ms_HasSimulatedEmitters = false;
// sortEmitterInstances fills this list and the next one with simulated emitters, and the repair
// functions read them. The emitter sort therefore has to run before the fields are updated. An
// emitter with both interaction flags is in both lists.
CommandRefList ms_ForceFieldInteractingEmitters;
CommandRefList ms_VectorFieldInteractingEmitters;

namespace
{
// Speeds and step lengths at or below this value count as standing still, which avoids dividing by
// a step that is practically zero.
constexpr float kNoTime = 1e-6f;
constexpr uint8_t kMeshEmitterType = 6u;
constexpr uint8_t kTrailEmitterType = 7u;
// This bit and the next are tested in the simulation flags of an emitter, not in the state flags
// of an instance.
constexpr uint16_t kForceFieldInteraction = 0x0200u;
constexpr uint16_t kVectorFieldInteraction = 0x0400u;
constexpr uint8_t kFieldRetire = 0x04u;
// The same value as kVectorFieldMotionField below, but tested on force fields, while that one is
// tested on vector fields. The repair bit of a vector field is 0x10, so the two repair constants
// cannot be exchanged.
constexpr uint8_t kForceFieldRepaired = 0x08u;
constexpr uint8_t kVectorFieldRepaired = 0x10u;
constexpr uint8_t kVectorFieldMotionField = 0x08u;
constexpr uint32_t kProfileColor = 0x80FF00FFu;
constexpr uint32_t kGpuColor = 0xC92870u;

// The lists of one update; kept from frame to frame with their capacity.
struct FrameLists
{
  // A finished emitter instance is in this list alone. One that stays is in alive and may also be
  // in emitting, simulated and moveToMesh in the same frame.
  CommandRefList finished;
  CommandRefList alive;
  CommandRefList emitting;
  CommandRefList simulated;
  CommandRefList moveToMesh;
  // The three field lists serve force fields first and vector fields afterwards, so each of the
  // two updates clears them before it sorts.
  CommandRefList fieldsAlive;
  CommandRefList fieldsSimulated;
  CommandRefList fieldsDestroyed;
  void clear()
  {
    for (CommandRefList* list : {&finished, &alive, &emitting, &simulated, &moveToMesh})
      list->clear();
    clearFields();
  }
  void clearFields()
  {
    for (CommandRefList* list : {&fieldsAlive, &fieldsSimulated, &fieldsDestroyed})
      list->clear();
  }
};
// Shared by the functions of the update, so two updates must not run at the same time.
FrameLists g_Lists;

// Opens a CPU scope, a GPU scope and a debug region, and closes them in reverse order when it goes
// out of scope, early returns included. It has to be a named local; a temporary would end the
// region at once.
struct TimedRegion
{
  TimedRegion(uint64_t p_Token, uint64_t p_GpuToken, const char* p_Region)
      : m_Scope(Tessel::Renderer::Profiler::enter(p_Token)), m_GpuScope(Tessel::Renderer::Profiler::enterGpu(p_GpuToken))
  {
    Tessel::Renderer::DebugMarkers::beginRegion(p_Region);
  }
  ~TimedRegion()
  {
    Tessel::Renderer::DebugMarkers::endRegion();
    Tessel::Renderer::Profiler::leaveGpu(m_GpuScope);
    Tessel::Renderer::Profiler::leave(m_Scope);
  }
  // A copy would close the same scopes a second time in its destructor.
  TimedRegion(const TimedRegion&) = delete;
  TimedRegion& operator=(const TimedRegion&) = delete;
  // Members are initialised in the order of declaration, so the CPU scope is entered before the
  // GPU scope. The destructor relies on that nesting.
  Tessel::Renderer::Profiler::ScopeToken m_Scope;
  Tessel::Renderer::Profiler::ScopeToken m_GpuScope;
};

// Left squared to avoid a square root, so callers compare it with squared ranges: an offset of (1,
// 2, 2) gives 9, which matches a range of 3.
float squaredDistance(const glm::vec3& p_A, const glm::vec3& p_B)
{
  const glm::vec3 d = p_A - p_B;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

bool isOn(uint16_t p_Feature)
{
  return (Internal::ms_EnabledFeatures & p_Feature) != 0u;
}

// Collects what classifyEmitterInstance needs from the instance, its clock and its emitter, so
// that the classification itself works on plain values without touching the pools.
Internal::EmitterInstanceFrameInputs readEmitterInstance(CommandRef p_Ref)
{
  const EmitterInstanceData& data = EmitterInstance::ms_Data;
  const uint32_t id = p_Ref.d.id;
  Internal::EmitterInstanceFrameInputs inputs;
  inputs.stateFlags = data.stateFlags[id];
  inputs.lifetime = data.lifetime[id];
  inputs.age = data.age[id];
  inputs.emissionDuration = data.emissionDuration[id];
  inputs.emissionTime = data.emissionTime[id];
  // Relies on the clocks having been advanced for this frame: a clock that made no whole step has
  // a step length of 0, which gives false here.
  inputs.hasStep = ms_ParticleTimeState.stepLength[data.timeChannel[id] != 0 ? 1 : 0] > kNoTime;
  inputs.boundingSphere = data.boundingSphere[id];
  inputs.visibilityMask = data.visibilityMask[id];
  // The emitter is read only for instances that may still run: an ended one is never asked.
  const EngineRef emitter = data.emitterRef[id];
  // When the emitter is gone, the Killed bit is set in the copied flags and the stored ones stay
  // untouched. The classification then returns Finished before it looks at the distances left
  // unfilled.
  if (Emitter::Pool::isAlive(emitter))
  {
    inputs.emitterType = Emitter::getEmitterType(emitter);
    inputs.simulationDistance = Emitter::getSimulationDistance(emitter);
    inputs.fadeFarDistance = Emitter::getFadeFarDistance(emitter);
  }
  else
    inputs.stateFlags |= EmitterInstanceFlags::Killed;
  return inputs;
}

// Only sorts refs into lists and releases nothing, so the active list is not shortened while the
// loop walks it.
void sortEmitterInstances(const glm::vec3& p_CameraPosition, uint32_t p_CullingIndex)
{
  for (const CommandRef emitterInstance : EmitterInstance::ms_ActiveRefs)
  {
    TESSELR_ASSERT(emitterInstance.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emitterInstance));
    if (!EmitterInstance::isAlive(emitterInstance))
      continue;
    const uint32_t work = Internal::classifyEmitterInstance(readEmitterInstance(emitterInstance), p_CameraPosition,
                                                            p_CullingIndex, Internal::ms_EnabledFeatures);
    if ((work & Internal::EmitterWork::Finished) != 0u)
      g_Lists.finished.push_back(emitterInstance);
    if ((work & Internal::EmitterWork::Alive) != 0u)
      g_Lists.alive.push_back(emitterInstance);
    if ((work & Internal::EmitterWork::Emitting) != 0u)
      g_Lists.emitting.push_back(emitterInstance);
    if ((work & Internal::EmitterWork::Simulated) != 0u)
    {
      g_Lists.simulated.push_back(emitterInstance);
      // Reading the emitter here needs no liveness test: an instance whose emitter is dead was
      // classified as finished and does not get the Simulated bit.
      const uint16_t flags = Emitter::getSimulationFlags(EmitterInstance::ms_Data.emitterRef[emitterInstance.d.id]);
      if ((flags & kVectorFieldInteraction) != 0u)
        ms_VectorFieldInteractingEmitters.push_back(emitterInstance);
      if ((flags & kForceFieldInteraction) != 0u)
        ms_ForceFieldInteractingEmitters.push_back(emitterInstance);
    }
    if ((work & Internal::EmitterWork::MoveToMesh) != 0u)
      g_Lists.moveToMesh.push_back(emitterInstance);
  }
}

// The fields of one type: ended ones destroyed, visible ones in range simulated (at most 64 of
// the visible ones; the rest keep their last pairing and wait for a later frame).
template <typename Pool>
void sortFields(const glm::vec3& p_CameraPosition, uint32_t p_CullingIndex, uint16_t p_Feature, uint8_t p_RepairFlag,
                const char* p_LimitMessage, void (*p_Repair)(CommandRef), float (*p_Range)(CommandRef),
                void (*p_Prune)(CommandRef))
{
  // Walks the active list itself, so ended fields are just noted in fieldsDestroyed and the caller
  // destroys them after the loop.
  for (const CommandRef field : Pool::ms_ActiveRefs)
  {
    if (!Pool::isAlive(field))
      continue;
    const uint32_t id = field.d.id;
    Internal::FieldFrameInputs inputs;
    inputs.lifetimeEnd = Pool::ms_Data.lifetimeEnd[id];
    inputs.age = Pool::ms_Data.age[id];
    inputs.retired = (Pool::ms_Data.stateFlags[id] & kFieldRetire) != 0u;
    inputs.visibilityMask = Pool::ms_Data.visibilityMask[id];
    // The world position dates from before this frame's updateTransforms, which the callers run
    // after the sort.
    inputs.squaredCameraDistance = squaredDistance(Pool::ms_Data.worldPosition[id], p_CameraPosition);
    // The range is read only of a field that stays.
    const bool ended = (inputs.lifetimeEnd >= 0.0f && inputs.age >= inputs.lifetimeEnd) || inputs.retired;
    // The condition for ended mirrors the first test of classifyFieldInstance, which returns
    // before it reads the distance. Change the two together, or a field that stays is judged with
    // an unfilled range.
    if (!ended)
      inputs.simulationDistance = p_Range(field);
    // The current size of the simulated list is the count checked against the limit, so the order
    // of the active list decides which visible fields are left out.
    const uint32_t work = Internal::classifyFieldInstance(inputs, p_CullingIndex, isOn(p_Feature), g_Lists.fieldsSimulated.size());
    if ((work & Internal::FieldWork::Destroyed) != 0u)
    {
      g_Lists.fieldsDestroyed.push_back(field);
      continue;
    }
    g_Lists.fieldsAlive.push_back(field);
    if ((work & Internal::FieldWork::Limited) != 0u)
      logMessage(Tessel::Renderer::Logging::kWarning, p_LimitMessage, Internal::kMaxSimulatedFieldInstances);
    else if ((work & Internal::FieldWork::Visible) != 0u && (Pool::ms_Data.stateFlags[id] & p_RepairFlag) != 0u)
      p_Repair(field);
    // A field marked Limited does not have this bit, but it is in fieldsAlive and so still gets
    // its transforms updated.
    if ((work & Internal::FieldWork::Simulated) != 0u)
      g_Lists.fieldsSimulated.push_back(field);
    if (p_Prune != nullptr)
      p_Prune(field);
  }
}

// Creates the compute commands again for the emitters that interact with force fields this frame.
// The motion field commands are created with an empty list.
void repairForceField(CommandRef p_Field)
{
  Internal::createForceFieldInstanceComputeCommands(p_Field, ms_ForceFieldInteractingEmitters, true);
  Internal::createForceFieldMotionFieldComputeCommands(p_Field, CommandRefList(), true);
}
float forceFieldRange(CommandRef p_Field)
{
  return Internal::getForceFieldInstanceSimulationDistance(p_Field);
}
void repairVectorField(CommandRef p_Field)
{
  Internal::createVectorFieldInstanceComputeCommands(p_Field, ms_VectorFieldInteractingEmitters, true);
}
float vectorFieldRange(CommandRef p_Field)
{
  return Internal::getVectorFieldInstanceSimulationDistance(p_Field);
}

// Ages are advanced before the sort, so a field that reaches its end in this frame is destroyed in
// this frame and not simulated once more.
void updateForceFields(const glm::vec3& p_CameraPosition, uint32_t p_CullingIndex, uint32_t p_StepCount)
{
  g_Lists.clearFields();
  const CommandRefList active(ForceFieldInstance::ms_ActiveRefs.begin(), ForceFieldInstance::ms_ActiveRefs.end());
  ForceFieldInstance::tick(active, p_StepCount);
  sortFields<ForceFieldInstance>(p_CameraPosition, p_CullingIndex, ParticleSystemFeature::ForceFields, kForceFieldRepaired,
                                 "Reached maximum Force Field Instances allowed to simulate (%u). Ignoring the rest.",
                                 &repairForceField, &forceFieldRange, &Internal::removeDeadMotionFieldsToAffect);
  // Released together: the destroy list holds each field once.
  CommandRefList destroyed = g_Lists.fieldsDestroyed;
  // Internal resources go first: their release skips refs that are no longer alive, so after
  // destroyResource the commands would be left behind.
  ForceFieldInstance::destroyInternalResources(destroyed);
  for (const CommandRef field : destroyed)
    ForceFieldInstance::destroyResource(field);
  // World positions and matrices have to be current before the simulation, which copies them into
  // the uniform blocks.
  ForceFieldInstance::updateTransforms(g_Lists.fieldsAlive);
  Internal::simulateForceFields(g_Lists.fieldsSimulated);
}

// Follows the same order as updateForceFields: tick, sort, destroy, transforms, simulate. It
// passes no prune function, which sortFields accepts as null.
void updateVectorFields(const glm::vec3& p_CameraPosition, uint32_t p_CullingIndex, uint32_t p_StepCount)
{
  g_Lists.clearFields();
  const CommandRefList active(VectorFieldInstance::ms_ActiveRefs.begin(), VectorFieldInstance::ms_ActiveRefs.end());
  VectorFieldInstance::tick(active, p_StepCount);
  sortFields<VectorFieldInstance>(p_CameraPosition, p_CullingIndex, ParticleSystemFeature::VectorFields,
                                  kVectorFieldRepaired,
                                  "Reached maximum Vector Field Instances allowed to simulate (%u). Ignoring the rest.",
                                  &repairVectorField, &vectorFieldRange, nullptr);
  CommandRefList destroyed = g_Lists.fieldsDestroyed;
  VectorFieldInstance::destroyInternalResources(destroyed);
  for (const CommandRef field : destroyed)
    VectorFieldInstance::destroyResource(field);
  VectorFieldInstance::updateTransforms(g_Lists.fieldsAlive);
  Internal::simulateVectorFields(g_Lists.fieldsSimulated);
}

// The dispatch of one field's per-emitter commands after the preparation of its emitters. The
// list is named as the field calls it, which is the text its check reports.
void dispatchFieldEmitterCommands(const CommandRefList& emittersToAffect, const CommandRefList& p_Commands,
                                  const Internal::ParticlePassBarrier* p_Barriers, uint32_t p_BarrierCount)
{
  // Without emitters there is no preparation, no barrier and no dispatch.
  if (emittersToAffect.empty())
    return;
  // The preparation has to be recorded before the barriers, which make its buffer writes visible
  // to the dispatches that follow.
  Internal::prepareSimulation(emittersToAffect);
  for (uint32_t i = 0u; i < p_BarrierCount; ++i)
    Internal::g_RecordBufferBarrier(Tessel::Renderer::System::ms_CurrentPrimaryCommandBufferIndex, *p_Barriers[i].buffer,
                                    p_Barriers[i].srcAccess, p_Barriers[i].dstAccess, p_Barriers[i].srcStages,
                                    p_Barriers[i].dstStages);
  // Command i belongs to emitter i. Entries are left out of the new list and not out of the
  // originals, so the pairing by index stays intact.
  CommandRefList commands;
  commands.reserve(emittersToAffect.size());
  for (size_t i = 0u; i < emittersToAffect.size() && i < p_Commands.size(); ++i)
  {
    TESSELR_ASSERT(emittersToAffect[i].isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emittersToAffect[i]));
    // An emitter that has gone since the pairing is not dispatched: its slots may serve another.
    if (EmitterInstance::isAlive(emittersToAffect[i]) && p_Commands[i].isValid())
      commands.push_back(p_Commands[i]);
  }
  Internal::g_DispatchComputeCommands(commands, Tessel::Renderer::System::ms_CurrentPrimaryCommandBufferIndex);
}

using Access = RR::MemoryBarrierAccessFlags::Enum;
using Stage = RR::MemoryBarrierPipelineStageFlags::Enum;
constexpr uint32_t kRW = Access::kShaderRead | Access::kShaderWrite;
// The first entry turns shader writes into indirect command reads, without which the dispatch
// could read outdated group counts. In Vulkan the draw-indirect stage covers indirect dispatches
// too. The entries point to the buffer refs, which are read when the barrier is recorded, so a
// table fixed at compile time works with buffers created later.
constexpr Internal::ParticlePassBarrier kForceFieldBarriers[4] = {
    {&ms_ParticleDispatchIndirectBufferRef, kRW, Access::kIndirectCommandRead, Stage::kComputeShader, Stage::kDrawIndirect},
    {&ms_ParticleIndexBufferRef, kRW, kRW, Stage::kComputeShader, Stage::kComputeShader},
    {&ms_ParticleBufferRef, kRW, kRW, Stage::kComputeShader, Stage::kComputeShader},
    {&ms_ParticleExtensionBufferRef, kRW, kRW, Stage::kComputeShader, Stage::kComputeShader}};
// Has the motion field buffer in addition, because the motion field dispatches recorded just
// before may have written it. The callers pass the entry count of each table by hand, so adding an
// entry means changing that number too.
constexpr Internal::ParticlePassBarrier kVectorFieldBarriers[5] = {
    {&ms_ParticleDispatchIndirectBufferRef, kRW, Access::kIndirectCommandRead, Stage::kComputeShader, Stage::kDrawIndirect},
    {&ms_MotionFieldBufferRef, kRW, kRW, Stage::kComputeShader, Stage::kComputeShader},
    {&ms_ParticleIndexBufferRef, kRW, kRW, Stage::kComputeShader, Stage::kComputeShader},
    {&ms_ParticleBufferRef, kRW, kRW, Stage::kComputeShader, Stage::kComputeShader},
    {&ms_ParticleExtensionBufferRef, kRW, kRW, Stage::kComputeShader, Stage::kComputeShader}};
constexpr Internal::ParticlePassBarrier kMotionFieldBarrier{&ms_MotionFieldBufferRef, kRW, kRW, Stage::kComputeShader,
                                                            Stage::kComputeShader};

// The barrier comes before the dispatch, so each motion field command sees the result of the one
// before it. An invalid command still records the barrier and dispatches an empty list.
void dispatchMotionFieldCommand(CommandRef p_Command)
{
  Internal::g_RecordBufferBarrier(Tessel::Renderer::System::ms_CurrentPrimaryCommandBufferIndex, *kMotionFieldBarrier.buffer,
                                  kMotionFieldBarrier.srcAccess, kMotionFieldBarrier.dstAccess,
                                  kMotionFieldBarrier.srcStages, kMotionFieldBarrier.dstStages);
  CommandRefList commands;
  if (p_Command.isValid())
    commands.push_back(p_Command);
  Internal::g_DispatchComputeCommands(commands, Tessel::Renderer::System::ms_CurrentPrimaryCommandBufferIndex);
}

uint32_t clockStepCount(int32_t p_Clock)
{
  return ms_ParticleTimeState.stepCount[p_Clock != 0 ? 1 : 0];
}
} // namespace

namespace Internal
{
// Decides from its arguments alone what happens to a field. Destroyed is returned by itself;
// otherwise Alive is set and the others are added. The end is inclusive: an age of 5 with an end
// of 5 is destroyed. The range is not: a simulation distance of 10 takes in a squared camera
// distance of 99 but not 100.
uint32_t classifyFieldInstance(const FieldFrameInputs& p_Inputs, uint32_t p_CullingIndex, bool p_FeatureOn, size_t p_SimulatedSoFar)
{
  if ((p_Inputs.lifetimeEnd >= 0.0f && p_Inputs.age >= p_Inputs.lifetimeEnd) || p_Inputs.retired)
    return FieldWork::Destroyed;
  uint32_t work = FieldWork::Alive;
  // The remainder keeps the shift below the 32 bits of the mask, as a larger shift is undefined;
  // index 33 tests bit 1. Limited and Visible exclude each other.
  if (p_FeatureOn && (p_Inputs.visibilityMask & (1u << (p_CullingIndex % 32u))) != 0u)
    work |= p_SimulatedSoFar >= kMaxSimulatedFieldInstances ? uint32_t(FieldWork::Limited) : uint32_t(FieldWork::Visible);
  // Whether or not it is visible, a field in range is simulated, unless the limit left it out.
  if ((work & FieldWork::Limited) == 0u &&
      p_Inputs.simulationDistance * p_Inputs.simulationDistance > p_Inputs.squaredCameraDistance)
    work |= FieldWork::Simulated;
  return work;
}

// Adds the scaled frame time to an accumulator, takes whole steps out of it and carries the rest
// to the next frame. With a step of 0.02 and 0.005 carried over, a frame of 0.05 gives 0.055: two
// steps, if the cap allows them, and 0.015 left.
void advanceParticleClock(ParticleTimeState& p_State, uint32_t p_Clock, float p_Speed, float p_MaxStep,
                          float p_FrameDeltaTime)
{
  const uint32_t k = p_Clock != 0u ? 1u : 0u;
  // A clock without a largest step is bounded by nothing.
  const float maxStep = p_MaxStep > 0.0f ? p_MaxStep : INFINITY;
  // Read before the new length is stored, since the ratio and the average below compare the two.
  const float previous = p_State.fixedStepLength[k];
  const float step = std::min(p_Speed * kParticleStepSeconds, maxStep);
  p_State.fixedStepLength[k] = step;
  const float ratio = step / previous;
  // A previous length of 0 is handled here: 0 divided by 0 is not a number and becomes 0, and a
  // clock that starts again gives infinity and becomes 1. A step going from 0.02 to 0.01 gives
  // 0.5; a growing step is clamped to 1.
  p_State.stepRatio[k] = std::isnan(ratio) ? 0.0f : std::isinf(ratio) ? 1.0f : std::clamp(ratio, 0.0f, 1.0f);
  p_State.averageStepLength[k] = (previous + step) * 0.5f;
  // While the clock is stopped, the scale keeps the last speed that was above the threshold.
  if (p_Speed > kNoTime)
    p_State.timeScale[k] = p_Speed;
  p_State.stepCount[k] = 0u;
  // A negative frame time counts as 0, so the accumulator does not run backwards. The largest step
  // also limits how much time one frame can add, for instance after a long stall.
  p_State.accumulator[k] += std::min(std::max(p_FrameDeltaTime, 0.0f) * p_Speed, maxStep);
  if (step > kNoTime)
  {
    const float remainder = std::fmod(p_State.accumulator[k], step);
    // Taking the remainder off first leaves a value close to a multiple of the step, so the
    // quotient is close to a whole number.
    const float steps = std::trunc((p_State.accumulator[k] - remainder) / step);
    p_State.stepCount[k] = uint32_t(std::min(steps, float(kMaxStepsPerFrame)));
    // Steps above the cap are dropped, not carried over: the accumulator keeps just the remainder,
    // so a slow frame does not load the following ones.
    p_State.accumulator[k] = remainder;
    // Zero when no whole step fitted into this frame, which is how other code sees that the clock
    // stood still. fixedStepLength keeps the nominal length in that case.
    p_State.stepLength[k] = p_State.stepCount[k] >= 1u ? step : 0.0f;
  }
  else
    p_State.stepLength[k] = 0.0f;
}

// The tests run from final to detailed: finished, switched off by type, out of range or sight,
// then the separate kinds of work. An instance that stops at the second or third test is Alive
// without any work.
uint32_t classifyEmitterInstance(const EmitterInstanceFrameInputs& p_Inputs, const glm::vec3& p_CameraPosition,
                                 uint32_t p_CullingIndex, uint16_t p_EnabledFeatures)
{
  // A negative lifetime does not expire. An instance whose emitter is gone arrives here with the
  // Killed bit set.
  if ((p_Inputs.stateFlags & EmitterInstanceFlags::Killed) != 0u ||
      (p_Inputs.lifetime >= 0.0f && p_Inputs.age >= p_Inputs.lifetime))
    return EmitterWork::Finished;
  // Tests the features passed in, not the shared setting that isOn reads, so the result depends on
  // the arguments alone.
  const auto on = [p_EnabledFeatures](uint16_t p_Feature) { return (p_EnabledFeatures & p_Feature) != 0u; };
  if ((p_Inputs.emitterType == kMeshEmitterType && !on(ParticleSystemFeature::MeshEmitters)) ||
      (p_Inputs.emitterType == kTrailEmitterType && !on(ParticleSystemFeature::TrailEmitters)))
    return EmitterWork::Alive;
  const glm::vec3 centre(p_Inputs.boundingSphere);
  const float distance2 = squaredDistance(centre, p_CameraPosition);
  // The fade distance is measured to the near edge of the bounding sphere: with a fade distance of
  // 50 and a radius of 5, an emitter whose centre is 52 away still counts as visible. The
  // simulation distance below is measured to the centre without the radius.
  const float fade = p_Inputs.fadeFarDistance + p_Inputs.boundingSphere.w;
  const bool inRange = p_Inputs.simulationDistance * p_Inputs.simulationDistance > distance2;
  const bool visible = (p_Inputs.visibilityMask & (1u << (p_CullingIndex % 32u))) != 0u && fade * fade > distance2;
  if (!inRange || !visible)
    return EmitterWork::Alive;
  uint32_t work = EmitterWork::Alive;
  const uint16_t flags = p_Inputs.stateFlags;
  // A negative duration emits without end. With a duration of 2, an emission time of 1.9 still
  // emits and 2 does not.
  if (on(ParticleSystemFeature::Emission) && (flags & EmitterInstanceFlags::Emitting) != 0u &&
      (p_Inputs.emissionDuration < 0.0f || p_Inputs.emissionTime < p_Inputs.emissionDuration) && p_Inputs.hasStep)
    work |= EmitterWork::Emitting;
  // Simulation does not look at the emission duration, so an instance past its emission can still
  // be simulated. One whose emission time is still 0 can be emitting without being simulated.
  if (on(ParticleSystemFeature::Simulation) && (flags & EmitterInstanceFlags::Simulating) != 0u &&
      p_Inputs.emissionTime > 0.0f && p_Inputs.hasStep)
    work |= EmitterWork::Simulated;
  if (on(ParticleSystemFeature::MoveToMesh) && (flags & EmitterInstanceFlags::MoveToMesh) != 0u &&
      p_Inputs.emissionTime > 0.0f && p_Inputs.hasStep)
    work |= EmitterWork::MoveToMesh;
  return work;
}

void simulateForceFields(const CommandRefList& p_ForceFieldInstanceRefs)
{
  // The tokens are function statics, so they are requested on the first call and reused
  // afterwards.
  static const uint64_t s_Token = Tessel::Renderer::Profiler::getToken("Particle System", "Simulate Force Fields", kProfileColor);
  static const uint64_t s_GpuToken = Tessel::Renderer::Profiler::getGpuToken("GPU", "Simulate Force Fields", kGpuColor);
  const TimedRegion region(s_Token, s_GpuToken, "Simulate Force Fields");
  const Tessel::Renderer::Foundation::Name passName("ParticleSimulateForceFields");
  Tessel::Renderer::DebugMarkers::writeMarker(Tessel::Renderer::System::ms_CurrentPrimaryCommandBufferIndex, passName.m_Hash);
  for (const CommandRef ffieldInstRef : p_ForceFieldInstanceRefs)
  {
    TESSELR_ASSERT(ffieldInstRef.isValid() && Tessel::ParticleSystem::ForceFieldInstance::isAlive(ffieldInstRef));
    if (!ForceFieldInstance::isAlive(ffieldInstRef))
      continue;
    const uint32_t id = ffieldInstRef.d.id;
    // The uniform blocks are written before the dispatches that use them, with the step count of
    // the clock this field runs on.
    ForceFieldInstance::updateUniformBuffers(ffieldInstRef, clockStepCount(ForceFieldInstance::ms_Data.timeChannel[id]));
    const CommandRefList emitters = ForceFieldInstance::ms_Data.affectedEmitterRefs[id];
    dispatchFieldEmitterCommands(emitters, ForceFieldInstance::ms_Data.simulationCommandRefs[id], kForceFieldBarriers,
                                 4u);
  }
}

void simulateVectorFields(const CommandRefList& p_VectorFieldInstanceRefs)
{
  static const uint64_t s_Token = Tessel::Renderer::Profiler::getToken("Particle System", "Simulate Vector Fields", kProfileColor);
  static const uint64_t s_GpuToken = Tessel::Renderer::Profiler::getGpuToken("GPU", "Simulate Vector Fields", kGpuColor);
  const TimedRegion region(s_Token, s_GpuToken, "Simulate Vector Fields");
  const Tessel::Renderer::Foundation::Name passName("ParticleSimulateVectorFields");
  Tessel::Renderer::DebugMarkers::writeMarker(Tessel::Renderer::System::ms_CurrentPrimaryCommandBufferIndex, passName.m_Hash);
  for (const CommandRef vfieldInstRef : p_VectorFieldInstanceRefs)
  {
    TESSELR_ASSERT(vfieldInstRef.isValid() && Tessel::ParticleSystem::VectorFieldInstance::isAlive(vfieldInstRef));
    // A field that failed its liveness check is not dispatched.
    if (!VectorFieldInstance::isAlive(vfieldInstRef))
      continue;
    const uint32_t id = vfieldInstRef.d.id;
    VectorFieldInstance::updateUniformBuffers(vfieldInstRef, clockStepCount(VectorFieldInstance::ms_Data.timeChannel[id]));
    const CommandRefList emitters = VectorFieldInstance::ms_Data.affectedEmitterRefs[id];
    if (isOn(ParticleSystemFeature::MotionFields) && (VectorFieldInstance::ms_Data.stateFlags[id] & kVectorFieldMotionField) != 0u)
    {
      // The motion field commands run before the emitters are dispatched, the decay command
      // second. They do not depend on the emitter list, so a motion field is dispatched even when
      // no emitter is affected.
      dispatchMotionFieldCommand(VectorFieldInstance::ms_Data.motionFieldCommandRef[id]);
      dispatchMotionFieldCommand(VectorFieldInstance::ms_Data.motionFieldDecayCommandRef[id]);
    }
    dispatchFieldEmitterCommands(emitters, VectorFieldInstance::ms_Data.simulationCommandRefs[id], kVectorFieldBarriers,
                                 5u);
  }
}
} // namespace Internal

// Advances both clocks, sorts and simulates the emitter instances, then updates force fields and
// after them vector fields. Later stages use the step counts, lists and camera position worked out
// by earlier ones, so the order of the stages is part of how it works.
void update(float p_FrameDeltaTime, uint8_t p_ViewIndex)
{
  static const uint64_t s_Token = Tessel::Renderer::Profiler::getToken("Particle System", "Update", kProfileColor);
  static const uint64_t s_GpuToken = Tessel::Renderer::Profiler::getGpuToken("GPU", "Particle System Update", kGpuColor);
  // Returns before the region is opened, so an uninitialised system leaves no profiler scope or
  // marker.
  if (!ms_Initialized)
    return;
  const TimedRegion region(s_Token, s_GpuToken, "Particle System Update");
  const Tessel::Renderer::Foundation::Vector<CommandRef>& views = Tessel::Renderer::System::ms_CameraFrustums;
  if (p_ViewIndex >= views.size() || !RR::Frustum::isAlive(views[p_ViewIndex]))
  {
    // A frame without the camera (a scene without one) says so once per 120 frames.
    static uint32_t s_LastWarningFrame = 0u;
    const uint32_t frame = Tessel::Renderer::System::ms_FrameCounter;
    // 0 stands for "not warned yet", which is why a warning in frame 0 is stored as 1. The
    // unsigned difference stays right when the frame counter wraps around.
    if (s_LastWarningFrame == 0u || uint32_t(frame - s_LastWarningFrame) > 120u)
    {
      s_LastWarningFrame = frame == 0u ? 1u : frame;
      logMessage(Tessel::Renderer::Logging::kWarning,
                 "Particle System update: no camera view %u in this frame (%u views): the frame's particle work is skipped",
                 uint32_t(p_ViewIndex), uint32_t(views.size()));
    }
    // The clocks have not been advanced at this point, so the time of a skipped frame is not made
    // up later.
    return;
  }
  for (uint32_t clock = 0u; clock < 2u; ++clock)
  {
    // Without an engine the clocks run at real time.
    EngineClockReading reading;
    const EngineCalls* engine = getEngineCalls();
    if (engine != nullptr)
    {
      // With an engine present, a missing clock counts as stopped and gives speed 0, unlike the
      // case without an engine.
      if (ms_Clocks[clock] != nullptr)
        engine->readClock(ms_Clocks[clock], reading);
      else
        reading.stopped = true;
    }
    const float speed = reading.stopped ? 0.0f : reading.speedMultiplier;
    const float maxStep = reading.maxStep;
    Internal::advanceParticleClock(ms_ParticleTimeState, clock, speed, maxStep, p_FrameDeltaTime);
  }
  // The larger count goes to the ticks of both clocks. A clock that made no step has a step length
  // of 0, so a field tick that multiplies by it adds no time.
  const uint32_t stepCount = std::max(ms_ParticleTimeState.stepCount[0], ms_ParticleTimeState.stepCount[1]);
  // Emptied before the sort refills them; otherwise emitters from earlier frames would be paired
  // with fields again.
  ms_VectorFieldInteractingEmitters.clear();
  ms_ForceFieldInteractingEmitters.clear();
  g_Lists.clear();

  const CommandRefList active(EmitterInstance::ms_ActiveRefs.begin(), EmitterInstance::ms_ActiveRefs.end());
  EmitterInstance::tickInstances(active, stepCount);
  const CommandRef view = views[p_ViewIndex];
  const glm::vec3 cameraPosition = RR::Frustum::ms_Data.position[view.d.id];
  // The camera views come first among the frame's frustums: a camera view's culling bit is its index.
  const uint32_t cullingIndex = p_ViewIndex;
  sortEmitterInstances(cameraPosition, cullingIndex);

  // Finished instances appear in none of the lists used below, so they are neither transformed nor
  // simulated after this call.
  Internal::returnParticlesToPool(g_Lists.finished);
  EmitterInstance::updateInstanceTransforms(g_Lists.alive);
  Internal::simulateEmitters(g_Lists.emitting, g_Lists.simulated, g_Lists.moveToMesh, stepCount, p_ViewIndex);
  ms_HasSimulatedEmitters = !g_Lists.simulated.empty();

  // The fields come after the emitter sort because their repair needs the interaction lists it
  // filled.
  updateForceFields(cameraPosition, cullingIndex, stepCount);
  updateVectorFields(cameraPosition, cullingIndex, stepCount);
}
} // namespace Tessel::ParticleSystem
