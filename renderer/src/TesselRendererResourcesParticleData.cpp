/*
 * Sizes the column storage of the particle system's four resource types and makes these types
 * known to the renderer's resource manager. initializeParticleResourceTypes is the entry point: it
 * makes sure the type registry is large enough, then sets up one pool per type with a size from
 * the configuration or a fixed capacity. Each data struct keeps its fields as parallel columns,
 * and its resize brings the base data and the columns to the same entry count.
 */
#include "TesselRendererResourcesParticleData.h"

#include "TesselParticleSystemInternal.h"

namespace Tessel::ParticleSystem
{
// There is one culling task set for each type that has boundingSphere and visibilityMask columns.
// Mesh emission entries have neither column and get no set.
Renderer::Culling::CullingTaskSet<EmitterInstance> ms_EmitterInstanceCullingTaskSet;
Renderer::Culling::CullingTaskSet<ForceFieldInstance> ms_ForceFieldInstanceCullingTaskSet;
Renderer::Culling::CullingTaskSet<VectorFieldInstance> ms_VectorFieldInstanceCullingTaskSet;

// The columns are parallel arrays with one element per entry. A column added to the struct has to
// be added to this list as well, otherwise it keeps its old length while the others grow and an
// access to a new entry runs past its end. The same holds for the three resize methods below.
void EmitterInstanceData::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  Renderer::Resources::resizeColumns(
      p_Entries, emitterName, emitterRef, meshModelName, meshInstanceRef, timeChannel, lifetime,
      emissionDuration, sceneNodeIndex, boneIndex, emissionRateFactor, burstCountFactor, opacityFactor, attachedModelName,
      attachedMeshInstanceRef, localPosition, localRotation, localScale, previousWorldPosition, worldPosition,
      worldDisplacement, worldRotation, worldScale, worldMatrix, age, emissionTime, burstsDone, burstInterval,
      burstTimer, stateFlags, boundingSphere, visibilityMask, emissionEntryRef,
      moveToMeshEntryRef, poolSize, drawCommandParameters, emitterType, particleIndexOffsets,
      currentIndexHalf, indirectBufferSlot, resourceRefs, prepareRenderingCommandRefs, drawCommandRefs);
}

// Source descriptions, the buffers belonging to them and the index count share one entry, so they
// are resized together.
void MeshEmissionEntryData::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  Renderer::Resources::resizeColumns(p_Entries, indexSource, positionSource, uv0Source, normalSource,
                                     blendIndicesSource, blendWeightsSource, positionBufferRef,
                                     normalBufferRef, uv0BufferRef, blendWeightsBufferRef, blendIndicesBufferRef,
                                     indexBufferRef, indexCount, albedoImageRef);
}

void ForceFieldInstanceData::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  Renderer::Resources::resizeColumns(p_Entries, timeChannel, lifetimeEnd, sceneNodeIndex, boneIndex, localPosition,
                                     localRotation, localScale, forceFieldName, forceFieldRef, forceFieldType,
                                     collisionGroup, forceFactor, noiseIntensity, particlesAngularVelocity,
                                     particlesRestitution, particlesRestitutionXZ, particlesAngularRestitution,
                                     particlesFlagsToSet, previousWorldPosition, worldPosition, worldRotation,
                                     worldScale, worldMatrix, inverseWorldMatrix, age, stateFlags,
                                     boundingSphere, visibilityMask, affectedEmitterRefs, affectedMotionFieldRefs,
                                     simulationCommandRefs, motionFieldCommandRefs);
}

