#pragma once
// Levels and the level manager: the main level with its named objects, navigation-mesh
// index, original music track and active camera.

#include "TesselCoreGameObject.h"
#include "TesselCorePtr.h"
#include "TesselFoundationName32.h"

#include <vector>

namespace Tessel::Core
{
class Level;

// The game objects of one level, seen through their components.
class GameObjectManager
{
public:
  using ComponentArray = std::vector<GameObjectComponent*, STLMemoryAllocator<GameObjectComponent*>>;

  explicit GameObjectManager(const Level& p_Level) : m_Level(p_Level) {}

  // Every component of that type name on the level's objects and their children, in
  // object order, parents before children.
  ComponentArray getComponentArray(Foundation::Name32 p_TypeName) const;

private:
  const Level& m_Level;
};

class Level : public Object
{
public:
  explicit Level(Foundation::Name32 p_Name) : Object(p_Name) {}

  // Takes the object into the level.
  void addObject(const Ptr<GameObject>& p_Object) { m_Objects.push_back(p_Object); }
  GameObject* getByName(Foundation::Name32 p_Name) const;
  const std::vector<Ptr<GameObject>, STLMemoryAllocator<Ptr<GameObject>>>& getObjects() const { return m_Objects; }
  GameObjectManager getGameObjectManager() const { return GameObjectManager(*this); }

  uint8_t getNavigationMeshActiveIndex() const { return m_NavigationMeshIndex; }
  void setNavigationMeshActiveIndex(uint8_t p_Index) { m_NavigationMeshIndex = p_Index; }
  Foundation::Name32 getOriginalMusicTrackName() const { return m_OriginalMusicTrack; }
  void setOriginalMusicTrackName(Foundation::Name32 p_Name) { m_OriginalMusicTrack = p_Name; }
  GameObject* getActiveCamera() const { return m_ActiveCamera; }
  void setActiveCamera(GameObject* p_Camera) { m_ActiveCamera = p_Camera; }

private:
  std::vector<Ptr<GameObject>, STLMemoryAllocator<Ptr<GameObject>>> m_Objects;
  uint8_t m_NavigationMeshIndex = 0u;
  Foundation::Name32 m_OriginalMusicTrack;
  GameObject* m_ActiveCamera = nullptr;
};

class LevelManager
{
public:
  // Fired on the manager's event object when the main level changes.
  static const Foundation::Name32 EventMainLevelChanged;

  static LevelManager* getInstance();

  // Fires EventMainLevelChanged.
  void setMainLevel(const Ptr<Level>& p_Level);
  Level* getMainLevel() const { return m_MainLevel.get(); }
  Foundation::Name32 getMainLevelName() const;
  // Sender and connection point of the manager's events.
  Object& getEventObject() { return m_Events; }

private:
  Ptr<Level> m_MainLevel;
  Object m_Events;
};
} // namespace Tessel::Core
