// The per-frame work of emitter instances: the tick, the transforms, the uniform blocks of the
// simulation, move-to-mesh, despawn and emission passes, and the task wrappers that run them.
#include "TesselParticleSystemEmitterInstance.h"

#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEngineCalls.h"
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererFoundationRandom.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessel::ParticleSystem
{
namespace
{
namespace EIR = Tessel::Renderer::Resources;
using Tessel::Renderer::Foundation::RendererRandom;

// Shares the 16 bits of stateFlags with EmitterInstanceFlags, so none of those flags may use
// 0x0800 for another meaning. updateEmissionUniformBuffers sets it once an instance's bursts are
// spent.
constexpr uint16_t kContinuousAfterBursts = 0x0800u;
constexpr uint8_t kNoView = 0xFFu;

template <typename Column>
typename Column::value_type& eiColumn(Column& p_Column, InstanceRef p_Ref)
{
  return EmitterInstance::lookup(p_Column, p_Ref);
}

// Gate in front of the per-instance work. A dead ref trips the assert, and where asserts do
// nothing it is skipped like an incompatible one, so the columns aren't read through a stale id.
bool checkEmitterInstance(InstanceRef emitterInstRef)
{
  TESSELR_ASSERT(emitterInstRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emitterInstRef));
  return EmitterInstance::isAlive(emitterInstRef) && EmitterInstance::isCompatible(emitterInstRef);
}

void copyMatrix(float* p_Target, const glm::mat4& p_Matrix)
{
  std::memcpy(p_Target, &p_Matrix[0][0], sizeof(float) * 16u);
}

// Frame index x skinning buffer count + the first skinning index, in 16-bit arithmetic;
// kNoSkinningIndex for an invalid mesh instance or one without skinning indices.
uint32_t skinningIndexOf(InstanceRef p_MeshInstanceRef)
{
  if (!p_MeshInstanceRef.isValid() || !EIR::MeshInstance::isAlive(p_MeshInstanceRef))
    return EmitterInstanceOps::kNoSkinningIndex;
  const auto& indices = EIR::MeshInstance::lookup(EIR::MeshInstance::ms_Data.skinningBufferIndices, p_MeshInstanceRef);
  if (indices.empty())
    return EmitterInstanceOps::kNoSkinningIndex;
  const uint16_t frame = static_cast<uint16_t>(Tessel::Renderer::System::ms_CurrentBufferingIndex %
                                               Tessel::Renderer::System::ms_MultiBufferingBufferCount);
  // With 100 skinning buffers, frame 2 and a first index of 7 the result is 207, so each buffered
  // frame has its own range of buffers. A sum of 65536 or more wraps around.
  return static_cast<uint16_t>(frame * static_cast<uint16_t>(Tessel::Renderer::BufferPoolManager::ms_SkinningBufferCount) +
                               indices[0]);
}

glm::mat4 meshInstanceMatrix(InstanceRef p_MeshInstanceRef, const glm::mat4& p_Fallback)
{
  if (!p_MeshInstanceRef.isValid() || !EIR::MeshInstance::isAlive(p_MeshInstanceRef))
    return p_Fallback;
  return EIR::MeshInstance::lookup(EIR::MeshInstance::ms_Data.worldMatrix, p_MeshInstanceRef);
}

uint32_t triangleCountOf(InstanceRef p_EntryRef)
{
  const uint32_t triangleCount = MeshEmissionEntry::lookup(MeshEmissionEntry::ms_Data.indexCount, p_EntryRef) / 3u;
  TESSELR_ASSERT(triangleCount > 0 && "Invalid Mesh!");
  TESSELR_ASSERT(triangleCount < 65535 && "Mesh is too complex!");
  return triangleCount;
}

uint32_t emissionTriangleCount(InstanceRef p_Ref)
{
  const InstanceRef moveToMesh = eiColumn(EmitterInstance::ms_Data.moveToMeshEntryRef, p_Ref);
  if (moveToMesh.isValid())
    return triangleCountOf(moveToMesh);
  const InstanceRef emission = eiColumn(EmitterInstance::ms_Data.emissionEntryRef, p_Ref);
  return emission.isValid() ? triangleCountOf(emission) : 0u;
}

uint32_t emitterIndexOf(EngineRef p_EmitterRef)
{
  uint32_t firstWord = 0u;
  // memcpy reads the ref's first 32 bits without a pointer cast, and the mask keeps the low 20 of
  // them, so the index goes up to 1048575.
  std::memcpy(&firstWord, &p_EmitterRef, sizeof(firstWord));
  return firstWord & 0xFFFFFu;
}

uint32_t instanceName(InstanceRef p_Ref)
{
  return eiColumn(EmitterInstance::ms_Data.name, p_Ref);
}

InstanceRef commandOf(InstanceRef p_Ref, uint32_t p_Slot)
{
  return eiColumn(EmitterInstance::ms_Data.resourceRefs[p_Slot], p_Ref);
}
} // namespace

