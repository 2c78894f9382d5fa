/*
 * Keeps the running particle instances in step with the effect components of a level. sync marks
 * the entries of components it finds, spawns instances for new ones, remakes them when a refresh
 * is pending, passes on the component's switches and then drops entries left unmarked. An entry
 * holds one node from its creation to its removal, and its emitters, force fields and vector
 * fields are attached to that node. The entries live in one global list, which releaseAll empties
 * and find searches.
 */
#include "TesselCoreParticleEffectInstances.h"

#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNode.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "TesselCorePtr.h"
#include "TesselParticleSystem.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemForceFieldInstance.h"
#include "TesselParticleSystemParticleFX.h"
#include "TesselParticleSystemVectorFieldInstance.h"

#include <memory>
#include <vector>

namespace Tessel::Core::ParticleEffectInstances
{
namespace PS = Tessel::ParticleSystem;
using PS::InstanceRef;

namespace
{
// Ties one component to what was spawned for it. The raw pointer is the search key, and the weak
// pointer tells whether that component still exists.
struct SpawnedEffect
{
  const ParticleGpuEffectComponent* key = nullptr;
  WeakPtr<ParticleGpuEffectComponent> component;
  SpawnedInstances instances;
  bool seen = false;
};
// Entries are allocated singly so that their addresses survive growth of the vector; find hands
// out pointers into them.
std::vector<std::unique_ptr<SpawnedEffect>> g_SpawnedEffects;

void releaseInstances(SpawnedInstances& p_Instances)
{
  // While the particles live on the GPU, an ended instance finishes in the next particle update,
  // which gives its particles back to the pool before it is destroyed.
  const bool finishOnGpu = PS::ms_Initialized;
  // References can outlive their instances, so isAlive is asked before the slot is written or
  // released.
  for (const InstanceRef ref : p_Instances.emitters)
    if (PS::EmitterInstance::isAlive(ref))
    {
      // Ends the emitter by its lifetime; the fields below are ended by a Retire flag instead.
      if (finishOnGpu)
        PS::EmitterInstance::ms_Data.lifetime[ref.d.id] = 0.0f;
      else
        PS::EmitterInstance::release(ref);
    }
  for (const InstanceRef ref : p_Instances.forceFields)
    if (PS::ForceFieldInstance::isAlive(ref))
    {
      if (finishOnGpu)
        PS::ForceFieldInstance::ms_Data.stateFlags[ref.d.id] |= PS::ForceFieldInstanceFlags::Retire;
      else
        PS::ForceFieldInstance::release(ref);
    }
  for (const InstanceRef ref : p_Instances.vectorFields)
    if (PS::VectorFieldInstance::isAlive(ref))
    {
      if (finishOnGpu)
        PS::VectorFieldInstance::ms_Data.stateFlags[ref.d.id] |= PS::VectorFieldInstanceFlags::Retire;
      else
        PS::VectorFieldInstance::release(ref);
    }
  // The lists must be empty afterwards, as spawnInstances may return early and would otherwise
  // leave old references in the entry.
  p_Instances.emitters.clear();
  p_Instances.forceFields.clear();
  p_Instances.vectorFields.clear();
}

// The model an effect's mesh emitters emit from: the model its object draws, else the one the
// object hangs on (an effect on a part of a character).
ModelComponent* emissionModelOf(ParticleGpuEffectComponent& p_Component)
{
  GameObject* object = p_Component.getGameObject();
  if (object == nullptr)
    return nullptr;
  if (ModelComponent* own = object->findComponent<ModelComponent>())
    return own;
  // The search stops at the direct parent; without a model there the emitters get null.
  GameObject* parent = object->getParent();
  return parent != nullptr ? parent->findComponent<ModelComponent>() : nullptr;
}

void spawnInstances(ParticleGpuEffectComponent& p_Component, SpawnedInstances& p_Instances)
{
  const Tessel::Foundation::Name32 effectName = p_Component.getGpuEffectName();
  // Without the pool or the named effect the entry stays without instances. It is not tried again
  // on each sync, but when a refresh is pending.
  if (!PS::ParticleFX::Pool::isInitialized())
    return;
  const Tessel::Foundation::Ref effect = PS::ParticleFX::Pool::findObjectByName(effectName, false);
  if (!effect.valid())
    return;
  // The node has to be acquired before this call, since the instances are bound to its index.
  const uint16_t node = p_Instances.nodeIndex;
  const uint16_t bone = PS::kNoBoneIndex;
  // Only the emitters that emit from a mesh take the model; none of the effect's emitters moves
  // its particles onto another's.
  p_Instances.emitters =
      PS::ParticleFX::createEmitterInstances(effect, effectName, -1.0f, node, bone, emissionModelOf(p_Component), nullptr, false);
  p_Instances.forceFields = PS::ParticleFX::createForceFieldInstances(effect, effectName, -1.0f, node, bone);
  p_Instances.vectorFields = PS::ParticleFX::createVectorFieldInstances(effect, effectName, -1.0f, node, bone);
}

// The game switches an effect's emitters on and off, turns their emission up and down and fades
// their particles through its component: each reaches every emitter instance spawned for it.
void applyComponentSwitches(const ParticleGpuEffectComponent& p_Component, const SpawnedInstances& p_Instances)
{
  const bool active = p_Component.getGpuEmitterActive();
  const float rateFactor = p_Component.getGpuEmissionRateFactor();
  const float opacityFactor = p_Component.getGpuParticleOpacityFactor();
  for (const InstanceRef ref : p_Instances.emitters)
  {
    PS::EmitterInstance::setEmitting(ref, active);
    PS::EmitterInstance::setEmissionRateFactor(ref, rateFactor);
    PS::EmitterInstance::setOpacityFactor(ref, opacityFactor);
  }
}

SpawnedEffect* findEntry(const ParticleGpuEffectComponent* p_Component)
{
  // The address alone is not enough: a new component may be created where a destroyed one was, and
  // must not inherit its instances. A null component finds no entry.
  for (const std::unique_ptr<SpawnedEffect>& entry : g_SpawnedEffects)
    if (entry->key == p_Component && entry->component.getLive() == p_Component)
      return entry.get();
  return nullptr;
}
} // namespace

// Without a level no entry is marked, so the sweep at the end releases everything.
void sync(Level* p_Level)
{
  for (const std::unique_ptr<SpawnedEffect>& entry : g_SpawnedEffects)
    entry->seen = false;
  if (p_Level != nullptr)
  {
    for (GameObjectComponent* component :
         p_Level->getGameObjectManager().getComponentArray(ParticleGpuEffectComponent::getComponentTypeName()))
    {
      auto* effectComponent = static_cast<ParticleGpuEffectComponent*>(component);
      GameObject* object = effectComponent->getGameObject();
      // A component without an object is not marked, so an entry it had is dropped below.
      if (object == nullptr)
        continue;
      SpawnedEffect* entry = findEntry(effectComponent);
      if (entry == nullptr)
      {
        g_SpawnedEffects.push_back(std::make_unique<SpawnedEffect>());
        entry = g_SpawnedEffects.back().get();
        entry->key = effectComponent;
        entry->component = object->getComponent<ParticleGpuEffectComponent>();
        // Acquired once per entry and kept through refreshes; the release in the sweep or in
        // releaseAll is its counterpart.
        entry->instances.nodeIndex = Node::acquire(object);
        spawnInstances(*effectComponent, entry->instances);
        // The spawn has just used the current definitions. A request left pending would make the
        // next sync discard these instances and spawn them again.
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
      // Runs on each sync and after spawning, so new instances take on the component's switches in
      // the same pass.
      applyComponentSwitches(*effectComponent, entry->instances);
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
    Node::release((*it)->instances.nodeIndex);
    // erase returns the following entry, so the iterator is advanced by hand only for entries that
    // stay.
    it = g_SpawnedEffects.erase(it);
  }
}

void releaseAll()
{
  // Gives back instances and nodes before the entries go, because destroying an entry here does
  // neither.
  for (const std::unique_ptr<SpawnedEffect>& entry : g_SpawnedEffects)
  {
    releaseInstances(entry->instances);
    Node::release(entry->instances.nodeIndex);
  }
  g_SpawnedEffects.clear();
}

// The pointer stays valid until sync drops the entry or releaseAll runs; a refresh changes the
// lists behind it.
const SpawnedInstances* find(const ParticleGpuEffectComponent* p_Component)
{
  const SpawnedEffect* entry = findEntry(p_Component);
  return entry != nullptr ? &entry->instances : nullptr;
}

uint32_t getSpawnedEffectCount()
{
  // Counts entries, including those whose effect was not found and which have no instances.
  return static_cast<uint32_t>(g_SpawnedEffects.size());
}
} // namespace Tessel::Core::ParticleEffectInstances
