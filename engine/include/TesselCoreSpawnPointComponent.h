#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"

#include <vector>

namespace Tessel::Core
{
// Spawns objects of one description up to a maximum count; the stand-in keeps the counts.
class SpawnPointComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("SpawnPoint")

  // The level data sets the most objects the point holds at once as "MaxSpawnCount".
  void addPropertiesToList(PropertyList& p_List) const override;
  void setMaxSpawnCount(uint32_t p_Count) { m_MaxSpawnCount = p_Count; }
  uint32_t getMaxSpawnCount() const { return m_MaxSpawnCount; }
  void setTotalSpawnCount(uint32_t p_Count) { m_TotalSpawnCount = p_Count; }
  uint32_t getTotalSpawnCount() const { return m_TotalSpawnCount; }
  void setSpawnedObjectDescriptionName(Foundation::Name32 p_Name) { m_SpawnedObjectDescriptionName = p_Name; }
  Foundation::Name32 getSpawnedObjectDescriptionName() const { return m_SpawnedObjectDescriptionName; }
  void setSpawnedObjectSequenceName(Foundation::Name32 p_Name) { m_SpawnedObjectSequenceName = p_Name; }
  Foundation::Name32 getSpawnedObjectSequenceName() const { return m_SpawnedObjectSequenceName; }

  // Spawns one object of the description into the main level (TesselCoreSceneObjects.cpp): the
  // special objects' description of that name gives its components, else it has a node and
  // an inventory. It is named p_Name (the description's name when blank) and stands at the
  // point moved by p_Offset in the point's frame, facing p_Direction across the ground (the
  // point's way for a direction straight up or down, as the game passes). Null while the point
  // holds its maximum. The object plays the action sequence p_Sequence names, else the point's
  // spawned-object sequence. A point of the stand-in has one spawn place and one way of
  // spawning, so the index and the mode have nothing to choose between.
  GameObject* spawnObject(GameObject* p_Creator, Foundation::Name32 p_Name, uint32_t p_Index, const glm::vec3& p_Direction,
                          const glm::vec3& p_Offset, Foundation::Name32 p_Sequence, uint32_t p_Mode);
  // Immediately: takes every spawned object out of the main level and forgets it. Otherwise
  // each spawned object asks the game to take it away once it is out of view: the global
  // event "EventDespawnPending" is fired on it (the object as sender), and the object stays
  // the point's until its despawn comes back to the point (despawnObject).
  static inline const Foundation::Name32 EventDespawnPending{"EventDespawnPending"};
  void despawnAll(bool p_Immediately);
  // Takes one spawned object out of the main level and forgets it, firing EventObjectDespawned
  // first; false for an object the point did not spawn. Every call is counted.
  bool despawnObject(GameObject* p_Object, bool p_Immediately);
  uint32_t m_DespawnRequests = 0u;
  const std::vector<Ptr<GameObject>>& getSpawnedObjects() const { return m_Spawned; }
  // Fired on the component for every object it spawns (ObjectEventArgs: the spawn point's
  // game object as sender, the spawned object).
  static inline const Foundation::Name32 EventObjectSpawned{"EventObjectSpawned"};
  // Fired on the component for an object it lets go one at a time (despawnObject), while the
  // object is still in the level (ObjectEventArgs as for EventObjectSpawned). Emptying the
  // point at a level change fires nothing.
  static inline const Foundation::Name32 EventObjectDespawned{"EventObjectDespawned"};
  uint32_t getCurrentSpawnedObjectCount() const { return static_cast<uint32_t>(m_Spawned.size()); }
  // The objects the point holds spawned now (what its maximum bounds).
  uint32_t getSpawnCount() const { return getCurrentSpawnedObjectCount(); }
  // Spawns one object of the spawn template named p_Template (a special objects' description
  // name) instead of the point's own description, otherwise as the form above; a blank
  // template spawns the point's own. The flag is the engine's and changes nothing here.
  GameObject* spawnObject(Foundation::Name32 p_Template, bool p_Flag, GameObject* p_Creator, Foundation::Name32 p_Name,
                          uint32_t p_Index, const glm::vec3& p_Direction, const glm::vec3& p_Offset,
                          Foundation::Name32 p_Sequence, uint32_t p_Mode);
  // Fired on the point's game object for every object it spawns, before the object is loaded
  // and enters the level (ObjectEventArgs: the point's game object as sender, the object).
  static inline const Foundation::Name32 EventSpawnedObjectAboutToBeLoaded{"EventSpawnedObjectAboutToBeLoaded"};
  // Blank while nothing is spawned.
  Foundation::Name32 getLastSpawnedObjectName() const;
  // The objects the level data lists with the spawn point, by name; the names are looked up
  // in the main level by whoever acts on them.
  void addListedObjectName(Foundation::Name32 p_Name) { m_ListedObjectNames.push_back(p_Name); }
  const std::vector<Foundation::Name32>& getListedObjectNames() const { return m_ListedObjectNames; }

private:
  uint32_t m_MaxSpawnCount = 0u;
  uint32_t m_TotalSpawnCount = 0u;
  Foundation::Name32 m_SpawnedObjectDescriptionName;
  Foundation::Name32 m_SpawnedObjectSequenceName;
  std::vector<Ptr<GameObject>> m_Spawned;
  std::vector<Ptr<GameObject>> m_Despawned;
  std::vector<Foundation::Name32> m_ListedObjectNames;
};
} // namespace Tessel::Core
