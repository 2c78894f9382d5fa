// A particle effect placed in the world: one renderer instance for each of its emitters, force
// fields and vector fields.
#include "TesselParticleSystemParticleFX.h"

#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemForceField.h"
#include "TesselParticleSystemForceFieldInstance.h"
#include "TesselParticleSystemVectorField.h"
#include "TesselParticleSystemVectorFieldInstance.h"

namespace Tessel::ParticleSystem
{
namespace
{
using SpawnRefList = Tessel::Renderer::Resources::RefList;

// Drops a ref when even one of its three parts, id, generation or type, holds its all-ones value.
// The lists built with it can therefore be shorter than the effect's own list of members, and
// empty when nothing could be created.
void appendIfValid(SpawnRefList& p_List, InstanceRef p_Ref)
{
  if (p_Ref.d.id != 0xFFFFFFFFu && p_Ref.d.generationId != 0xFFFFu && p_Ref.d.typeId != 0xFFFFu)
    p_List.push_back(p_Ref);
}

// One kind of field: Definition is its definition family, Instances its instance pool.
template <typename Definition, typename Instances>
void placeFieldInstances(const SpawnRefList& p_Instances, const glm::vec3& p_Origin, Tessel::Foundation::Ref (*p_DefinitionOf)(uint32_t),
                         uint8_t p_PairEveryFrameFlag)
{
  for (const InstanceRef instance : p_Instances)
  {
    // The definition is looked up through the instance's own slot, not by counting along the
    // effect's list, because creations that gave no valid ref leave gaps between the two.
    const uint32_t id = instance.d.id;
    const Tessel::Foundation::Ref field = p_DefinitionOf(id);
    // Only the position is shifted: an origin of (10, 0, 0) and a local position of (1, 2, 0) give
    // (11, 2, 0). Rotation and scale are taken over from the definition as they are.
    Instances::ms_Data.localPosition[id] = p_Origin + Definition::getLocalPosition(field);
    Instances::ms_Data.localRotation[id] = Definition::getLocalOrientation(field);
    Instances::ms_Data.localScale[id] = Definition::getLocalScale(field);
    // The flag is OR-ed in so that state bits already set on the instance survive.
    Instances::ms_Data.stateFlags[id] |= p_PairEveryFrameFlag;
  }
}
} // namespace

// Passes the same name, duration, attachment and mesh components to every emitter of the effect,
// and returns the instances in the order of getEmitters. An entry's position in the result is not
// a reliable emitter index, since invalid refs are left out.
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

// Places both kinds of field with a duration of -1 and no node or bone, so the position comes from
// p_Origin alone. The instance refs are not returned. The lambdas capture nothing, which lets them
// convert to the plain function pointer that placeFieldInstances takes.
void ParticleFX::createFieldInstancesAt(Ref p_Ref, Name32 p_Name, const glm::vec3& p_Origin)
{
  placeFieldInstances<ForceField, ForceFieldInstance>(
      createForceFieldInstances(p_Ref, p_Name, -1.0f, kNoNodeIndex, kNoBoneIndex), p_Origin,
      [](uint32_t p_Id) { return ForceFieldInstance::ms_Data.forceFieldRef[p_Id]; }, ForceFieldInstanceFlags::KeepParameters);
  placeFieldInstances<VectorField, VectorFieldInstance>(
      createVectorFieldInstances(p_Ref, p_Name, -1.0f, kNoNodeIndex, kNoBoneIndex), p_Origin,
      [](uint32_t p_Id) { return VectorFieldInstance::ms_Data.vectorFieldRef[p_Id]; }, VectorFieldInstanceFlags::KeepSettings);
}
} // namespace Tessel::ParticleSystem