namespace EmitterInstanceOps
{
// An instance has two particle index lists, and its bit in currentIndexHalf says which one is
// current: clear for offset 0, set for offset 1. otherListOffset reads the same bit the opposite
// way, so the two calls pick different lists, and swapParticleIndexLists exchanges them by
// flipping the bit.
uint32_t currentListOffset(InstanceRef p_Ref)
{
  const bool swapped = EmitterInstance::ms_Data.currentIndexHalf.test(p_Ref.d.id);
  return eiColumn(EmitterInstance::ms_Data.particleIndexOffsets[swapped ? 1 : 0], p_Ref);
}

uint32_t otherListOffset(InstanceRef p_Ref)
{
  const bool swapped = EmitterInstance::ms_Data.currentIndexHalf.test(p_Ref.d.id);
  return eiColumn(EmitterInstance::ms_Data.particleIndexOffsets[swapped ? 0 : 1], p_Ref);
}

// The simulation, move-to-mesh and despawn passes all send this block to the same command slot. It
// holds the current list offset at the time of the call, so it has to be built again after a swap.
PrepareSimulationBlock makePrepareSimulationBlock(InstanceRef p_Ref)
{
  return PrepareSimulationBlock{currentListOffset(p_Ref), eiColumn(EmitterInstance::ms_Data.indirectBufferSlot, p_Ref),
                                {0u, 0u}};
}
} // namespace EmitterInstanceOps

// Turns true once the bursts are spent and the emitter has gone over to continuous emission, not
// when emission ends. It reads the row without a liveness test, so the ref must be live.
bool EmitterInstance::isBurstingStopped(InstanceRef p_Ref)
{
  return (eiColumn(ms_Data.stateFlags, p_Ref) & kContinuousAfterBursts) != 0u;
}

namespace
{
float unitFactor(float p_Factor)
{
  // NaN is tested first because std::clamp would hand it back unchanged. So 1.7 becomes 1, while
  // -0.2 and NaN become 0.
  return std::isnan(p_Factor) ? 0.0f : std::clamp(p_Factor, 0.0f, 1.0f);
}
} // namespace

void EmitterInstance::setEmitting(InstanceRef p_Ref, bool p_Emitting)
{
  // A ref that has died is ignored, here and in the two setters below, so callers may hold on to
  // one past the instance's release.
  if (!isAlive(p_Ref))
    return;
  uint16_t& flags = ms_Data.stateFlags[p_Ref.d.id];
  // With the bit cleared, tick stops adding emission time while the age runs on. The bit
  // operations work in int, hence the casts back to 16 bits.
  flags = p_Emitting ? uint16_t(flags | EmitterInstanceFlags::Emitting) : uint16_t(flags & ~EmitterInstanceFlags::Emitting);
}

void EmitterInstance::setEmissionRateFactor(InstanceRef p_Ref, float p_Factor)
{
  if (isAlive(p_Ref))
    ms_Data.emissionRateFactor[p_Ref.d.id] = p_Factor;
}

void EmitterInstance::setOpacityFactor(InstanceRef p_Ref, float p_Factor)
{
  if (isAlive(p_Ref))
    ms_Data.opacityFactor[p_Ref.d.id] = unitFactor(p_Factor);
}

// ---- Tick and transforms ----------------------------------------------------------------------
void EmitterInstance::tick(RefSpan p_Refs, uint32_t p_StepCount, uint64_t p_Range)
{
  TESSELR_PROFILE_SCOPE("Particle System", "EI: Tick", 0x80ff00ffu);
  // A worker gets its range of indices packed in 64 bits, with the end excluded. The end is cut to
  // the span's size, so a range that reaches further stops at the last instance.
  const uint32_t end = std::min<uint32_t>(instanceRangeEnd(p_Range), uint32_t(p_Refs.size()));
  for (uint32_t index = instanceRangeBegin(p_Range); index < end; ++index)
  {
    const InstanceRef emitterInstRef = p_Refs[index];
    if (!checkEmitterInstance(emitterInstRef))
      continue;
    const int32_t domain = eiColumn(ms_Data.timeChannel, emitterInstRef) != 0 ? 1 : 0;
    const float advance = float(p_StepCount) * ms_ParticleTimeState.stepLength[domain];
    eiColumn(ms_Data.age, emitterInstRef) += advance;
    const float duration = eiColumn(ms_Data.emissionDuration, emitterInstRef);
    float& emitting = eiColumn(ms_Data.emissionTime, emitterInstRef);
    // The test looks at the time before this tick, so the last one can run over: with a duration
    // of 1 and an advance of 0.4 the time goes 0.4, 0.8, 1.2 and then stays. A negative duration
    // has no end, and the negated comparison makes a NaN time or duration count as not reached.
    const bool notReached = duration < 0.0f || !(emitting >= duration);
    if ((eiColumn(ms_Data.stateFlags, emitterInstRef) & EmitterInstanceFlags::Emitting) != 0u && notReached)
      emitting += advance;
  }
}

