#include "TesselParticleSystemEffectInstances.h"

#include "TesselParticleSystem.h"

#include "TesselCoreLevel.h"
#include "TesselCoreNode.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "TesselCorePtr.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemForceFieldInstance.h"
#include "TesselParticleSystemParticleFX.h"
#include "TesselParticleSystemVectorFieldInstance.h"

#include <memory>
#include <vector>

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

namespace EffectInstances
{
namespace
{
struct SpawnedEffect
{
  const Tessel::Core::ParticleGpuEffectComponent* key = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::ParticleGpuEffectComponent> component;
  SpawnedInstances instances;
  bool seen = false;
};
std::vector<std::unique_ptr<SpawnedEffect>> g_SpawnedEffects;

void releaseInstances(SpawnedInstances& p_Instances)
{
  // While the particles live on the GPU, an ended instance finishes in the next particle update,
  // which gives its particles back to the pool before it is destroyed.
  const bool finishOnGpu = ms_Initialized;
  for (const InstanceRef ref : p_Instances.emitters)
    if (EmitterInstance::isAlive(ref))
    {
      if (finishOnGpu)
        EmitterInstance::ms_Data.lifetime[ref.d.id] = 0.0f;
      else
        EmitterInstance::release(ref);
    }
  for (const InstanceRef ref : p_Instances.forceFields)
    if (ForceFieldInstance::isAlive(ref))
    {
      if (finishOnGpu)
        ForceFieldInstance::ms_Data.fieldFlags[ref.d.id] |= ForceFieldInstanceFlags::Retire;
      else
        ForceFieldInstance::release(ref);
    }
  for (const InstanceRef ref : p_Instances.vectorFields)
    if (VectorFieldInstance::isAlive(ref))
    {
      if (finishOnGpu)
        VectorFieldInstance::ms_Data.fieldFlags[ref.d.id] |= VectorFieldInstanceFlags::Retire;
      else
        VectorFieldInstance::release(ref);
    }
  p_Instances.emitters.clear();
  p_Instances.forceFields.clear();
  p_Instances.vectorFields.clear();
}

void spawnInstances(Tessel::Core::ParticleGpuEffectComponent& p_Component, SpawnedInstances& p_Instances)
{
  const Tessel::Foundation::Name32 effectName = p_Component.getGpuEffectName();
  if (!ParticleFX::Pool::isInitialized())
    return;
  const Tessel::Foundation::Ref effect = ParticleFX::Pool::findObjectByName(effectName, false);
  if (!effect.valid())
    return;
  const uint16_t node = p_Instances.nodeIndex;
  p_Instances.emitters =
      ParticleFX::createEmitterInstances(effect, effectName, -1.0f, node, kNoBoneIndex, nullptr, nullptr, false);
  p_Instances.forceFields = ParticleFX::createForceFieldInstances(effect, effectName, -1.0f, node, kNoBoneIndex);
  p_Instances.vectorFields = ParticleFX::createVectorFieldInstances(effect, effectName, -1.0f, node, kNoBoneIndex);
}

SpawnedEffect* findEntry(const Tessel::Core::ParticleGpuEffectComponent* p_Component)
{
  for (const std::unique_ptr<SpawnedEffect>& entry : g_SpawnedEffects)
    if (entry->key == p_Component && entry->component.getLive() == p_Component)
      return entry.get();
  return nullptr;
}
} // namespace

void sync(Tessel::Core::Level* p_Level)
{
  for (const std::unique_ptr<SpawnedEffect>& entry : g_SpawnedEffects)
    entry->seen = false;
  if (p_Level != nullptr)
  {
    for (Tessel::Core::GameObjectComponent* component :
         p_Level->getGameObjectManager().getComponentArray(Tessel::Core::ParticleGpuEffectComponent::getComponentTypeName()))
    {
      auto* effectComponent = static_cast<Tessel::Core::ParticleGpuEffectComponent*>(component);
      Tessel::Core::GameObject* object = effectComponent->getGameObject();
      if (object == nullptr)
        continue;
      SpawnedEffect* entry = findEntry(effectComponent);
      if (entry == nullptr)
      {
        g_SpawnedEffects.push_back(std::make_unique<SpawnedEffect>());
        entry = g_SpawnedEffects.back().get();
        entry->key = effectComponent;
        entry->component = object->getComponent<Tessel::Core::ParticleGpuEffectComponent>();
        entry->instances.nodeIndex = Tessel::Core::Node::acquire(object);
        spawnInstances(*effectComponent, entry->instances);
        effectComponent->clearPendingRefreshes();
      }
      else if (effectComponent->getEmitterRefresh().updatePending || effectComponent->getForceFieldRefresh().updatePending ||
               effectComponent->getVectorFieldRefresh().updatePending)
      {
        // The definitions changed: the effect's instances are made anew from them.
        releaseInstances(entry->instances);
        spawnInstances(*effectComponent, entry->instances);
        effectComponent->clearPendingRefreshes();
      }
      entry->seen = true;
    }
  }
  for (auto it = g_SpawnedEffects.begin(); it != g_SpawnedEffects.end();)
  {
    if ((*it)->seen)
    {
      ++it;
      continue;
    }
    releaseInstances((*it)->instances);
    Tessel::Core::Node::release((*it)->instances.nodeIndex);
    it = g_SpawnedEffects.erase(it);
  }
}

void releaseAll()
{
  for (const std::unique_ptr<SpawnedEffect>& entry : g_SpawnedEffects)
  {
    releaseInstances(entry->instances);
    Tessel::Core::Node::release(entry->instances.nodeIndex);
  }
  g_SpawnedEffects.clear();
}

const SpawnedInstances* find(const Tessel::Core::ParticleGpuEffectComponent* p_Component)
{
  const SpawnedEffect* entry = findEntry(p_Component);
  return entry != nullptr ? &entry->instances : nullptr;
}

uint32_t getSpawnedEffectCount()
{
  return static_cast<uint32_t>(g_SpawnedEffects.size());
}
} // namespace EffectInstances
} // namespace Tessel::ParticleSystem
