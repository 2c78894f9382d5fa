/*
 * Despawns tracked objects once they are out of sight, or at once when forced. flushUnseenDespawns
 * walks two lists: objects of the first are handed to the level as queued despawn actions, those
 * of the second are taken apart on the spot by removeUnspawned. Before a level change the first
 * list is dropped and the second is forced out.
 */
#include "VTAppDeferredDespawn.h"

#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreSpawnedObjectPool.h"

namespace Vantrel
{
using Tessel::Core::GameObject;
using Tessel::Core::Level;
using Tessel::Core::Ptr;

namespace
{
GameObject* objectOf(const DeferredDespawn::Entry& p_Entry)
{
  // Null stands for an entry whose node is gone; the flush loops then just drop the entry.
  Tessel::Core::NodeComponent* node = p_Entry.getLive();
  return node != nullptr ? node->getGameObject() : nullptr;
}

// The strong reference its holder keeps: the object is kept alive while it is taken apart.
Ptr<GameObject> holdOf(GameObject* p_Object, Level* p_Level)
{
  // Looks in the parent first, then in the object's own level, then in the given one. An empty
  // pointer means that none of them lists the object.
  if (GameObject* parent = p_Object->getParent())
  {
    for (uint32_t i = 0u; i < parent->getChildCount(); ++i)
    {
      if (parent->getChildByIndex(i) == p_Object)
        return parent->getChildPtrByIndex(i);
    }
  }
  for (Level* level : {p_Object->_getLevel(), p_Level})
  {
    if (level == nullptr)
      continue;
    for (const Ptr<GameObject>& object : level->getObjects())
    {
      if (object.get() == p_Object)
        return object;
    }
  }
  return Ptr<GameObject>();
}

void removeUnspawned(GameObject* p_Object, Level* p_Level)
{
  // Must be taken before the calls below make the level and the pool let go of the object, which
  // is used up to the last line.
  const Ptr<GameObject> hold = holdOf(p_Object, p_Level);
  Level* own = p_Object->_getLevel();
  const bool hasRootNode = own != nullptr && own->getRootNode() != nullptr;
  p_Object->_setOwnedByManager(true, true);
  p_Object->unload();
  p_Object->_setOwnedByManager(false, true);
  p_Object->_setCreator(nullptr);
  p_Object->removeAllChildrenMatchingQueryFlags(DeferredDespawn::kRemovedChildrenQueryFlags, hasRootNode, true, true);
  p_Object->removeComponentsFromSceneManager(true);
  p_Object->resetWorldMatrix();
  Tessel::Core::TimedActionSequenceManager::getInstance()->cancelAllSequencesForObject(p_Object);
  if (p_Level != nullptr)
    p_Level->removeObject(p_Object->getName());
  // The cast gives null for missing user data or another type, so only pooled objects go back to a
  // pool.
  if (auto* pool = dynamic_cast<Tessel::Core::SpawnedObjectPool*>(p_Object->getUserData()))
    pool->releaseGameObject(p_Object, true, true);
}
} // namespace

void DeferredDespawn::flushUnseenDespawns(bool p_Force, Level* p_Level)
{
  for (size_t i = 0u; i < m_TrackedObjectsA.size();)
  {
    GameObject* object = objectOf(m_TrackedObjectsA[i]);
    GameObject* creator = object != nullptr ? object->_getCreator() : nullptr;
    if (creator != nullptr)
    {
      // A visible object stays listed for a later flush. The index advances only here, since an
      // erase moves the next entry into the current slot.
      if (!p_Force && object->wasVisibleLastFrame(0u))
      {
        ++i;
        continue;
      }
      if (p_Level != nullptr)
        p_Level->queueDespawnAction(
            Level::DespawnInfos{object->getName(), creator->getComponent<Tessel::Core::SpawnPointComponent>()});
    }
    m_TrackedObjectsA.erase(m_TrackedObjectsA.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (size_t i = 0u; i < m_TrackedObjectsB.size();)
  {
    GameObject* object = objectOf(m_TrackedObjectsB[i]);
    if (object != nullptr)
    {
      if (!p_Force && object->wasVisibleLastFrame(0u))
      {
        ++i;
        continue;
      }
      // The entry's component stays alive while the object is taken apart.
      const Ptr<Tessel::Core::NodeComponent> node = m_TrackedObjectsB[i].lock();
      removeUnspawned(object, p_Level);
    }
    m_TrackedObjectsB.erase(m_TrackedObjectsB.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void DeferredDespawn::onMainLevelAboutToChange(Level* p_Level)
{
  // Cleared before the forced flush, so that no despawn action is queued on the level that is
  // about to change.
  m_TrackedObjectsA.clear();
  flushUnseenDespawns(true, p_Level);
}
} // namespace Vantrel