void EmitterInstance::updateTransforms(RefSpan p_Refs, uint64_t p_Range)
{
  TESSELR_PROFILE_SCOPE("Particle System", "EI: Update Transforms", 0x80ff00ffu);
  const uint32_t end = std::min<uint32_t>(instanceRangeEnd(p_Range), uint32_t(p_Refs.size()));
  for (uint32_t index = instanceRangeBegin(p_Range); index < end; ++index)
  {
    const InstanceRef emitterInstRef = p_Refs[index];
    if (!checkEmitterInstance(emitterInstRef))
      continue;
    const uint32_t id = emitterInstRef.d.id;
    const glm::vec3 p = ms_Data.localPosition[id];
    const glm::quat ql = ms_Data.localRotation[id];
    const glm::vec3 s = ms_Data.localScale[id];
    const uint16_t n = ms_Data.sceneNodeIndex[id];
    const uint16_t b = ms_Data.boneIndex[id];
    const bool followBone = (ms_Data.stateFlags[id] & EmitterInstanceFlags::FollowBoneRotation) != 0u;
    glm::vec3 position = p;
    glm::quat rotation = ql;
    glm::vec3 scale = s;
    bool degenerate = false;
    // The parent decides how the local transform is used: a node alone moves and turns it, a node
    // with a bone places it at the bone's point taken through the node's matrix, a bone alone
    // counts only with FollowBoneRotation, and with no parent the local values are the world
    // values. Scale is inherited from the node, not from a bone.
    if (n != kNoNodeIndex)
    {
      const Internal::EngineNodeTransform node = Internal::readNode(n);
      scale = s * node.scale;
      if (b == kNoBoneIndex)
      {
        // The offset is turned by the node but not scaled by it: a node of scale 2 still puts an
        // offset of length 1 one unit away.
        position = node.position + Internal::rotateVector(node.orientation, p);
        rotation = Internal::multiplyQuaternions(node.orientation, ql);
      }
      else
      {
        glm::vec3 bonePosition;
        glm::quat boneRotation;
        Internal::readBone(b, bonePosition, boneRotation);
        // The sixteen floats are read as rows, with the translation at 3, 7 and 11 and the divisor
        // w from the last row. For a last row of 0, 0, 0, 1 the divisor is 1 and the division
        // changes nothing.
        const float* m = &node.worldMatrix[0][0];
        const float w = m[12] * bonePosition.x + m[13] * bonePosition.y + m[14] * bonePosition.z + m[15];
        const glm::vec3 projected(m[0] * bonePosition.x + m[1] * bonePosition.y + m[2] * bonePosition.z + m[3],
                                  m[4] * bonePosition.x + m[5] * bonePosition.y + m[6] * bonePosition.z + m[7],
                                  m[8] * bonePosition.x + m[9] * bonePosition.y + m[10] * bonePosition.z + m[11]);
        // A degenerate node matrix keeps the previous transform: no NaN reaches the GPU.
        degenerate = !(std::fabs(w) > 0.0f) || !std::isfinite(w);
        const glm::vec3 bonePoint = degenerate ? glm::vec3(0.0f) : projected / w;
        const glm::quat c = followBone ? Internal::multiplyQuaternions(node.orientation, boneRotation) : node.orientation;
        position = bonePoint + Internal::rotateVector(c, p);
        rotation = Internal::multiplyQuaternions(c, ql);
      }
    }
    else if (b != kNoBoneIndex && followBone)
    {
      glm::vec3 bonePosition;
      glm::quat boneRotation;
      Internal::readBone(b, bonePosition, boneRotation);
      position = bonePosition + Internal::rotateVector(boneRotation, p);
      rotation = Internal::multiplyQuaternions(boneRotation, ql);
    }
    if (degenerate)
    {
      position = ms_Data.worldPosition[id];
      rotation = ms_Data.worldRotation[id];
      scale = ms_Data.worldScale[id];
    }
    // The old position is saved before it is overwritten, since the displacement below is measured
    // from it. That displacement covers one call, not one second, and feeds the velocity factor of
    // the emission pass.
    ms_Data.previousWorldPosition[id] = ms_Data.worldPosition[id];
    bool changed = Internal::storeChangedComponents(ms_Data.worldPosition[id], position);
    // The store stands on the left of the or, so it runs even when an earlier part has changed;
    // the other way round, short-circuiting would leave the stored scale or rotation old.
    changed = Internal::storeChangedComponents(ms_Data.worldScale[id], scale) || changed;
    changed = Internal::storeChangedComponents(ms_Data.worldRotation[id], rotation) || changed;
    if (changed)
      ms_Data.worldMatrix[id] = Internal::buildWorldMatrix(position, rotation, scale);
    ms_Data.worldDisplacement[id] = position - ms_Data.previousWorldPosition[id];
    const EngineRef emitterRef = ms_Data.emitterRef[id];
    float radius = Emitter::getBoundingSphereRadiusOverride(emitterRef);
    if (radius == 50.0f || std::isnan(radius))
      radius = Emitter::getBoundingSphereRadiusDefault(emitterRef);
    // The sphere has to cover the most stretched axis: a radius of 2 under a scale of (1, 3, 2)
    // gives 6.
    ms_Data.boundingSphere[id] =
        glm::vec4(position, std::max(radius * scale.x, std::max(radius * scale.y, radius * scale.z)));
  }
}

