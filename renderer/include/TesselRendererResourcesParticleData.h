#pragma once
// The particle system's run-time objects as renderer resources: emitter instances, mesh
// emission entries, force-field and vector-field instances, each with its column set and pool.

#include "TesselRendererResourceColumns.h"
#include "TesselRendererResourcesManager.h"

// The engine foundation's handle to definition objects.
#include "TesselFoundationRef.h"

#include <string>

namespace Tessel::Core
{
class ModelComponent;
}

namespace Tessel::ParticleSystem
{
using Renderer::Resources::BitSetColumn;
using Renderer::Resources::ListColumn;
using RendererRef = Renderer::Resources::Ref;
using Renderer::Resources::ResourceDataBase;
namespace ResourceType = Renderer::Resources::ResourceType;
template <typename T>
using Column = Renderer::Foundation::Vector<T>;
using EngineRef = Tessel::Foundation::Ref;

// One vertex stream of a mesh as the engine's model hands it over; the entry does not own the bytes.
struct MeshEmissionStream
{
  const void* data;
  uint32_t sizeInBytes;
  // Bytes of one element; only the index stream's value is read.
  uint32_t strideInBytes;
  uint64_t reserved;
};

// Slots of an emitter instance's resourceRefs: four images, then its eight compute commands.
namespace EmitterInstanceRefSlot
{
enum Enum : uint32_t
{
  SpriteTexture = 0u,
  DissolveTexture,
  DistortTexture,
  FlowTexture,
  PrepareEmissionCommand,
  EmissionCommand,
  PrepareSimulationCommand,
  SimulationCommand,
  ResetIndexCounterCommand,
  ResetIndexBufferCommand,
  ReturnToPoolCommand,
  MoveToMeshCommand,
  Count
};
} // namespace EmitterInstanceRefSlot

struct EmitterInstanceData : public ResourceDataBase<ResourceType::kParticleEmitterInstance>
{
  static constexpr uint32_t kPoolCapacity = 2048u;
  void resize(uint32_t p_Entries) override;
  Column<uint32_t> emitterName;
  Column<EngineRef> emitterRef;
  Column<uint32_t> meshModelName;
  Column<RendererRef> meshInstanceRef;
  Column<int32_t> timeChannel;
  Column<float> lifetime;
  Column<float> emissionDuration;
  Column<uint16_t> sceneNodeIndex;
  Column<uint16_t> boneIndex;
  Column<float> emissionRateFactor;
  Column<float> burstCountFactor;
  // The factor on the alpha of the instance's drawn particles (0 to 1), starts at 1.
  Column<float> opacityFactor;
  Column<uint32_t> attachedModelName;
  Column<RendererRef> attachedMeshInstanceRef;
  Column<glm::vec3> localPosition;
  Column<glm::quat> localRotation;
  Column<glm::vec3> localScale;
  Column<glm::vec3> previousWorldPosition;
  Column<glm::vec3> worldPosition;
  Column<glm::vec3> worldDisplacement;
  Column<glm::quat> worldRotation;
  Column<glm::vec3> worldScale;
  Column<glm::mat4> worldMatrix;
  Column<float> age;
  Column<float> emissionTime;
  Column<uint32_t> burstsDone;
  Column<float> burstInterval;
  Column<float> burstTimer;
  Column<uint16_t> stateFlags;
  Column<glm::vec4> boundingSphere;
  Column<uint32_t> visibilityMask;
  Column<RendererRef> emissionEntryRef;
  Column<RendererRef> moveToMeshEntryRef;
  Column<uint32_t> poolSize;
  ListColumn<uint32_t> drawCommandParameters;
  Column<uint8_t> emitterType;
  Column<uint32_t> particleIndexOffsets[2];
  BitSetColumn currentIndexHalf;
  Column<uint32_t> indirectBufferSlot;
  Column<RendererRef> resourceRefs[EmitterInstanceRefSlot::Count];
  ListColumn<RendererRef> prepareRenderingCommandRefs;
  ListColumn<RendererRef> drawCommandRefs;
};

struct MeshEmissionEntryData : public ResourceDataBase<ResourceType::kParticleMeshEmissionEntry>
{
  static constexpr uint32_t kPoolCapacity = 256u;
  void resize(uint32_t p_Entries) override;
  Column<MeshEmissionStream> indexSource;
  Column<MeshEmissionStream> positionSource;
  Column<MeshEmissionStream> uv0Source;
  Column<MeshEmissionStream> normalSource;
  Column<MeshEmissionStream> blendIndicesSource;
  Column<MeshEmissionStream> blendWeightsSource;
  Column<RendererRef> positionBufferRef;
  Column<RendererRef> normalBufferRef;
  Column<RendererRef> uv0BufferRef;
  Column<RendererRef> blendWeightsBufferRef;
  Column<RendererRef> blendIndicesBufferRef;
  Column<RendererRef> indexBufferRef;
  Column<uint32_t> indexCount;
  Column<RendererRef> albedoImageRef;
};

struct ForceFieldInstanceData : public ResourceDataBase<ResourceType::kForceFieldInstance>
{
  static constexpr uint32_t kPoolCapacity = 1024u;
  void resize(uint32_t p_Entries) override;
  Column<int32_t> timeChannel;
  Column<float> lifetimeEnd;
  Column<uint16_t> sceneNodeIndex;
  Column<uint16_t> boneIndex;
  Column<glm::vec3> localPosition;
  Column<glm::quat> localRotation;
  Column<glm::vec3> localScale;
  Column<uint32_t> forceFieldName;
  Column<EngineRef> forceFieldRef;
  Column<uint32_t> forceFieldType;
  Column<uint32_t> collisionGroup;
  Column<float> forceFactor;
  Column<float> noiseIntensity;
  Column<float> particlesAngularVelocity;
  Column<float> particlesRestitution;
  Column<float> particlesRestitutionXZ;
  Column<float> particlesAngularRestitution;
  Column<uint32_t> particlesFlagsToSet;
  Column<glm::vec3> previousWorldPosition;
  Column<glm::vec3> worldPosition;
  Column<glm::quat> worldRotation;
  Column<glm::vec3> worldScale;
  Column<glm::mat4> worldMatrix;
  Column<glm::mat4> inverseWorldMatrix;
  Column<float> age;
  Column<uint8_t> stateFlags;
  Column<glm::vec4> boundingSphere;
  Column<uint32_t> visibilityMask;
  ListColumn<RendererRef> affectedEmitterRefs;
  ListColumn<RendererRef> affectedMotionFieldRefs;
  ListColumn<RendererRef> simulationCommandRefs;
  ListColumn<RendererRef> motionFieldCommandRefs;
};

struct VectorFieldInstanceData : public ResourceDataBase<ResourceType::kVectorFieldInstance>
{
  static constexpr uint32_t kPoolCapacity = 1024u;
  void resize(uint32_t p_Entries) override;
  Column<int32_t> timeChannel;
  Column<float> lifetimeEnd;
  Column<uint16_t> sceneNodeIndex;
  Column<uint16_t> boneIndex;
  Column<glm::vec3> localPosition;
  Column<glm::quat> localRotation;
  Column<glm::vec3> localScale;
  Column<uint32_t> vectorFieldName;
  Column<EngineRef> vectorFieldRef;
  Column<uint32_t> volumeTextureName;
  Column<uint32_t> forceFieldCollisionMask;
  Column<uint32_t> collisionGroup;
  Column<float> damping;
  Column<float> velocityFactor;
  Column<float> tilingFactor;
  Column<uint32_t> volumeTextureAxis;
  Column<float> motionFieldDecay;
  Column<float> motionFieldTilingFactor;
  Column<float> motionFieldNoiseIntensity;
  Column<float> motionFieldNoiseFrequency;
  BitSetColumn motionFieldEnabled;
  Column<glm::vec3> worldPosition;
  Column<glm::quat> worldRotation;
  Column<glm::vec3> worldScale;
  Column<glm::mat4> worldMatrix;
  Column<glm::mat4> inverseWorldMatrix;
  Column<float> age;
  Column<RendererRef> volumeImageRef;
  Column<uint8_t> stateFlags;
  Column<glm::vec4> boundingSphere;
  Column<uint32_t> visibilityMask;
  Column<uint32_t> motionFieldBufferOffset;
  Column<RendererRef> motionFieldCommandRef;
  Column<RendererRef> motionFieldDecayCommandRef;
  ListColumn<RendererRef> affectedEmitterRefs;
  ListColumn<RendererRef> simulationCommandRefs;
};

// The pools. Their operations live with the particle system (particlesystem/src); the
// internal-resource operations are the entries of the resource type registry.
class BurstSoundList;
class EmitterInstance
    : public Renderer::Resources::ResourcePool<ResourceType::kParticleEmitterInstance, EmitterInstanceData>
{
public:
  using RefList = Renderer::Resources::RefList;
  using RefSpan = Renderer::Resources::RefSpan;
  // A live instance of the emitter with its internal resources, or the invalid RendererRef.
  static RendererRef create(EngineRef p_EmitterRef, Tessel::Foundation::Name32 p_Name, float p_EmissionDuration,
                    uint16_t p_NodeIndex, uint16_t p_BoneIndex, Tessel::Core::ModelComponent* p_EmissionModelComponent,
                    Tessel::Core::ModelComponent* p_MoveToMeshModelComponent, bool p_SampleDepth);
  // The same for an emitter that emits from a renderer mesh without an engine model (a program
  // that runs the renderer on its own): p_MeshName is the hash of the mesh's name, which its mesh
  // emission entry carries too; p_MeshInstanceRef is the mesh instance whose skinning the
  // emission follows, or the invalid Ref.
  static RendererRef createOnMesh(EngineRef p_EmitterRef, Tessel::Foundation::Name32 p_Name, float p_EmissionDuration,
                                  uint32_t p_MeshName, RendererRef p_MeshInstanceRef);
  // The same for an emitter whose particles move onto a renderer mesh without an engine model,
  // as create does with its second model component: p_TargetMeshName is the hash of the target
  // mesh's name, which its mesh emission entry carries too; p_TargetMeshInstanceRef is the mesh
  // instance whose world matrix and skinning place the particles on it.
  static RendererRef createMovingToMesh(EngineRef p_EmitterRef, Tessel::Foundation::Name32 p_Name, float p_EmissionDuration,
                                        uint32_t p_TargetMeshName, RendererRef p_TargetMeshInstanceRef);
  // Why the last create or createOnMesh that gave the invalid RendererRef placed nothing, in one
  // clause ("it is disabled", "its 400000000 particles exceed ..."); empty after one that placed.
  static const std::string& getCreationFailure();
  // Internal resources, then the slot.
  static void release(RendererRef p_Ref);
  static bool isAlive(RendererRef p_Ref) { return p_Ref.isValid() && ResourcePool::isAlive(p_Ref); }
  static void createInternalResources(RefList& p_Refs);
  static void destroyInternalResources(RefList& p_Refs);
  static void destroyResource(RendererRef p_Ref);
  static bool _resolveMeshEmissionEntries(RendererRef p_EmitterInstanceRef);

  // Task bodies over ranges of one list (first index low, end high).
  static void tick(RefSpan p_Refs, uint32_t p_StepCount, uint64_t p_Range);
  static void updateTransforms(RefSpan p_Refs, uint64_t p_Range);
  static void updateSimulationUniformBuffers(RefSpan p_Refs, uint8_t p_ViewIndex, uint32_t p_StepCount,
                                             uint32_t p_PerViewOffset, uint64_t p_Range);
  static void updateMoveToMeshUniformBuffers(RefSpan p_Refs, uint64_t p_Range);
  static void updateDespawnUniformBuffers(RefSpan p_Refs, uint64_t p_Range);
  static void updateEmissionUniformBuffers(RefSpan p_Refs, BurstSoundList& p_BurstSoundList, uint64_t p_Range);

  // The task wrappers: each returns once every sub-task of its body has finished.
  static void tickInstances(RefSpan p_Refs, uint32_t p_StepCount);
  static void updateInstanceTransforms(RefSpan p_Refs);
  static void prepareEmission(RefSpan p_Refs);
  static void prepareMoveToMesh(RefSpan p_Refs);
  static void prepareSimulation(RefSpan p_Refs, uint8_t p_ViewIndex, uint32_t p_StepCount);
  static void prepareDespawn(RefSpan p_Refs);
  static void swapParticleIndexLists(RefSpan p_Refs);

  // Bursts whose emitter asked to go on continuously once they are spent (EmissionFlags 0x0080)
  // stop bursting per instance; the definition itself is left as it is.
  static bool isBurstingStopped(RendererRef p_Ref);

  // What the game switches per instance: whether it emits (its particles live on either way),
  // the factor on its continuous emission (taken as it is) and the factor on its particles'
  // opacity (kept within 0 to 1, NaN gives 0). A dead Ref is ignored.
  static void setEmitting(RendererRef p_Ref, bool p_Emitting);
  static void setEmissionRateFactor(RendererRef p_Ref, float p_Factor);
  static void setOpacityFactor(RendererRef p_Ref, float p_Factor);
};
class MeshEmissionEntry
    : public Renderer::Resources::ResourcePool<ResourceType::kParticleMeshEmissionEntry, MeshEmissionEntryData>
{
public:
  static void createInternalResources(Renderer::Resources::RefList& p_Refs);
  static void destroyInternalResources(Renderer::Resources::RefList& p_Refs);
  static void destroyResource(RendererRef p_Ref);
};
class ForceFieldInstance
    : public Renderer::Resources::ResourcePool<ResourceType::kForceFieldInstance, ForceFieldInstanceData>
{
public:
  using RefList = Renderer::Resources::RefList;
  // A live instance of the force field with its internal resources, or the invalid Ref (a
  // disabled definition takes no slot).
  static RendererRef create(EngineRef p_ForceField, Tessel::Foundation::Name32 p_Name, float p_LifetimeEnd,
                            uint16_t p_NodeIndex, uint16_t p_BoneIndex);
  static bool isAlive(RendererRef p_Ref) { return p_Ref.isValid() && ResourcePool::isAlive(p_Ref); }
  static void release(RendererRef p_Ref);
  static void createInternalResources(RefList& p_Refs);
  static void destroyInternalResources(RefList& p_Refs);
  static void destroyResource(RendererRef p_Ref);
  // Per frame: the clocks, the transforms (each a task over the list) and one instance's blocks.
  static void tick(const RefList& p_Refs, uint32_t p_StepCount);
  static void updateTransforms(const RefList& p_Refs);
  static void updateUniformBuffers(RendererRef p_ForceFieldInstanceRef, uint32_t p_StepCount);
  // The task bodies the two list operations run.
  static void tickRange(const RefList& p_Refs, uint32_t p_StepCount, uint64_t p_Range);
  static void updateTransformsRange(const RefList& p_Refs, uint64_t p_Range);
};
class VectorFieldInstance
    : public Renderer::Resources::ResourcePool<ResourceType::kVectorFieldInstance, VectorFieldInstanceData>
{
public:
  using RefList = Renderer::Resources::RefList;
  static RendererRef create(EngineRef p_VectorField, Tessel::Foundation::Name32 p_Name, float p_LifetimeEnd,
                            uint16_t p_NodeIndex, uint16_t p_BoneIndex);
  static bool isAlive(RendererRef p_Ref) { return p_Ref.isValid() && ResourcePool::isAlive(p_Ref); }
  static void release(RendererRef p_Ref);
  static void createInternalResources(RefList& p_Refs);
  static void destroyInternalResources(RefList& p_Refs);
  static void destroyResource(RendererRef p_Ref);
  // Copies the definition's settings; false, after the warning, when the definition is gone.
  static bool updateFromVectorField(RendererRef p_VectorFieldInstanceRef);
  static void tick(const RefList& p_Refs, uint32_t p_StepCount);
  static void updateTransforms(const RefList& p_Refs);
  static void updateUniformBuffers(RendererRef p_VectorFieldInstanceRef, uint32_t p_StepCount);
  static void tickRange(const RefList& p_Refs, uint32_t p_StepCount, uint64_t p_Range);
  static void updateTransformsRange(const RefList& p_Refs, uint64_t p_Range);
};

// The resource part of the particle system's start-up: the four pools at their fixed
// capacities, their registry entries and their places in the active-resource report.
void initializeParticleResourceTypes();
} // namespace Tessel::ParticleSystem
