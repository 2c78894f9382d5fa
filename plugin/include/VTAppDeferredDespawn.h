#pragma once
// Objects the game wants gone are removed only once they were not visible in the last
// rendered frame, so nothing vanishes in front of the player. Objects from a spawn point
// (list A) are handed back to their level as a queued despawn; others (list B) are unloaded
// and released at once. Forcing removes everything regardless of visibility.

#include "TesselCorePtr.h"

#include <functional>
#include <vector>

namespace Tessel::Core
{
class GameObject;
}

namespace Vantrel
{
class DeferredDespawn
{
public:
  using ObjectRef = Tessel::Core::WeakPtr<Tessel::Core::GameObject>;

  // What the flush asks of, and does to, the world.
  struct World
  {
    std::function<bool(Tessel::Core::GameObject*)> hasCreator;
    std::function<bool(Tessel::Core::GameObject*)> wasVisibleLastFrame;
    std::function<void(Tessel::Core::GameObject*)> queueDespawn;
    std::function<void(Tessel::Core::GameObject*)> unloadAndRelease;
  };

  void trackSpawned(const ObjectRef& p_Object) { m_SpawnedObjects.push_back(p_Object); }
  void trackUnspawned(const ObjectRef& p_Object) { m_UnspawnedObjects.push_back(p_Object); }

  // One pass over both lists; dead entries and spawned objects without a creator leave
  // without any call.
  void flush(bool p_Force, const World& p_World);
  // A level change: list A is emptied without queued despawns, list B is forced out.
  void onMainLevelAboutToChange(const World& p_World);

  const std::vector<ObjectRef>& getSpawnedObjects() const { return m_SpawnedObjects; }
  const std::vector<ObjectRef>& getUnspawnedObjects() const { return m_UnspawnedObjects; }

private:
  std::vector<ObjectRef> m_SpawnedObjects;
  std::vector<ObjectRef> m_UnspawnedObjects;
};
} // namespace Vantrel
