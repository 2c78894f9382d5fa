#pragma once
// The once-per-frame driver of the GPU particle system: the fixed steps of the two particle
// clocks, the ageing and sorting of the instances into the lists the compute passes work on,
// the choice of the fields simulated this frame and the recording of all particle GPU work.

#include "TesselParticleSystem.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::ParticleSystem
{
// The host calls it once per frame while the frame's primary command buffer records, with the
// frame's time in seconds and the camera view whose position and culling bit are used. A view
// index outside the frame's camera views skips the frame's particle work with a warning.
void update(float p_FrameDeltaTime, uint8_t p_ViewIndex);

// Between frames: the emitter instances that ask for prewarming and have not reached their
// prewarming time are simulated in off-screen frames of 0.016 s until they do (at most 10 s of
// simulated time; the rest is skipped with a warning). The number of frames run.
uint32_t prewarm();
// Between frames: every particle instance destroyed; the emitter instances' particles go back to
// the pool in one off-screen frame, which also clears the index lists.
void destroyAllInstances();

// What the last update left: whether it simulated any emitter instance, and the simulated
// instances that interact with force and vector fields.
extern bool ms_HasSimulatedEmitters;
extern CommandRefList ms_ForceFieldInteractingEmitters;
extern CommandRefList ms_VectorFieldInteractingEmitters;

namespace Internal
{
constexpr uint32_t kMaxSimulatedFieldInstances = 64u;
constexpr uint32_t kMaxStepsPerFrame = 2u;
constexpr float kParticleStepSeconds = 0.016f;
constexpr float kMaxPrewarmingSeconds = 10.0f;

// One clock's share of a frame: s its speed factor (0 when stopped), m its largest step per frame
// (0 for none). Steps beyond the second are dropped; only the remainder is carried.
void advanceParticleClock(ParticleTimeState& p_State, uint32_t p_Clock, float p_Speed, float p_MaxStep,
                          float p_FrameDeltaTime);

// What the update reads of one emitter instance and its emitter.
struct EmitterInstanceFrameInputs
{
  uint16_t stateFlags = 0u;
  float lifetime = -1.0f;
  float age = 0.0f;
  float emissionDuration = -1.0f;
  float emissionTime = 0.0f;
  bool hasStep = true;
  uint8_t emitterType = 0u;
  float simulationDistance = 0.0f;
  float fadeFarDistance = 0.0f;
  glm::vec4 boundingSphere{0.0f};
  uint32_t visibilityMask = 0u;
};
// The lists an emitter instance belongs on this frame (bits of EmitterWork).
namespace EmitterWork
{
enum Enum : uint32_t
{
  Finished = 0x1u,
  Alive = 0x2u,
  Emitting = 0x4u,
  Simulated = 0x8u,
  MoveToMesh = 0x10u,
};
} // namespace EmitterWork
uint32_t classifyEmitterInstance(const EmitterInstanceFrameInputs& p_Inputs, const glm::vec3& p_CameraPosition,
                                 uint32_t p_CullingIndex, uint16_t p_EnabledFeatures);

// What the update reads of one force or vector field instance.
struct FieldFrameInputs
{
  float lifetimeEnd = -1.0f;
  float age = 0.0f;
  bool retired = false;
  uint32_t visibilityMask = 0u;
  float simulationDistance = 0.0f;
  float squaredCameraDistance = 0.0f;
};
// The lists a field instance belongs on this frame (bits of FieldWork).
namespace FieldWork
{
enum Enum : uint32_t
{
  Destroyed = 0x1u,
  Alive = 0x2u,
  // Visible with its type's feature on: its pairing is rebuilt when it was marked for that.
  Visible = 0x4u,
  Simulated = 0x8u,
  // Visible while kMaxSimulatedFieldInstances were already simulated: left out this frame.
  Limited = 0x10u,
};
} // namespace FieldWork
// p_SimulatedSoFar: the fields of the same type already on this frame's simulation list.
uint32_t classifyFieldInstance(const FieldFrameInputs& p_Inputs, uint32_t p_CullingIndex, bool p_FeatureOn,
                               size_t p_SimulatedSoFar);

// Force fields act on the particles of the emitters they affect, one field after the other;
// vector fields first run their motion-field decay and noise.
void simulateForceFields(const CommandRefList& p_ForceFieldInstanceRefs);
void simulateVectorFields(const CommandRefList& p_VectorFieldInstanceRefs);
} // namespace Internal
} // namespace Tessel::ParticleSystem
