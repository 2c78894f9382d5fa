#pragma once
// What the particle instance types share: the two time domains' step state of the frame, the
// transform arithmetic with its change rule, the per-instance uniform block writer, the running
// of a task body over a list of instances, the engine's node and bone data, and the particle
// system's free lists of instance resources (dispatch-indirect entries, motion-field regions,
// reusable field commands).

#include "TesselFoundationName32.h"
#include "TesselParticleSystemEngineCalls.h"
#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"
#include "TesselRendererTaskScheduler.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::ParticleSystem
{
using InstanceRef = Tessel::Renderer::Resources::Ref;
using InstanceRefList = Tessel::Renderer::Foundation::Vector<InstanceRef>;

constexpr uint16_t kNoNodeIndex = 0xFFFFu;
constexpr uint16_t kNoBoneIndex = 0xFFFFu;
// A component counts as changed from this difference on (2^-23).
constexpr float kTransformEpsilon = 1.1920929e-7f;
constexpr uint32_t kInstanceUniformSlotSize = 256u;
constexpr uint32_t kMotionFieldRegionSize = 65536u;
constexpr uint32_t kMotionFieldRegionCount = 64u;
constexpr uint32_t kIndirectEntryCount = 2048u;

// Per time domain: the frame's step (the fixed step when a step is due, else 0), the last clock
// scale, this fixed step over the last, their mean, the number of steps due (0 to 2), the fixed
// step of the clock's speed and the scaled time not yet consumed by whole steps.
struct ParticleTimeState
{
  float stepLength[2] = {0.0f, 0.0f};
  float fixedStepLength[2] = {0.0f, 0.0f};
  float accumulator[2] = {0.0f, 0.0f};
  float timeScale[2] = {1.0f, 1.0f};
  float stepRatio[2] = {1.0f, 1.0f};
  float averageStepLength[2] = {0.016f, 0.016f};
  uint32_t stepCount[2] = {0u, 0u};
};
extern ParticleTimeState ms_ParticleTimeState;

// The particle system's free lists of instance resources and reuse lists of field commands.
extern Tessel::Renderer::Foundation::Vector<uint32_t> ms_FreeIndirectBufferOffsets;
extern Tessel::Renderer::Foundation::Vector<uint32_t> ms_FreeMotionFieldBufferOffsets;
extern InstanceRefList ms_ForceFieldEmitterCommandsToRelease;
extern InstanceRefList ms_ForceFieldMotionFieldCommandsToRelease;
extern InstanceRefList ms_VectorFieldEmitterCommandsToRelease;
extern InstanceRefList ms_VectorFieldMotionFieldNoiseCommandsToRelease;
extern InstanceRefList ms_VectorFieldMotionFieldDecayCommandsToRelease;
// The mesh emission entries the particle system holds.
extern InstanceRefList ms_MeshEmissionEntries;

// The instance pools at their configured sizes with their registry entries, the free lists
// (indirect word offsets 0, 4, ... 8188 and the 64 motion-field regions, 0 handed out first),
// empty reuse lists; an installed engine is told (it hands its models' streams and its levels'
// mesh emission lists over from then on). Needs the resource registry.
void initInstances();
// Releases every instance with its internal resources and destroys the mesh emission entries.
void shutdownInstances();
bool areInstancesInitialized();

namespace Internal
{
// A task body: (range with the first index low and the end high, worker index, sub-task index).
using InstanceTaskBody = Tessel::Renderer::Tasks::LambdaUserTask::Function;
// Runs the body over [0, p_Count) as one task of the renderer's system scheduler (partitions of
// 4 per worker) and helps until it has finished; without a scheduler the calling thread runs the
// whole range. An empty range enqueues nothing.
void runInstanceTask(uint32_t p_Count, const InstanceTaskBody& p_Body);
// The scheduler the instance tasks run on (null: the calling thread alone) until reset to the
// render system's "System" scheduler.
void setInstanceTaskScheduler(Tessel::Renderer::Tasks::Scheduler* p_Scheduler);
void resetInstanceTaskScheduler();
// The scheduler instance tasks and the particle pass's task sets run on; null or not running:
// the calling thread runs them alone.
Tessel::Renderer::Tasks::Scheduler* getInstanceTaskScheduler();

// Writes one block into the command's per-instance ("PerInstance") slot: a 256-byte piece of
// the frame's per-instance uniform memory, its offset stored in the command. true when the
// command has no such slot (nothing written); false, after a warning naming the instance, when
// the frame's memory is exhausted: nothing is written and the command keeps its offset.
bool writePerInstanceBlock(InstanceRef p_CommandRef, const void* p_Block, uint32_t p_SizeInBytes,
                           uint32_t p_InstanceName);
// Stores an offset in the command's "PerView" slot when it has one.
void writePerViewOffset(InstanceRef p_CommandRef, uint32_t p_Offset);

// Hamilton product and rotation of a vector by a unit quaternion.
glm::quat multiplyQuaternions(const glm::quat& p_A, const glm::quat& p_B);
glm::vec3 rotateVector(const glm::quat& p_Rotation, const glm::vec3& p_Vector);
// Translation x rotation x scale, the quaternion taken as it is.
glm::mat4 buildWorldMatrix(const glm::vec3& p_Position, const glm::quat& p_Rotation, const glm::vec3& p_Scale);
// Stores p_New into p_Stored where a component differs by the epsilon or more (a NaN
// difference does not count); true when anything was stored.
bool storeChangedComponents(glm::vec3& p_Stored, const glm::vec3& p_New);
bool storeChangedComponents(glm::quat& p_Stored, const glm::quat& p_New);
bool vectorDiffers(const glm::vec3& p_Stored, const glm::vec3& p_New);
// A matrix whose entries are all finite.
bool isFiniteMatrix(const glm::mat4& p_Matrix);

// The engine's data of a node and a bone: the identity for none, for an index the engine has
// no entry for and without an engine.
using Tessel::ParticleSystem::EngineNodeTransform;
EngineNodeTransform readNode(uint16_t p_NodeIndex);
void readBone(uint16_t p_BoneIndex, glm::vec3& p_Position, glm::quat& p_Orientation);

// The world transform of a force-field or vector-field instance from its local one, its node and
// its bone (the bone's rotation applied when p_FollowBoneRotation).
void computeFieldWorldTransform(const glm::vec3& p_LocalPosition, const glm::quat& p_LocalOrientation,
                                const glm::vec3& p_LocalScale, uint16_t p_NodeIndex, uint16_t p_BoneIndex,
                                bool p_FollowBoneRotation, glm::vec3& p_Position, glm::quat& p_Orientation,
                                glm::vec3& p_Scale);
// The fourth column of an inverse matrix that a local-space emitter reads: (-P/S, 1).
glm::vec4 localSpaceTranslationColumn(const glm::vec3& p_Position, const glm::vec3& p_Scale);

// The dispatch-indirect slot and the particle-index ranges of an emitter instance (its poolSize
// must be set): false, after the report, when no slot or no index room is left; nothing is
// taken then, so no offset another owner holds is ever handed out.
bool acquireEmitterInstanceBufferOffsets(InstanceRef p_EmitterInstanceRef);
void releaseEmitterInstanceBufferOffsets(InstanceRef p_EmitterInstanceRef);
// The motion-field block of a vector-field instance: false, after the report, when all 64 are taken.
bool acquireMotionFieldBufferOffset(InstanceRef p_VFieldInstanceRef);
void releaseVectorFieldInstanceSlot(InstanceRef p_VectorFieldInstanceRef);
// The field instances' commands back onto their reuse lists; the columns emptied.
void releaseForceFieldInstanceCommands(InstanceRef p_ForceFieldInstanceRef);
void releaseVectorFieldInstanceCommands(InstanceRef p_VectorFieldInstanceRef);
} // namespace Internal
} // namespace Tessel::ParticleSystem
