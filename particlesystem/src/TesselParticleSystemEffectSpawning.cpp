// A particle effect placed in the world: one renderer instance for each of its emitters, force
// fields and vector fields.
#include "TesselParticleSystemParticleFX.h"

#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemForceFieldInstance.h"
#include "TesselParticleSystemVectorFieldInstance.h"

namespace Tessel::ParticleSystem
{
namespace
{
using SpawnRefList = Tessel::Renderer::Resources::RefList;

void appendIfValid(SpawnRefList& p_List, InstanceRef p_Ref)
{
  if (p_Ref.d.id != 0xFFFFFFFFu && p_Ref.d.generationId != 0xFFFFu && p_Ref.d.typeId != 0xFFFFu)
    p_List.push_back(p_Ref);
}
} // namespace

SpawnRefList ParticleFX::createEmitterInstances(Ref p_Ref, Name32 p_Name, float p_Duration, uint16_t p_NodeIndex,
                                                uint16_t p_BoneIndex, Tessel::Core::ModelComponent* p_EmissionModelComponent,
                                                Tessel::Core::ModelComponent* p_MoveToMeshModelComponent, bool p_Flag)
{
  SpawnRefList result;
  for (const Ref emitter : getEmitters(p_Ref))
    appendIfValid(result, EmitterInstance::create(emitter, p_Name, p_Duration, p_NodeIndex, p_BoneIndex,
                                                  p_EmissionModelComponent, p_MoveToMeshModelComponent, p_Flag));
  return result;
}

SpawnRefList ParticleFX::createForceFieldInstances(Ref p_Ref, Name32 p_Name, float p_Duration, uint16_t p_NodeIndex,
                                                   uint16_t p_BoneIndex)
{
  SpawnRefList result;
  for (const Ref forceField : getForceFields(p_Ref))
    appendIfValid(result, ForceFieldInstance::create(forceField, p_Name, p_Duration, p_NodeIndex, p_BoneIndex));
  return result;
}

SpawnRefList ParticleFX::createVectorFieldInstances(Ref p_Ref, Name32 p_Name, float p_Duration, uint16_t p_NodeIndex,
                                                    uint16_t p_BoneIndex)
{
  SpawnRefList result;
  for (const Ref vectorField : getVectorFields(p_Ref))
    appendIfValid(result, VectorFieldInstance::create(vectorField, p_Name, p_Duration, p_NodeIndex, p_BoneIndex));
  return result;
}
} // namespace Tessel::ParticleSystem