// ---- Uniform blocks ---------------------------------------------------------------------------
void EmitterInstance::updateSimulationUniformBuffers(RefSpan p_Refs, uint8_t p_ViewIndex, uint32_t p_StepCount,
                                                     uint32_t p_PerViewOffset, uint64_t p_Range)
{
  TESSELR_PROFILE_SCOPE("Particle System", "EI: updateSimulationUniformBuffers", 0x80ff00ffu);
  using namespace EmitterInstanceOps;
  const uint32_t end = std::min<uint32_t>(instanceRangeEnd(p_Range), uint32_t(p_Refs.size()));
  for (uint32_t index = instanceRangeBegin(p_Range); index < end; ++index)
  {
    const InstanceRef emitterInstRef = p_Refs[index];
    if (!checkEmitterInstance(emitterInstRef))
      continue;
    const uint32_t id = emitterInstRef.d.id;
    const EngineRef emitterRef = ms_Data.emitterRef[id];
    const int domain = ms_Data.timeChannel[id] != 0 ? 1 : 0;
    const uint16_t flags = ms_Data.stateFlags[id];
    uint32_t simulationFlags = Emitter::getSimulationFlags(emitterRef);
    // Without a view, bits 0 and 1 are cleared in this local copy only; the shared definition
    // keeps them for calls that do have a view.
    if (p_ViewIndex == kNoView)
      simulationFlags &= ~0x0003u;
    const uint32_t name = instanceName(emitterInstRef);
    const PrepareSimulationBlock prepare = makePrepareSimulationBlock(emitterInstRef);
    if (!Internal::writePerInstanceBlock(commandOf(emitterInstRef, EmitterInstanceRefSlot::PrepareSimulationCommand),
                                         &prepare, sizeof(prepare), name))
      continue;

    // Starts from zeros, so a field left unassigned is sent as 0. The skinning index needs its own
    // value for none, since 0 is a real index.
    SimulationBlock block{};
    block.skinningIndex = kNoSkinningIndex;
    // The block has room for one skinned mesh, and the target comes first: while moving to a mesh,
    // a skinned emission mesh isn't passed even if the target has no skinning.
    const bool moveToMesh = (flags & EmitterInstanceFlags::MoveToMesh) != 0u;
    const bool skinnedMoveToMesh = (flags & EmitterInstanceFlags::SkinnedMoveToMesh) != 0u;
    if (moveToMesh && skinnedMoveToMesh)
      block.skinningIndex = skinningIndexOf(ms_Data.attachedMeshInstanceRef[id]);
    else if (!moveToMesh && (flags & EmitterInstanceFlags::SkinnedEmission) != 0u)
      block.skinningIndex = skinningIndexOf(ms_Data.meshInstanceRef[id]);
    if (moveToMesh && !skinnedMoveToMesh)
      simulationFlags &= ~0x0100u;
    block.currentListOffset = currentListOffset(emitterInstRef);
    block.otherListOffset = otherListOffset(emitterInstRef);
    block.frameIndex = Tessel::Renderer::System::ms_CurrentBufferingIndex % Tessel::Renderer::System::ms_MultiBufferingBufferCount;
    block.poolSize = ms_Data.poolSize[id];
    block.emitterType = Emitter::getEmitterType(emitterRef);
    block.overLifetimeBufferOffset = Emitter::getOverLifetimeBufferOffset(emitterRef);
    block.emitterIndex = emitterIndexOf(emitterRef);
    block.stepLength = ms_ParticleTimeState.stepLength[domain];
    block.timeScale = ms_ParticleTimeState.timeScale[domain];
    block.stepRatio = ms_ParticleTimeState.stepRatio[domain];
    block.averageStepLength = ms_ParticleTimeState.averageStepLength[domain];
    block.stepCount = p_StepCount;
    block.simulationFlags = simulationFlags;
    // A mesh emitter sits where its mesh instance is, so type 6 takes that matrix and not the one
    // from updateTransforms.
    const glm::mat4 emitterMatrix = block.emitterType == 6u ? meshInstanceMatrix(ms_Data.meshInstanceRef[id], glm::mat4(0.0f))
                                                            : ms_Data.worldMatrix[id];
    glm::mat4 space = (flags & EmitterInstanceFlags::LocalSpace) != 0u ? glm::mat4(1.0f) : emitterMatrix;
    const InstanceRef target = ms_Data.attachedMeshInstanceRef[id];
    // With target matrix T and an invertible emitter matrix E, a world-space emitter gets T *
    // inverse(E) * E, which comes down to T. A local-space one starts from the identity and gets T
    // * inverse(E).
    if (moveToMesh && target.isValid() && EIR::MeshInstance::isAlive(target))
      space = meshInstanceMatrix(target, glm::mat4(1.0f)) * glm::inverse(emitterMatrix) * space;
    copyMatrix(block.emitterMatrix, emitterMatrix);
    copyMatrix(block.simulationSpaceMatrix, space);
    if (!Internal::writePerInstanceBlock(commandOf(emitterInstRef, EmitterInstanceRefSlot::SimulationCommand), &block,
                                         sizeof(block), name))
      continue;
    if (p_PerViewOffset != 0xFFFFFFFFu)
      Internal::writePerViewOffset(commandOf(emitterInstRef, EmitterInstanceRefSlot::SimulationCommand), p_PerViewOffset);
    const IndexListBlock counter{block.currentListOffset, block.otherListOffset, ms_Data.emitterType[id], block.poolSize};
    Internal::writePerInstanceBlock(commandOf(emitterInstRef, EmitterInstanceRefSlot::ResetIndexCounterCommand),
                                    &counter, sizeof(counter), name);
  }
}