// The volume texture and motion field settings are columns for each entry, whether or not
// motionFieldEnabled is set for it.
void VectorFieldInstanceData::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  Renderer::Resources::resizeColumns(
      p_Entries, timeChannel, lifetimeEnd, sceneNodeIndex, boneIndex, localPosition, localRotation, localScale,
      vectorFieldName, vectorFieldRef, volumeTextureName, forceFieldCollisionMask, collisionGroup, damping,
      velocityFactor, tilingFactor, volumeTextureAxis, motionFieldDecay, motionFieldTilingFactor,
      motionFieldNoiseIntensity, motionFieldNoiseFrequency, motionFieldEnabled, worldPosition, worldRotation,
      worldScale, worldMatrix, inverseWorldMatrix, age, volumeImageRef, stateFlags, boundingSphere,
      visibilityMask, motionFieldBufferOffset, motionFieldCommandRef, motionFieldDecayCommandRef,
      affectedEmitterRefs, simulationCommandRefs);
}

namespace
{
template <typename Pool>
void setUpParticleInstanceType(uint16_t p_TypeId, uint32_t p_PoolSize, const char* p_ReportName)
{
  using Renderer::Resources::ResourceManager;
  // The pool gets its size and type id before the manager receives the callbacks that work on it.
  Pool::initializeResourceType(p_PoolSize, p_TypeId);
  ResourceManager::registerResourceType(p_TypeId, &Pool::createInternalResources, &Pool::destroyInternalResources,
                                        &Pool::destroyResource);
  // A second start of the particle system keeps one report entry per type.
  const uint32_t typeName = Renderer::Foundation::Name(p_ReportName).m_Hash;
  // Entries are compared by the hash of the report name. Only the report entry is guarded in this
  // way: the pool initialization and the registration above run again on each call.
  for (const Renderer::Resources::ResourceTypeEntry& entry : ResourceManager::ms_ResourceTypeEntries)
    if (entry.typeName == typeName)
      return;
  ResourceManager::addResourceTypeEntry<Pool>(p_ReportName);
}

// The configured size of a pool; its fixed capacity when the configuration names none.
uint32_t configuredPoolSize(const char* p_Name, uint32_t p_Capacity)
{
  using Renderer::Resources::ResourceManager;
  // A configured size of 0 counts as not configured, so a pool never gets zero entries from the
  // configuration. A size above the fixed capacity is passed on unchanged.
  const auto it = ResourceManager::ms_ResourcePoolSizes.find(Renderer::Foundation::Name(p_Name));
  return it != ResourceManager::ms_ResourcePoolSizes.end() && it->second > 0u ? it->second : p_Capacity;
}
} // namespace

void initializeParticleResourceTypes()
{
  // The registration below uses type ids under kCount, so the registry must have that many slots
  // first. A registry that is already large enough is left alone, which keeps the types registered
  // in it.
  if (Renderer::Resources::ResourceManager::ms_ResourceTypeRegistry.size() < ResourceType::kCount)
    Renderer::Resources::ResourceManager::initRegistry();
  // The configuration name and the report name are separate strings. For emitters and mesh
  // emission entries they differ by the "Particle" prefix, for the two field types they are equal.
  // Changing the first one detaches the pool from its configured size.
  setUpParticleInstanceType<EmitterInstance>(
      ResourceType::kParticleEmitterInstance,
      configuredPoolSize("ParticleEmitterInstance", EmitterInstanceData::kPoolCapacity), "EmitterInstance");
  setUpParticleInstanceType<MeshEmissionEntry>(
      ResourceType::kParticleMeshEmissionEntry,
      configuredPoolSize("ParticleMeshEmissionEntry", MeshEmissionEntryData::kPoolCapacity), "MeshEmissionEntry");
  setUpParticleInstanceType<ForceFieldInstance>(
      ResourceType::kForceFieldInstance, configuredPoolSize("ForceFieldInstance", ForceFieldInstanceData::kPoolCapacity),
      "ForceFieldInstance");
  setUpParticleInstanceType<VectorFieldInstance>(
      ResourceType::kVectorFieldInstance,
      configuredPoolSize("VectorFieldInstance", VectorFieldInstanceData::kPoolCapacity), "VectorFieldInstance");
}
} // namespace Tessel::ParticleSystem
