#include "VTAppDeferredDespawn.h"

#include "TesselCoreGameObject.h"

namespace Vantrel
{
using Tessel::Core::GameObject;

void DeferredDespawn::flush(bool p_Force, const World& p_World)
{
  for (size_t i = 0u; i < m_SpawnedObjects.size();)
  {
    GameObject* object = m_SpawnedObjects[i].getLive();
    if (object != nullptr && p_World.hasCreator(object))
    {
      if (!p_Force && p_World.wasVisibleLastFrame(object))
      {
        ++i;
        continue;
      }
      p_World.queueDespawn(object);
    }
    m_SpawnedObjects.erase(m_SpawnedObjects.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (size_t i = 0u; i < m_UnspawnedObjects.size();)
  {
    GameObject* object = m_UnspawnedObjects[i].getLive();
    if (object != nullptr)
    {
      if (!p_Force && p_World.wasVisibleLastFrame(object))
      {
        ++i;
        continue;
      }
      // The object may hold the last reference to itself through the world: keep it
      // alive until the entry is gone.
      const Tessel::Core::Ptr<GameObject> keep = m_UnspawnedObjects[i].lock();
      m_UnspawnedObjects.erase(m_UnspawnedObjects.begin() + static_cast<std::ptrdiff_t>(i));
      p_World.unloadAndRelease(object);
      continue;
    }
    m_UnspawnedObjects.erase(m_UnspawnedObjects.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void DeferredDespawn::onMainLevelAboutToChange(const World& p_World)
{
  m_SpawnedObjects.clear();
  flush(true, p_World);
}
} // namespace Vantrel