void EmitterInstance::updateMoveToMeshUniformBuffers(RefSpan p_Refs, uint64_t p_Range)
{
  TESSELR_PROFILE_SCOPE("Particle System", "EI: updateMoveToMeshUniformBuffers", 0x80ff00ffu);
  using namespace EmitterInstanceOps;
  const uint32_t end = std::min<uint32_t>(instanceRangeEnd(p_Range), uint32_t(p_Refs.size()));
  for (uint32_t index = instanceRangeBegin(p_Range); index < end; ++index)
  {
    const InstanceRef emitterInstRef = p_Refs[index];
    if (!checkEmitterInstance(emitterInstRef))
      continue;
    const uint32_t id = emitterInstRef.d.id;
    const InstanceRef target = ms_Data.attachedMeshInstanceRef[id];
    if (!target.isValid())
    {
      // An instance with no target stops moving to one: without the flag the simulation pass
      // treats it as an ordinary emitter. This reaches the current frame's simulation block only
      // if that pass runs after this one.
      ms_Data.stateFlags[id] &= static_cast<uint16_t>(~EmitterInstanceFlags::MoveToMesh);
      continue;
    }
    const EngineRef emitterRef = ms_Data.emitterRef[id];
    const uint32_t name = instanceName(emitterInstRef);
    const PrepareSimulationBlock prepare = makePrepareSimulationBlock(emitterInstRef);
    if (!Internal::writePerInstanceBlock(commandOf(emitterInstRef, EmitterInstanceRefSlot::PrepareSimulationCommand),
                                         &prepare, sizeof(prepare), name))
      continue;
    MoveToMeshBlock block{};
    block.random = RendererRandom::nextU32();
    block.emitterType = Emitter::getEmitterType(emitterRef);
    block.poolSize = ms_Data.poolSize[id];
    block.emissionFlags = Emitter::getEmissionFlags(emitterRef);
    block.currentListOffset = currentListOffset(emitterInstRef);
    block.triangleCount = triangleCountOf(ms_Data.moveToMeshEntryRef[id]);
    block.skinningIndex =
        (ms_Data.stateFlags[id] & EmitterInstanceFlags::SkinnedMoveToMesh) != 0u ? skinningIndexOf(target) : kNoSkinningIndex;
    block.shiftNormalMin = Emitter::getShiftNormalMin(emitterRef);
    block.shiftNormalMax = Emitter::getShiftNormalMax(emitterRef);
    block.particlesDistribution = Emitter::getParticlesDistribution(emitterRef);
    Internal::writePerInstanceBlock(commandOf(emitterInstRef, EmitterInstanceRefSlot::MoveToMeshCommand), &block,
                                    sizeof(block), name);
  }
}

