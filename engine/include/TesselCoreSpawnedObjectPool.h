#pragma once
// A pool of spawned game objects kept for reuse: an object the pool handed out names the pool
// as its user data (GameObject::getUserData) and carries the pooled query flag; released, it
// waits in the pool, out of every level, until it is acquired again.

#include "TesselCoreGameObject.h"
#include "TesselCorePtr.h"

#include <vector>

namespace Tessel::Core
{
class SpawnedObjectPool : public Object
{
public:
  // The query flag of the objects a pool hands out.
  static constexpr uint32_t kPooledQueryFlag = 0x200000u;

  explicit SpawnedObjectPool(Foundation::Name32 p_Name) : Object(p_Name) {}
  // Its objects that others still hold no longer name it.
  ~SpawnedObjectPool() override;
  SpawnedObjectPool(const SpawnedObjectPool&) = delete;
  SpawnedObjectPool& operator=(const SpawnedObjectPool&) = delete;
  Foundation::Name32 getTypeName() const override;

  // Takes the object in (it becomes one of the pool's: user data and query flag). The object
  // is the caller's to place in a level.
  void adopt(const Ptr<GameObject>& p_Object);
  // Hands a waiting object out again (null when none waits).
  Ptr<GameObject> acquireGameObject();
  // Takes back an object the pool handed out; false for any other. The flags ask the engine
  // to deactivate the object and to unload it first; the stand-in deactivates it with the
  // first and unloads it with the second.
  bool releaseGameObject(GameObject* p_Object, bool p_Deactivate, bool p_Unload);

  uint32_t getWaitingCount() const { return static_cast<uint32_t>(m_Waiting.size()); }
  uint32_t getHandedOutCount() const { return static_cast<uint32_t>(m_HandedOut.size()); }
  bool isWaiting(const GameObject* p_Object) const;

private:
  std::vector<Ptr<GameObject>> m_HandedOut;
  std::vector<Ptr<GameObject>> m_Waiting;
};
} // namespace Tessel::Core
