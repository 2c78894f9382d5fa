#pragma once
// Emitter instances: live, GPU-simulated copies of emitter definitions placed in the world
// (renderer resource type 25). Creation and release with their internal resources (particle
// budget, particle-index ranges, dispatch-indirect entry, commands, texture references) and the
// binding to mesh emission entries; the per-frame task bodies (tick, transforms, uniform blocks,
// emission and bursts) and the task wrappers that run them over instance lists.

#include "TesselFoundationName32.h"
#include "TesselFoundationRef.h"
#include "TesselParticleSystemInstanceSupport.h"
#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResourcesParticleData.h"

#include <atomic>
#include <cstdint>

namespace Tessel::Core
{
class ModelComponent;
}

namespace Tessel::ParticleSystem
{
namespace EmitterInstanceFlags
{
enum Enum : uint16_t
{
  Emitting = 0x0001u,
  Simulating = 0x0002u,
  Rendering = 0x0004u,
  SkinnedEmission = 0x0008u,
  LocalSpace = 0x0010u,
  FollowBoneRotation = 0x0020u,
  Killed = 0x0040u,
  MoveToMesh = 0x0080u,
  SkinnedMoveToMesh = 0x0100u,
  Prewarm = 0x0200u,
  SampleDepth = 0x0400u,
};
} // namespace EmitterInstanceFlags

// The instances whose burst this frame carries a sound event: a fixed capacity of 64 in storage
// of the renderer's "Main" heap, filled by the emission bodies with an atomic size.
class BurstSoundList
{
public:
  static constexpr uint32_t kCapacity = 64u;
  // Takes the storage; without it (heap exhausted) every push is dropped.
  BurstSoundList();
  ~BurstSoundList();
  BurstSoundList(const BurstSoundList&) = delete;
  BurstSoundList& operator=(const BurstSoundList&) = delete;

  bool hasStorage() const { return m_Storage != nullptr; }
  // false when there is no storage, or, after the "Stack overflow" report, when the list is full.
  bool push(InstanceRef p_Ref);
  uint64_t size() const;
  InstanceRef operator[](uint64_t p_Index) const { return m_Storage[p_Index]; }

private:
  InstanceRef* m_Storage = nullptr;
  std::atomic<uint64_t> m_Size{0u};
};

// The bodies' common range argument.
inline uint32_t instanceRangeBegin(uint64_t p_Range)
{
  return static_cast<uint32_t>(p_Range);
}
inline uint32_t instanceRangeEnd(uint64_t p_Range)
{
  return static_cast<uint32_t>(p_Range >> 32u);
}

namespace EmitterInstanceOps
{
// The skinning index of the blocks below for a target without skinning slots of its own (slot 0
// is a skinned mesh's like any other); the mesh programs then leave the vertices unskinned.
constexpr uint32_t kNoSkinningIndex = 0xFFFFFFFFu;

// The per-instance uniform blocks, little-endian, every one in a 256-byte slot.
struct PrepareSimulationBlock
{
  uint32_t currentListOffset;
  uint32_t indirectBufferOffset;
  uint32_t zero[2];
};
struct SimulationBlock
{
  uint32_t skinningIndex;
  uint32_t currentListOffset;
  uint32_t otherListOffset;
  uint32_t frameIndex;
  uint32_t poolSize;
  uint32_t emitterType;
  uint32_t overLifetimeBufferOffset;
  uint32_t emitterIndex;
  float stepLength;
  float timeScale;
  float stepRatio;
  float averageStepLength;
  uint32_t stepCount;
  uint32_t simulationFlags;
  uint32_t zero[2];
  float emitterMatrix[16];
  float simulationSpaceMatrix[16];
};
struct IndexListBlock
{
  uint32_t currentListOffset;
  uint32_t otherListOffset;
  uint32_t emitterType;
  uint32_t poolSize;
};
struct MoveToMeshBlock
{
  uint32_t random;
  uint32_t emitterType;
  uint32_t poolSize;
  uint32_t emissionFlags;
  uint32_t currentListOffset;
  uint32_t triangleCount;
  uint32_t skinningIndex;
  uint32_t zero0;
  float shiftNormalMin;
  float shiftNormalMax;
  float particlesDistribution;
  uint32_t zero1;
};
struct ReturnToPoolBlock
{
  uint32_t currentListOffset;
  uint32_t poolSize;
  uint32_t emitterType;
  uint32_t zero;
};
struct PrepareEmissionBlock
{
  uint32_t triangleCount;
  uint32_t currentListOffset;
  uint32_t indirectBufferOffset;
  uint32_t poolSize;
  float emissionTimeStep;
  float emissionAmount;
  uint32_t zero[2];
};
struct EmissionBlock
{
  uint32_t random;
  uint32_t currentListOffset;
  uint32_t triangleCount;
  uint32_t skinningIndex;
  uint32_t poolSize;
  uint32_t emitterType;
  uint32_t emissionFlags;
  uint32_t emitterIndex;
  float zero0[3];
  float stepLength;
  float particlesDistribution;
  uint32_t zero1[3];
  float emissionMatrix[16];
};
static_assert(sizeof(PrepareSimulationBlock) == 16u && sizeof(SimulationBlock) == 192u &&
                  sizeof(IndexListBlock) == 16u && sizeof(MoveToMeshBlock) == 48u && sizeof(ReturnToPoolBlock) == 16u &&
                  sizeof(PrepareEmissionBlock) == 32u && sizeof(EmissionBlock) == 128u,
              "The particle programs read these layouts");

// The instance's current and other particle index list offsets.
uint32_t currentListOffset(InstanceRef p_Ref);
uint32_t otherListOffset(InstanceRef p_Ref);
// Block 1, written by the emitter instances and the field instances alike.
PrepareSimulationBlock makePrepareSimulationBlock(InstanceRef p_Ref);
} // namespace EmitterInstanceOps

} // namespace Tessel::ParticleSystem