void EmitterInstance::updateDespawnUniformBuffers(RefSpan p_Refs, uint64_t p_Range)
{
  TESSELR_PROFILE_SCOPE("Particle System", "EI: updateDespawnUniformBuffers", 0x80ff00ffu);
  using namespace EmitterInstanceOps;
  const uint32_t end = std::min<uint32_t>(instanceRangeEnd(p_Range), uint32_t(p_Refs.size()));
  for (uint32_t index = instanceRangeBegin(p_Range); index < end; ++index)
  {
    const InstanceRef emitterInstRef = p_Refs[index];
    if (!checkEmitterInstance(emitterInstRef))
      continue;
    const uint32_t id = emitterInstRef.d.id;
    const uint32_t name = instanceName(emitterInstRef);
    const PrepareSimulationBlock prepare = makePrepareSimulationBlock(emitterInstRef);
    if (!Internal::writePerInstanceBlock(commandOf(emitterInstRef, EmitterInstanceRefSlot::PrepareSimulationCommand),
                                         &prepare, sizeof(prepare), name))
      continue;
    // Returning the particles needs just the current list, while the reset that follows needs the
    // offsets of both. A failed write skips what is left for the instance.
    const ReturnToPoolBlock toPool{currentListOffset(emitterInstRef), ms_Data.poolSize[id], ms_Data.emitterType[id], 0u};
    if (!Internal::writePerInstanceBlock(commandOf(emitterInstRef, EmitterInstanceRefSlot::ReturnToPoolCommand), &toPool,
                                         sizeof(toPool), name))
      continue;
    const IndexListBlock reset{currentListOffset(emitterInstRef), otherListOffset(emitterInstRef),
                               ms_Data.emitterType[id], ms_Data.poolSize[id]};
    Internal::writePerInstanceBlock(commandOf(emitterInstRef, EmitterInstanceRefSlot::ResetIndexBufferCommand), &reset,
                                    sizeof(reset), name);
  }
}

