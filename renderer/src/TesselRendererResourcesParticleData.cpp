#include "TesselRendererResourcesParticleData.h"

#include "TesselParticleSystemInternal.h"

namespace Tessel::ParticleSystem
{
Renderer::Culling::CullingTaskSet<EmitterInstance> ms_EmitterInstanceCullingTaskSet;
Renderer::Culling::CullingTaskSet<ForceFieldInstance> ms_ForceFieldInstanceCullingTaskSet;
Renderer::Culling::CullingTaskSet<VectorFieldInstance> ms_VectorFieldInstanceCullingTaskSet;

void EmitterInstanceData::resize(uint32_t p_Entries)
{
  Renderer::Resources::resizeColumns(p_Entries, name, flags, emitterName, emitterRef, meshModelName, meshInstanceRef,
                                     timeChannel, lifetimeEnd, emissionDuration, sceneNodeIndex, boneIndex,
                                     emissionRateFactor, burstCountFactor, attachedModelName, attachedMeshInstanceRef,
                                     localPosition, localRotation, localScale, previousWorldPosition, worldPosition,
                                     worldDisplacement, worldRotation, worldScale, worldMatrix, age, emissionTime,
                                     burstsDone, burstInterval, burstTimer, stateFlags, boundingSphere, visibilityMask,
                                     emissionEntryRef, moveToMeshEntryRef, poolSize, drawCommandParameters,
                                     emitterType, particleIndexOffsets, currentIndexHalf, indirectBufferSlot,
                                     spriteImageRef, dissolveImageRef, distortImageRef, flowImageRef,
                                     prepareEmissionCommandRef, emissionCommandRef, prepareSimulationCommandRef,
                                     simulationCommandRef, resetIndexCounterCommandRef, resetIndexBufferCommandRef,
                                     returnToPoolCommandRef, moveToMeshCommandRef, prepareRenderingCommandRefs,
                                     drawCommandRefs);
}

void MeshEmissionEntryData::resize(uint32_t p_Entries)
{
  Renderer::Resources::resizeColumns(p_Entries, name, flags, indexSource, positionSource, uv0Source, normalSource,
                                     blendIndicesSource, blendWeightsSource, positionBufferRef, normalBufferRef,
                                     uv0BufferRef, blendWeightsBufferRef, blendIndicesBufferRef, indexBufferRef,
                                     indexCount, albedoImageRef);
}

void ForceFieldInstanceData::resize(uint32_t p_Entries)
{
  Renderer::Resources::resizeColumns(p_Entries, name, flags, timeChannel, lifetime, sceneNodeIndex, boneIndex,
                                     localPosition, localRotation, localScale, forceFieldName, forceFieldRef,
                                     forceFieldType, collisionGroup, forceFactor, noiseIntensity,
                                     particlesAngularVelocity, particlesRestitution, particlesRestitutionXZ,
                                     particlesAngularRestitution, particlesFlagsToSet, previousWorldPosition,
                                     worldPosition, worldRotation, worldScale, worldMatrix, inverseWorldMatrix, age,
                                     stateFlags, boundingSphere, visibilityMask, affectedEmitterRefs,
                                     motionFieldEmitterRefs, simulationCommandRefs, motionFieldCommandRefs);
}

void VectorFieldInstanceData::resize(uint32_t p_Entries)
{
  Renderer::Resources::resizeColumns(p_Entries, name, flags, timeChannel, lifetime, sceneNodeIndex, boneIndex,
                                     localPosition, localRotation, localScale, vectorFieldName, vectorFieldRef,
                                     volumeTextureName, forceFieldCollisionMask, collisionGroup, damping,
                                     velocityFactor, tilingFactor, volumeTextureAxis, motionFieldDecay,
                                     motionFieldTilingFactor, motionFieldNoiseIntensity, motionFieldNoiseFrequency,
                                     motionFieldEnabled, worldPosition, worldRotation, worldScale, worldMatrix,
                                     inverseWorldMatrix, age, volumeImageRef, stateFlags, boundingSphere,
                                     visibilityMask, motionFieldBufferOffset, motionFieldCommandRef,
                                     motionFieldDecayCommandRef, affectedEmitterRefs, simulationCommandRefs);
}

namespace
{
template <typename Pool>
void setUpParticleType(uint16_t p_TypeId, const char* p_ReportName)
{
  using Renderer::Resources::ResourceManager;
  Pool::initializeResourceType(Pool::ResourceData::kPoolCapacity, p_TypeId);
  ResourceManager::registerResourceType(p_TypeId, &Pool::markInternalResourcesCreated,
                                        &Pool::markInternalResourcesDestroyed, &Pool::destroyResource);
  ResourceManager::addResourceTypeEntry<Pool>(p_ReportName);
}
} // namespace

void initializeParticleResourceTypes()
{
  setUpParticleType<EmitterInstance>(ResourceType::kParticleEmitterInstance, "EmitterInstance");
  setUpParticleType<MeshEmissionEntry>(ResourceType::kParticleMeshEmissionEntry, "MeshEmissionEntry");
  setUpParticleType<ForceFieldInstance>(ResourceType::kForceFieldInstance, "ForceFieldInstance");
  setUpParticleType<VectorFieldInstance>(ResourceType::kVectorFieldInstance, "VectorFieldInstance");
}
} // namespace Tessel::ParticleSystem
