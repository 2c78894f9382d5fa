/*
 * Gives the emitter, force field and vector field instances what they share: parallel loops,
 * uniform offsets, transforms, buffer slots and the return of field commands. Loops run over the
 * scheduler or inline on the calling thread, and the uniform writers patch the dynamic offsets of
 * a command for the frame. Field transforms are put together from engine nodes and bones, with the
 * identity standing in for what cannot be read. Free buffer slots and reusable commands wait in
 * global lists used as stacks; an acquire takes from the back and the matching release puts the
 * slot back for the next instance.
 */
#include "TesselParticleSystemInstanceSupport.h"

#include "TesselParticleSystemEngineCalls.h"
#include "TesselParticleSystemInternal.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererUniformManager.h"

#include <cmath>
#include <cstring>

namespace Tessel::ParticleSystem
{
ParticleTimeState ms_ParticleTimeState;
Tessel::Renderer::Foundation::Vector<uint32_t> ms_FreeIndirectBufferOffsets;
Tessel::Renderer::Foundation::Vector<uint32_t> ms_FreeMotionFieldBufferOffsets;
// Commands no field instance uses at the moment. The release functions below fill these lists, and
// the code that builds the field commands takes from them before it asks the pool.
InstanceRefList ms_ForceFieldEmitterCommandsToRelease;
InstanceRefList ms_ForceFieldMotionFieldCommandsToRelease;
InstanceRefList ms_VectorFieldEmitterCommandsToRelease;
InstanceRefList ms_VectorFieldMotionFieldNoiseCommandsToRelease;
InstanceRefList ms_VectorFieldMotionFieldDecayCommandsToRelease;
InstanceRefList ms_MeshEmissionEntries;

namespace
{
Tessel::Renderer::Tasks::Scheduler* g_InstanceTaskScheduler = nullptr;
// Tells "set to null" from "not set": a null scheduler set on purpose makes tasks run inline,
// while an unset one falls back to the system scheduler.
bool g_InstanceTaskSchedulerSet = false;
} // namespace

namespace Internal
{
void setInstanceTaskScheduler(Tessel::Renderer::Tasks::Scheduler* p_Scheduler)
{
  g_InstanceTaskScheduler = p_Scheduler;
  g_InstanceTaskSchedulerSet = true;
}

void resetInstanceTaskScheduler()
{
  g_InstanceTaskScheduler = nullptr;
  g_InstanceTaskSchedulerSet = false;
}

Tessel::Renderer::Tasks::Scheduler* getInstanceTaskScheduler()
{
  return g_InstanceTaskSchedulerSet ? g_InstanceTaskScheduler : Tessel::Renderer::System::ms_SystemScheduler;
}

// Runs the body over the indices 0 to p_Count - 1 and returns when all of them are done. With a
// running scheduler the body may be called from several threads at once, each time with a
// different part of the range, so it must not write state shared between indices.
void runInstanceTask(uint32_t p_Count, const InstanceTaskBody& p_Body)
{
  if (p_Count == 0u)
    return;
  Tessel::Renderer::Tasks::Scheduler* scheduler = getInstanceTaskScheduler();
  if (scheduler == nullptr || !scheduler->isRunning())
  {
    // A range holds its begin in the low 32 bits and its end, exclusive, in the high 32. A count
    // of 5 becomes 0x500000000, which is begin 0 and end 5: the whole set in one call.
    p_Body(uint64_t(p_Count) << 32u, 0u, 0u);
    return;
  }
  Tessel::Renderer::Tasks::LambdaUserTask task(p_Body);
  task.m_SetSize = p_Count;
  task.m_MinRange = 0u;
  task.m_PartitionsPerThread = 4u;
  scheduler->enqueueTask(task);
  // The task lives on this stack frame, so the function must not return while a worker could still
  // use it.
  scheduler->waitForTask(task);
}

// Copies a block into this frame's per-instance uniform memory and points the command at it. False
// means only that the memory ran out, and the caller should leave the work out; a missing command
// or one without a per-instance slot returns true, since there is nothing to write. p_SizeInBytes
// must not exceed kInstanceUniformSlotSize, the amount reserved for it.
bool writePerInstanceBlock(InstanceRef p_CommandRef, const void* p_Block, uint32_t p_SizeInBytes,
                           uint32_t p_InstanceName)
{
  using Tessel::Renderer::Resources::ComputeCommand;
  using Tessel::Renderer::UniformManager;
  if (!p_CommandRef.isValid() || !ComputeCommand::isAlive(p_CommandRef))
    return true;
  // The first index names the place of the per-instance offset among the command's dynamic
  // offsets, the second that of the per-view offset. With indices 2 and 0, this function writes
  // offsets[2] and writePerViewOffset writes offsets[0].
  const auto& slots = ComputeCommand::lookup(ComputeCommand::ms_Data.dynamicOffsetIndices, p_CommandRef);
  const uint8_t index = slots.empty() ? Tessel::Renderer::Resources::kNoDynamicOffsetSlot : slots[0];
  if (index == Tessel::Renderer::Resources::kNoDynamicOffsetSlot)
    return true;
  const uint32_t offset = UniformManager::allocatePerInstanceMemory(kInstanceUniformSlotSize);
  if (offset == UniformManager::kInvalidOffset)
  {
    Tessel::Renderer::Logging::logMessage(
        Tessel::Renderer::Logging::kWarning,
        "No per-instance uniform memory left for particle instance '%s' this frame: its work is skipped",
        Tessel::Renderer::Resources::Internal::nameText(p_InstanceName).c_str());
    return false;
  }
  auto& offsets = ComputeCommand::lookup(ComputeCommand::ms_Data.dynamicOffsets, p_CommandRef);
  if (index < offsets.size())
    offsets[index] = offset;
  // Without mapped memory the offset is still set and only the copy is left out.
  if (UniformManager::ms_GpuPerInstanceMemory != nullptr)
    std::memcpy(UniformManager::ms_GpuPerInstanceMemory + offset, p_Block, p_SizeInBytes);
  return true;
}

// Only sets the offset: the per-view data must already lie at p_Offset. Commands without a second
// index take no per-view block and are left alone.
void writePerViewOffset(InstanceRef p_CommandRef, uint32_t p_Offset)
{
  using Tessel::Renderer::Resources::ComputeCommand;
  if (!p_CommandRef.isValid() || !ComputeCommand::isAlive(p_CommandRef))
    return;
  const auto& slots = ComputeCommand::lookup(ComputeCommand::ms_Data.dynamicOffsetIndices, p_CommandRef);
  const uint8_t index = slots.size() > 1u ? slots[1] : Tessel::Renderer::Resources::kNoDynamicOffsetSlot;
  if (index == Tessel::Renderer::Resources::kNoDynamicOffsetSlot)
    return;
  auto& offsets = ComputeCommand::lookup(ComputeCommand::ms_Data.dynamicOffsets, p_CommandRef);
  if (index < offsets.size())
    offsets[index] = p_Offset;
}

// Hamilton product, in which the order matters: the result applies p_B first and p_A second, so a
// parent's rotation goes on the left.
glm::quat multiplyQuaternions(const glm::quat& p_A, const glm::quat& p_B)
{
  glm::quat result;
  result.w = p_A.w * p_B.w - p_A.x * p_B.x - p_A.y * p_B.y - p_A.z * p_B.z;
  result.x = p_A.w * p_B.x + p_A.x * p_B.w + p_A.y * p_B.z - p_A.z * p_B.y;
  result.y = p_A.w * p_B.y + p_A.y * p_B.w + p_A.z * p_B.x - p_A.x * p_B.z;
  result.z = p_A.w * p_B.z + p_A.z * p_B.w + p_A.x * p_B.y - p_A.y * p_B.x;
  return result;
}

// Rotates without building a matrix; p_Rotation must have unit length. For a quarter turn about z
// (w = z = 0.7071) and the vector (1, 0, 0), the two added terms are (0, 1, 0) and (-1, 0, 0),
// which gives (0, 1, 0).
glm::vec3 rotateVector(const glm::quat& p_Rotation, const glm::vec3& p_Vector)
{
  const glm::vec3 u(p_Rotation.x, p_Rotation.y, p_Rotation.z);
  const glm::vec3 uv = glm::cross(u, p_Vector);
  return p_Vector + 2.0f * p_Rotation.w * uv + 2.0f * glm::cross(u, uv);
}

glm::mat4 buildWorldMatrix(const glm::vec3& p_Position, const glm::quat& p_Rotation, const glm::vec3& p_Scale)
{
  const float x = p_Rotation.x, y = p_Rotation.y, z = p_Rotation.z, w = p_Rotation.w;
  glm::mat4 matrix;
  // The columns are the rotated axes, each multiplied by its own scale, so a point is scaled
  // first, then rotated, then moved. The rotation must have unit length here too, or the axes come
  // out skewed.
  matrix[0] = glm::vec4(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0.0f) * p_Scale.x;
  matrix[1] = glm::vec4(2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0.0f) * p_Scale.y;
  matrix[2] = glm::vec4(2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f) * p_Scale.z;
  matrix[3] = glm::vec4(p_Position, 1.0f);
  return matrix;
}

bool vectorDiffers(const glm::vec3& p_Stored, const glm::vec3& p_New)
{
  // Compares with the value last stored, not the last one seen, so slow drift is not lost: steps
  // of 0.4 epsilon are ignored twice and reported on the third, at 1.2. A difference that is NaN
  // counts as no change.
  for (int component = 0; component < 3; ++component)
    if (std::fabs(p_New[component] - p_Stored[component]) >= kTransformEpsilon)
      return true;
  return false;
}

bool storeChangedComponents(glm::vec3& p_Stored, const glm::vec3& p_New)
{
  if (!vectorDiffers(p_Stored, p_New))
    return false;
  // One component past the epsilon stores the whole vector, including smaller changes in the
  // others. The return value tells the caller whether anything derived from it has to be redone.
  p_Stored = p_New;
  return true;
}

bool storeChangedComponents(glm::quat& p_Stored, const glm::quat& p_New)
{
  bool differs = false;
  // Compares components, not rotations: q and -q turn a vector the same way but count as
  // different, which costs no more than an extra store.
  for (int component = 0; component < 4; ++component)
    differs = differs || std::fabs(p_New[component] - p_Stored[component]) >= kTransformEpsilon;
  if (differs)
    p_Stored = p_New;
  return differs;
}

bool isFiniteMatrix(const glm::mat4& p_Matrix)
{
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      if (!std::isfinite(p_Matrix[column][row]))
        return false;
  return true;
}

EngineNodeTransform readNode(uint16_t p_NodeIndex)
{
  EngineNodeTransform transform{glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(0.0f), glm::vec3(1.0f), glm::mat4(1.0f)};
  const EngineCalls* engine = getEngineCalls();
  if (engine == nullptr || p_NodeIndex == kNoNodeIndex)
    return transform;
  // The engine reads into a copy, so a failed read that wrote some of the fields cannot leak into
  // the identity that is returned.
  EngineNodeTransform read = transform;
  if (engine->readNode(p_NodeIndex, read))
    transform = read;
  return transform;
}

void readBone(uint16_t p_BoneIndex, glm::vec3& p_Position, glm::quat& p_Orientation)
{
  // The outputs are set first, so every early return leaves a bone at the origin without rotation,
  // and a failed read does not leave half a result in them.
  p_Position = glm::vec3(0.0f);
  p_Orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const EngineCalls* engine = getEngineCalls();
  if (engine == nullptr || p_BoneIndex == kNoBoneIndex)
    return;
  glm::vec3 position(0.0f);
  glm::quat orientation(1.0f, 0.0f, 0.0f, 0.0f);
  if (!engine->readBone(p_BoneIndex, position, orientation))
    return;
  p_Position = position;
  p_Orientation = orientation;
}

// Chains the local transform with an optional bone and an optional node, the bone inside the
// node's space. Node scale multiplies only the field's scale and does not stretch the local or the
// bone position.
void computeFieldWorldTransform(const glm::vec3& p_LocalPosition, const glm::quat& p_LocalOrientation,
                                const glm::vec3& p_LocalScale, uint16_t p_NodeIndex, uint16_t p_BoneIndex,
                                bool p_FollowBoneRotation, glm::vec3& p_Position, glm::quat& p_Orientation,
                                glm::vec3& p_Scale)
{
  p_Position = p_LocalPosition;
  p_Orientation = p_LocalOrientation;
  p_Scale = p_LocalScale;
  glm::vec3 bonePosition(0.0f);
  glm::quat boneRotation(1.0f, 0.0f, 0.0f, 0.0f);
  if (p_BoneIndex != kNoBoneIndex)
    readBone(p_BoneIndex, bonePosition, boneRotation);
  // Without a node the scale stays local, and the bone counts only if its rotation is followed.
  if (p_NodeIndex == kNoNodeIndex)
  {
    if (p_BoneIndex != kNoBoneIndex && p_FollowBoneRotation)
    {
      p_Position = bonePosition + rotateVector(boneRotation, p_LocalPosition);
      p_Orientation = multiplyQuaternions(boneRotation, p_LocalOrientation);
    }
    return;
  }
  const EngineNodeTransform node = readNode(p_NodeIndex);
  p_Scale = p_LocalScale * node.scale;
  if (p_BoneIndex == kNoBoneIndex)
  {
    p_Position = node.position + rotateVector(node.orientation, p_LocalPosition);
    p_Orientation = multiplyQuaternions(node.orientation, p_LocalOrientation);
  }
  else if (!p_FollowBoneRotation)
  {
    // The bone shifts the field but does not turn it. With a node at (10, 0, 0) without rotation,
    // a bone at (0, 2, 0) turned a quarter about z and a local position of (1, 0, 0), this gives
    // (11, 2, 0).
    p_Position = node.position + rotateVector(node.orientation, bonePosition + p_LocalPosition);
    p_Orientation = multiplyQuaternions(node.orientation, p_LocalOrientation);
  }
  else
  {
    // Here the bone also turns the local offset: the same numbers give (10, 3, 0). The orientation
    // is multiplied in the same order, node, then bone, then local.
    p_Position = node.position + rotateVector(node.orientation, bonePosition + rotateVector(boneRotation, p_LocalPosition));
    p_Orientation = multiplyQuaternions(multiplyQuaternions(node.orientation, boneRotation), p_LocalOrientation);
  }
}

// Translation for the way back into the field's space, scale included but no rotation: position 6
// at scale 2 gives -3. No component of the scale may be zero, as the division would give an
// infinity or a NaN.
glm::vec4 localSpaceTranslationColumn(const glm::vec3& p_Position, const glm::vec3& p_Scale)
{
  return glm::vec4(-p_Position.x / p_Scale.x, -p_Position.y / p_Scale.y, -p_Position.z / p_Scale.z, 1.0f);
}

// Takes an index range and an indirect slot, or nothing at all. The free list is checked before
// the range is acquired, so a failure at either step leaves nothing to undo.
bool acquireEmitterInstanceBufferOffsets(InstanceRef p_EmitterInstanceRef)
{
  TESSELR_ASSERT(p_EmitterInstanceRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(p_EmitterInstanceRef));
  if (!EmitterInstance::isAlive(p_EmitterInstanceRef))
    return false;
  const uint32_t poolSize = EmitterInstance::lookup(EmitterInstance::ms_Data.poolSize, p_EmitterInstanceRef);
  TESSELR_ASSERT(!ms_FreeIndirectBufferOffsets.empty());
  if (ms_FreeIndirectBufferOffsets.empty())
    return false;
  uint32_t start = 0u;
  if (!acquireParticleIndexRange(poolSize, start))
    return false;
  EmitterInstance::lookup(EmitterInstance::ms_Data.particleIndexOffsets[0], p_EmitterInstanceRef) = start;
  // The instance has two index ranges of equal size, the second at the same place
  // PS_MAX_PARTICLE_INDEX_COUNT further on, so one acquired start covers both.
  EmitterInstance::lookup(EmitterInstance::ms_Data.particleIndexOffsets[1], p_EmitterInstanceRef) =
      start + PS_MAX_PARTICLE_INDEX_COUNT;
  EmitterInstance::lookup(EmitterInstance::ms_Data.indirectBufferSlot, p_EmitterInstanceRef) =
      ms_FreeIndirectBufferOffsets.back();
  ms_FreeIndirectBufferOffsets.pop_back();
  return true;
}

void releaseEmitterInstanceBufferOffsets(InstanceRef p_EmitterInstanceRef)
{
  TESSELR_ASSERT(p_EmitterInstanceRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(p_EmitterInstanceRef));
  if (!EmitterInstance::isAlive(p_EmitterInstanceRef))
    return;
  // The pool size must still be the one used for the acquire, or a range of the wrong length goes
  // back. Only the first offset is needed, because the second follows from it.
  releaseParticleIndexRange(EmitterInstance::lookup(EmitterInstance::ms_Data.poolSize, p_EmitterInstanceRef),
                            EmitterInstance::lookup(EmitterInstance::ms_Data.particleIndexOffsets[0], p_EmitterInstanceRef));
  ms_FreeIndirectBufferOffsets.push_back(
      EmitterInstance::lookup(EmitterInstance::ms_Data.indirectBufferSlot, p_EmitterInstanceRef));
}

// False means that every motion field slot is taken; the instance's stored offset is then
// unchanged and must not be used.
bool acquireMotionFieldBufferOffset(InstanceRef p_VFieldInstanceRef)
{
  TESSELR_ASSERT(p_VFieldInstanceRef.isValid() && Tessel::ParticleSystem::VectorFieldInstance::isAlive(p_VFieldInstanceRef));
  if (!VectorFieldInstance::isAlive(p_VFieldInstanceRef))
    return false;
  TESSELR_ASSERT(!ms_FreeMotionFieldBufferOffsets.empty());
  if (ms_FreeMotionFieldBufferOffsets.empty())
    return false;
  VectorFieldInstance::lookup(VectorFieldInstance::ms_Data.motionFieldBufferOffset, p_VFieldInstanceRef) =
      ms_FreeMotionFieldBufferOffsets.back();
  ms_FreeMotionFieldBufferOffsets.pop_back();
  return true;
}

// Call once for each successful acquire: a slot put on the list twice would later be given to two
// motion fields.
void releaseVectorFieldInstanceSlot(InstanceRef p_VectorFieldInstanceRef)
{
  const InstanceRef p_VFieldInstanceRef = p_VectorFieldInstanceRef;
  TESSELR_ASSERT(p_VFieldInstanceRef.isValid() && Tessel::ParticleSystem::VectorFieldInstance::isAlive(p_VFieldInstanceRef));
  if (!VectorFieldInstance::isAlive(p_VFieldInstanceRef))
    return;
  ms_FreeMotionFieldBufferOffsets.push_back(
      VectorFieldInstance::lookup(VectorFieldInstance::ms_Data.motionFieldBufferOffset, p_VectorFieldInstanceRef));
}

// Returns both kinds of commands, those for emitters and those for motion fields, to their own
// lists. The lists of affected instances are kept, so they can still serve as candidates when the
// commands are built again.
void releaseForceFieldInstanceCommands(InstanceRef p_ForceFieldInstanceRef)
{
  const InstanceRef p_FFieldInstanceRef = p_ForceFieldInstanceRef;
  TESSELR_ASSERT(p_FFieldInstanceRef.isValid() && Tessel::ParticleSystem::ForceFieldInstance::isAlive(p_FFieldInstanceRef));
  if (!ForceFieldInstance::isAlive(p_FFieldInstanceRef))
    return;
  InstanceRefList& emitterCommands =
      ForceFieldInstance::lookup(ForceFieldInstance::ms_Data.simulationCommandRefs, p_ForceFieldInstanceRef);
  InstanceRefList& motionFieldCommands =
      ForceFieldInstance::lookup(ForceFieldInstance::ms_Data.motionFieldCommandRefs, p_ForceFieldInstanceRef);
  ms_ForceFieldEmitterCommandsToRelease.insert(ms_ForceFieldEmitterCommandsToRelease.end(), emitterCommands.begin(),
                                                emitterCommands.end());
  ms_ForceFieldMotionFieldCommandsToRelease.insert(ms_ForceFieldMotionFieldCommandsToRelease.end(),
                                                    motionFieldCommands.begin(), motionFieldCommands.end());
  emitterCommands.clear();
  motionFieldCommands.clear();
}

void releaseVectorFieldInstanceCommands(InstanceRef p_VectorFieldInstanceRef)
{
  const InstanceRef p_VFieldInstanceRef = p_VectorFieldInstanceRef;
  TESSELR_ASSERT(p_VFieldInstanceRef.isValid() && Tessel::ParticleSystem::VectorFieldInstance::isAlive(p_VFieldInstanceRef));
  if (!VectorFieldInstance::isAlive(p_VFieldInstanceRef))
    return;
  InstanceRefList& emitterCommands =
      VectorFieldInstance::lookup(VectorFieldInstance::ms_Data.simulationCommandRefs, p_VectorFieldInstanceRef);
  ms_VectorFieldEmitterCommandsToRelease.insert(ms_VectorFieldEmitterCommandsToRelease.end(), emitterCommands.begin(),
                                                 emitterCommands.end());
  emitterCommands.clear();
  // The motion field commands are returned only for instances with this state bit. The one in
  // motionFieldCommandRef belongs on the noise list, from which
  // createVectorFieldMotionFieldComputeCommands fills that same slot.
  if ((VectorFieldInstance::lookup(VectorFieldInstance::ms_Data.stateFlags, p_VectorFieldInstanceRef) & 0x08u) != 0u)
  {
    // A command that was never made is not a command to reuse.
    const InstanceRef motionFieldCommand =
        VectorFieldInstance::lookup(VectorFieldInstance::ms_Data.motionFieldCommandRef, p_VectorFieldInstanceRef);
    const InstanceRef decayCommand =
        VectorFieldInstance::lookup(VectorFieldInstance::ms_Data.motionFieldDecayCommandRef, p_VectorFieldInstanceRef);
    if (motionFieldCommand.isValid())
      ms_VectorFieldMotionFieldNoiseCommandsToRelease.push_back(motionFieldCommand);
    if (decayCommand.isValid())
      ms_VectorFieldMotionFieldDecayCommandsToRelease.push_back(decayCommand);
  }
}
} // namespace Internal
} // namespace Tessel::ParticleSystem