// ---- Emission and bursts ----------------------------------------------------------------------
void EmitterInstance::updateEmissionUniformBuffers(RefSpan p_Refs, BurstSoundList& p_BurstSoundList,
                                                   uint64_t p_Range)
{
  TESSELR_PROFILE_SCOPE("Particle System", "EI: updateEmissionUniformBuffers", 0x80ff00ffu);
  using namespace EmitterInstanceOps;
  const uint32_t end = std::min<uint32_t>(instanceRangeEnd(p_Range), uint32_t(p_Refs.size()));
  // Neither the Emitting flag nor the duration is tested in this pass, so an instance emits
  // because the caller put it in the span. Burst timers and counters move forward here too, so
  // running the pass twice in a frame would make bursts come early.
  for (uint32_t index = instanceRangeBegin(p_Range); index < end; ++index)
  {
    const InstanceRef emitterInstRef = p_Refs[index];
    if (!checkEmitterInstance(emitterInstRef))
      continue;
    const uint32_t id = emitterInstRef.d.id;
    const EngineRef emitterRef = ms_Data.emitterRef[id];
    const int domain = ms_Data.timeChannel[id] != 0 ? 1 : 0;
    const float h = ms_ParticleTimeState.stepLength[domain];
    // Emission covers the frame's simulated time, every step due this frame, not one step's
    // length: the emitted count per second then holds at any frame rate.
    const float frameTime = h * float(ms_ParticleTimeState.stepCount[domain]);
    const uint8_t emitterType = Emitter::getEmitterType(emitterRef);
    const uint16_t emissionFlags = Emitter::getEmissionFlags(emitterRef);
    const float interval = ms_Data.burstInterval[id];
    float burstIntervalMin = Emitter::getBurstIntervalMin(emitterRef);
    // The instance whose bursts are spent emits continuously from now on.
    if ((ms_Data.stateFlags[id] & kContinuousAfterBursts) != 0u)
      burstIntervalMin = -1.0f;
    // The factor uses the distance moved in the last transform update, so updateTransforms has to
    // run before this. With a setting of 0.5 a move of 1 gives 0.5 and a move of 3 is cut to 1;
    // NaN becomes 0.
    const float speed = glm::length(ms_Data.worldDisplacement[id]);
    float velocityFactor = Emitter::getEmissionRelativeToVelocityFactor(emitterRef) * speed;
    velocityFactor = std::isnan(velocityFactor) ? 0.0f : std::clamp(velocityFactor, 0.0f, 1.0f);

    // Time and amount travel as a pair: the continuous path sends the frame's time with a rate per
    // second, while bursts send a time of 1 with a plain particle count.
    float timeStep = 1.0f;
    float amount = 0.0f;
    if (emitterType == 7u)
    {
      amount = 1.0f;
    }
    else if (!(burstIntervalMin >= 0.0f))
    {
      // A NaN minimum interval also ends up here, because of the negated test. At a rate of 100, a
      // factor of 0.5 and two steps of 1/60 second the pair is 0.033 and 50, about 1.7 particles;
      // nothing is rounded on this side.
      float factor = ms_Data.emissionRateFactor[id];
      if ((emissionFlags & 0x0100u) != 0u)
        factor *= velocityFactor;
      timeStep = frameTime;
      amount = Emitter::getEmissionRate(emitterRef) * factor;
    }
    else
    {
      // The timer runs on even when no burst is due or all are spent, as the switch to continuous
      // emission below waits for it. That switch shows from the next pass on, because
      // burstIntervalMin has already been read for this one.
      ms_Data.burstTimer[id] += frameTime;
      const float timer = ms_Data.burstTimer[id];
      const uint32_t counter = ms_Data.burstsDone[id];
      float factor = ms_Data.burstCountFactor[id];
      if ((emissionFlags & 0x0200u) != 0u)
        factor *= velocityFactor;
      float count = 0.0f;
      const uint32_t burstCount = Emitter::getBurstCount(emitterRef);
      // A burst count of 0 means bursts without end; a count of 3 allows those that start with the
      // counter at 0, 1 and 2.
      if (burstCount == 0u || counter < burstCount)
      {
        if (interval <= timer)
        {
          // What is left over carries into the next wait: an interval of 0.5 at timer 0.6 keeps
          // 0.1. At most one burst fires per pass, so a timer of 1.2 also fires once and keeps
          // 0.2. The guard avoids fmod by 0, which gives NaN; the first burst, with interval 0,
          // therefore leaves the timer as it is.
          if (interval > 1e-6f)
            ms_Data.burstTimer[id] = std::fmod(timer, interval);
          ms_Data.burstsDone[id] = counter + 1u;
          // The next wait is drawn now and stays fixed until it has passed; drawing it anew on
          // each pass would favour short waits.
          ms_Data.burstInterval[id] =
              RendererRandom::nextFloat(burstIntervalMin, Emitter::getBurstIntervalMax(emitterRef));
          count = RendererRandom::nextFloat(float(Emitter::getBurstParticleCountMin(emitterRef)),
                                            float(Emitter::getBurstParticleCountMax(emitterRef))) *
                  factor;
          // Workers only record the instance; prepareEmission fires the event afterwards. Without
          // a sound name nothing is recorded, which keeps the list's limited room for instances
          // that need it.
          if (Emitter::getBurstSoundEventName(emitterRef).getHash() != 0u)
            p_BurstSoundList.push(emitterInstRef);
        }
      }
      else if ((emissionFlags & 0x0080u) != 0u && interval <= timer)
      {
        // Kept per instance: a worker must not change the shared definition.
        ms_Data.stateFlags[id] |= kContinuousAfterBursts;
      }
      // The negated test turns a negative or NaN count into 0, and a burst can't ask for more than
      // the pool holds: 500 against a pool of 256 becomes 256.
      amount = !(count >= 0.0f) ? 0.0f : std::min(count, float(ms_Data.poolSize[id]));
    }

    const uint32_t name = instanceName(emitterInstRef);
    const uint32_t triangles = emissionTriangleCount(emitterInstRef);
    const PrepareEmissionBlock prepare{triangles, currentListOffset(emitterInstRef), ms_Data.indirectBufferSlot[id],
                                       ms_Data.poolSize[id], timeStep, amount, {0u, 0u}};
    if (!Internal::writePerInstanceBlock(commandOf(emitterInstRef, EmitterInstanceRefSlot::PrepareEmissionCommand),
                                         &prepare, sizeof(prepare), name))
      continue;
    EmissionBlock block{};
    block.random = RendererRandom::nextU32();
    block.currentListOffset = prepare.currentListOffset;
    block.triangleCount = triangles;
    block.skinningIndex = (ms_Data.stateFlags[id] & EmitterInstanceFlags::SkinnedEmission) != 0u
                              ? skinningIndexOf(ms_Data.meshInstanceRef[id])
                              : kNoSkinningIndex;
    block.poolSize = ms_Data.poolSize[id];
    block.emitterType = emitterType;
    block.emissionFlags = emissionFlags;
    block.emitterIndex = emitterIndexOf(emitterRef);
    block.stepLength = h;
    block.particlesDistribution = Emitter::getParticlesDistribution(emitterRef);
    glm::mat4 emission = ms_Data.worldMatrix[id];
    if ((ms_Data.stateFlags[id] & EmitterInstanceFlags::LocalSpace) != 0u)
      emission = glm::mat4(1.0f);
    else if (emitterType == 6u)
      emission = meshInstanceMatrix(ms_Data.meshInstanceRef[id], glm::mat4(1.0f));
    copyMatrix(block.emissionMatrix, emission);
    Internal::writePerInstanceBlock(commandOf(emitterInstRef, EmitterInstanceRefSlot::EmissionCommand), &block,
                                    sizeof(block), name);
  }
}

