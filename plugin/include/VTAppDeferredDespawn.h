#pragma once
// Objects the game wants gone are removed only once they were not visible in the last
// rendered frame, so nothing vanishes in front of the player. Objects from a spawn point
// (list A) are handed back to their level as a queued despawn with the creator's spawn point;
// others (list B: dead pooled enemies without a spawner) are unloaded, taken out of the level
// and returned to their object pool. Forcing removes everything regardless of visibility.

#include "TesselCoreNodeComponent.h"
#include "TesselCorePtr.h"
#include "TesselFoundationMemory.h"

#include <vector>

namespace Tessel::Core
{
class Level;
}

namespace Vantrel
{
class DeferredDespawn
{
public:
  using Entry = Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>;
  using Entries = std::vector<Entry, Tessel::Core::STLMemoryAllocator<Entry>>;
  // The children of a removed object that go with it.
  static constexpr uint32_t kRemovedChildrenQueryFlags = 0x8000000u;

  void trackSpawned(const Entry& p_Node) { m_TrackedObjectsA.push_back(p_Node); }
  void trackUnspawned(const Entry& p_Node) { m_TrackedObjectsB.push_back(p_Node); }

  // One pass over both lists on the main level p_Level (may be null: nothing is queued or
  // taken out of a level then). Dead entries and list-A objects without a creator leave
  // without any call.
  void flushUnseenDespawns(bool p_Force, Tessel::Core::Level* p_Level);
  // A level change: list A is emptied without queued despawns, list B is forced out.
  void onMainLevelAboutToChange(Tessel::Core::Level* p_Level);

  const Entries& getTrackedObjectsA() const { return m_TrackedObjectsA; }
  const Entries& getTrackedObjectsB() const { return m_TrackedObjectsB; }

private:
  Entries m_TrackedObjectsA;
  Entries m_TrackedObjectsB;
};
} // namespace Vantrel
