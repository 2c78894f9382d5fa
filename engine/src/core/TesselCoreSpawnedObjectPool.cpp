/*
 * Recycles GameObjects by moving them between a handed-out and a waiting list; it creates none, so
 * adopt() has to bring them in first.
 */
#include "TesselCoreSpawnedObjectPool.h"

#include <algorithm>

namespace Tessel::Core
{
Foundation::Name32 SpawnedObjectPool::getTypeName() const
{
  static const Foundation::Name32 s_TypeName("SpawnedObjectPool");
  return s_TypeName;
}

SpawnedObjectPool::~SpawnedObjectPool()
{
  for (const std::vector<Ptr<GameObject>>* objects : {&m_HandedOut, &m_Waiting})
  {
    for (const Ptr<GameObject>& object : *objects)
    {
      // The object may outlive the pool and must not keep a pointer to it. User data that
      // something else has set since is left alone.
      if (object->getUserData() == this)
        object->setUserData(nullptr);
    }
  }
}

// The list is not searched, so the object must not be in the pool already.
void SpawnedObjectPool::adopt(const Ptr<GameObject>& p_Object)
{
  if (!p_Object)
    return;
  p_Object->setUserData(this);
  p_Object->addQueryFlags(kPooledQueryFlag);
  p_Object->setActive(true);
  m_HandedOut.push_back(p_Object);
}

Ptr<GameObject> SpawnedObjectPool::acquireGameObject()
{
  if (m_Waiting.empty())
    return Ptr<GameObject>();
  // The object released last is handed out first. The copy keeps hold of it while pop_back()
  // removes the list's own Ptr.
  Ptr<GameObject> object = m_Waiting.back();
  m_Waiting.pop_back();
  adopt(object);
  return object;
}

bool SpawnedObjectPool::releaseGameObject(GameObject* p_Object, bool p_Deactivate, bool p_Unload)
{
  const auto found = std::find_if(m_HandedOut.begin(), m_HandedOut.end(),
                                  [p_Object](const Ptr<GameObject>& p_Held) { return p_Held.get() == p_Object; });
  // Refuses null, objects of other pools and a second release of the same object.
  if (p_Object == nullptr || found == m_HandedOut.end())
    return false;
  if (p_Unload && p_Object->isLoaded())
    p_Object->unload();
  if (p_Deactivate)
    p_Object->setActive(false);
  m_Waiting.push_back(*found);
  m_HandedOut.erase(found);
  return true;
}

bool SpawnedObjectPool::isWaiting(const GameObject* p_Object) const
{
  return std::any_of(m_Waiting.begin(), m_Waiting.end(),
                     [p_Object](const Ptr<GameObject>& p_Held) { return p_Held.get() == p_Object; });
}
} // namespace Tessel::Core