// ---- Task wrappers ----------------------------------------------------------------------------
void EmitterInstance::tickInstances(RefSpan p_Refs, uint32_t p_StepCount)
{
  // The lambda holds the span by reference, so the task must be finished when runInstanceTask
  // returns; the same goes for the wrappers below.
  Internal::runInstanceTask(uint32_t(p_Refs.size()), [&p_Refs, p_StepCount](uint64_t p_Range, uint32_t, uint32_t) {
    tick(p_Refs, p_StepCount, p_Range);
  });
}

void EmitterInstance::updateInstanceTransforms(RefSpan p_Refs)
{
  Internal::runInstanceTask(uint32_t(p_Refs.size()),
                            [&p_Refs](uint64_t p_Range, uint32_t, uint32_t) { updateTransforms(p_Refs, p_Range); });
}

void EmitterInstance::prepareEmission(RefSpan p_Refs)
{
  if (p_Refs.empty())
    return;
  BurstSoundList burstSoundList;
  if (!burstSoundList.hasStorage())
    Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning,
                                          "No memory for this frame's burst sound list: burst sounds are skipped");
  Internal::runInstanceTask(uint32_t(p_Refs.size()), [&p_Refs, &burstSoundList](uint64_t p_Range, uint32_t, uint32_t) {
    updateEmissionUniformBuffers(p_Refs, burstSoundList, p_Range);
  });
  const EngineCalls* engine = getEngineCalls();
  // Events are fired on the calling thread after the workers are done, in the order in which the
  // refs were pushed. With no engine calls the loop doesn't run.
  for (uint64_t index = 0u; engine != nullptr && index < burstSoundList.size(); ++index)
  {
    const InstanceRef emitterInstRef = burstSoundList[index];
    if (!checkEmitterInstance(emitterInstRef))
      continue;
    // The event is tied to a scene node, so an instance without one bursts in silence.
    const uint16_t node = eiColumn(ms_Data.sceneNodeIndex, emitterInstRef);
    if (node == kNoNodeIndex)
      continue;
    const Tessel::Foundation::Name32 eventName(Emitter::getBurstSoundEventName(eiColumn(ms_Data.emitterRef, emitterInstRef)));
    engine->fireBurstSoundEvent(node, eventName);
  }
}

void EmitterInstance::prepareMoveToMesh(RefSpan p_Refs)
{
  Internal::runInstanceTask(uint32_t(p_Refs.size()),
                            [&p_Refs](uint64_t p_Range, uint32_t, uint32_t) { updateMoveToMeshUniformBuffers(p_Refs, p_Range); });
}

void EmitterInstance::prepareSimulation(RefSpan p_Refs, uint8_t p_ViewIndex, uint32_t p_StepCount)
{
  // The offset is looked up once for the whole span and handed to each worker. With no view it is
  // 0, not 0xFFFFFFFF, so the simulation pass still writes it.
  uint32_t perViewOffset = 0u;
  if (p_ViewIndex != kNoView)
  {
    const Tessel::Renderer::Foundation::Name blockName("ParticleSimulationPerView");
    perViewOffset = Tessel::Renderer::UniformManager::getPerViewOffset(blockName.m_Hash, p_ViewIndex);
  }
  Internal::runInstanceTask(uint32_t(p_Refs.size()),
                            [&p_Refs, p_ViewIndex, p_StepCount, perViewOffset](uint64_t p_Range, uint32_t, uint32_t) {
                              updateSimulationUniformBuffers(p_Refs, p_ViewIndex, p_StepCount, perViewOffset, p_Range);
                            });
}

void EmitterInstance::prepareDespawn(RefSpan p_Refs)
{
  Internal::runInstanceTask(uint32_t(p_Refs.size()),
                            [&p_Refs](uint64_t p_Range, uint32_t, uint32_t) { updateDespawnUniformBuffers(p_Refs, p_Range); });
}

void EmitterInstance::swapParticleIndexLists(RefSpan p_Refs)
{
  for (const InstanceRef emitterInstRef : p_Refs)
  {
    if (!checkEmitterInstance(emitterInstRef))
      continue;
    // Blocks written before this call keep the old offsets and those written after it use the new
    // ones, so its place among the passes decides which list each command sees. An instance listed
    // twice in the span would be flipped back.
    ms_Data.currentIndexHalf.set(emitterInstRef.d.id, !ms_Data.currentIndexHalf.test(emitterInstRef.d.id));
  }
}
} // namespace Tessel::ParticleSystem
