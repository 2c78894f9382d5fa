#pragma once
// The particle system's run-time objects as renderer resources: emitter instances, mesh
// emission entries, force-field and vector-field instances, each with its column set and pool.

#include "TesselRendererResourceColumns.h"
#include "TesselRendererResourcesManager.h"

// The engine foundation's handle to definition objects.
#include "TesselFoundationRef.h"

namespace Tessel::ParticleSystem
{
using Renderer::Resources::BitSetColumn;
using Renderer::Resources::ListColumn;
using Renderer::Resources::Ref;
using Renderer::Resources::ResourceDataBase;
namespace ResourceType = Renderer::Resources::ResourceType;
template <typename T>
using Column = Renderer::Foundation::Vector<T>;
using EngineRef = Tessel::Foundation::Ref;

struct MeshEmissionStreamSource
{
  const void* data;
  uint32_t sizeInBytes;
  uint32_t strideInBytes;
};

struct EmitterInstanceData : public ResourceDataBase<ResourceType::kParticleEmitterInstance>
{
  static constexpr uint32_t kPoolCapacity = 2048u;
  void resize(uint32_t p_Entries) override;
  Column<uint32_t> emitterName;
  Column<EngineRef> emitterRef;
  Column<uint32_t> meshModelName;
  Column<Ref> meshInstanceRef;
  Column<uint32_t> timeChannel;
  Column<float> lifetimeEnd;
  Column<float> emissionDuration;
  Column<uint16_t> sceneNodeIndex;
  Column<uint16_t> boneIndex;
  Column<float> emissionRateFactor;
  Column<float> burstCountFactor;
  Column<uint32_t> attachedModelName;
  Column<Ref> attachedMeshInstanceRef;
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
  Column<Ref> emissionEntryRef;
  Column<Ref> moveToMeshEntryRef;
  Column<uint32_t> poolSize;
  ListColumn<uint32_t> drawCommandParameters;
  Column<uint8_t> emitterType;
  Column<uint32_t> particleIndexOffsets[2];
  BitSetColumn currentIndexHalf;
  Column<uint32_t> indirectBufferSlot;
  Column<Ref> spriteImageRef;
  Column<Ref> dissolveImageRef;
  Column<Ref> distortImageRef;
  Column<Ref> flowImageRef;
  Column<Ref> prepareEmissionCommandRef;
  Column<Ref> emissionCommandRef;
  Column<Ref> prepareSimulationCommandRef;
  Column<Ref> simulationCommandRef;
  Column<Ref> resetIndexCounterCommandRef;
  Column<Ref> resetIndexBufferCommandRef;
  Column<Ref> returnToPoolCommandRef;
  Column<Ref> moveToMeshCommandRef;
  ListColumn<Ref> prepareRenderingCommandRefs;
  ListColumn<Ref> drawCommandRefs;
};

struct MeshEmissionEntryData : public ResourceDataBase<ResourceType::kParticleMeshEmissionEntry>
{
  static constexpr uint32_t kPoolCapacity = 256u;
  void resize(uint32_t p_Entries) override;
  Column<MeshEmissionStreamSource> indexSource;
  Column<MeshEmissionStreamSource> positionSource;
  Column<MeshEmissionStreamSource> uv0Source;
  Column<MeshEmissionStreamSource> normalSource;
  Column<MeshEmissionStreamSource> blendIndicesSource;
  Column<MeshEmissionStreamSource> blendWeightsSource;
  Column<Ref> positionBufferRef;
  Column<Ref> normalBufferRef;
  Column<Ref> uv0BufferRef;
  Column<Ref> blendWeightsBufferRef;
  Column<Ref> blendIndicesBufferRef;
  Column<Ref> indexBufferRef;
  Column<uint32_t> indexCount;
  Column<Ref> albedoImageRef;
};

struct ForceFieldInstanceData : public ResourceDataBase<ResourceType::kForceFieldInstance>
{
  static constexpr uint32_t kPoolCapacity = 1024u;
  void resize(uint32_t p_Entries) override;
  Column<uint32_t> timeChannel;
  Column<float> lifetime;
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
  ListColumn<Ref> affectedEmitterRefs;
  ListColumn<Ref> motionFieldEmitterRefs;
  ListColumn<Ref> simulationCommandRefs;
  ListColumn<Ref> motionFieldCommandRefs;
};

struct VectorFieldInstanceData : public ResourceDataBase<ResourceType::kVectorFieldInstance>
{
  static constexpr uint32_t kPoolCapacity = 1024u;
  void resize(uint32_t p_Entries) override;
  Column<uint32_t> timeChannel;
  Column<float> lifetime;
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
  Column<Ref> volumeImageRef;
  Column<uint8_t> stateFlags;
  Column<glm::vec4> boundingSphere;
  Column<uint32_t> visibilityMask;
  Column<uint32_t> motionFieldBufferOffset;
  Column<Ref> motionFieldCommandRef;
  Column<Ref> motionFieldDecayCommandRef;
  ListColumn<Ref> affectedEmitterRefs;
  ListColumn<Ref> simulationCommandRefs;
};

// The pools; until the particle system gives them GPU objects their internal resources are the
// created mark only.
class EmitterInstance
    : public Renderer::Resources::ResourcePool<ResourceType::kParticleEmitterInstance, EmitterInstanceData>
{
};
class MeshEmissionEntry
    : public Renderer::Resources::ResourcePool<ResourceType::kParticleMeshEmissionEntry, MeshEmissionEntryData>
{
};
class ForceFieldInstance
    : public Renderer::Resources::ResourcePool<ResourceType::kForceFieldInstance, ForceFieldInstanceData>
{
};
class VectorFieldInstance
    : public Renderer::Resources::ResourcePool<ResourceType::kVectorFieldInstance, VectorFieldInstanceData>
{
};

// The resource part of the particle system's start-up: the four pools at their fixed
// capacities, their registry entries and their places in the active-resource report.
void initializeParticleResourceTypes();
} // namespace Tessel::ParticleSystem
