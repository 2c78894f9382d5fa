#pragma once
// Levels and the level manager: the main level with its named objects, navigation-mesh
// index, original music track and active camera.

#include "TesselCoreCameraShake.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGameObjectManagerListener.h"
#include "TesselCoreObjectDesc.h"
#include "TesselCoreSceneManager.h"
#include "TesselCoreSpawnedObjectPool.h"
#include "TesselCorePtr.h"
#include "TesselFoundationName32.h"

#include <vector>

namespace Tessel::Core
{
class Level;
class PathFinder;
class CharacterStatsComponent;
class GroupCollisionFlagDefinition;
class PhysicsScene;
class ThreadPoolJob;
class CharacterControllerComponent;
class SpawnPointComponent;

// The game objects of one level, seen through their components.
class GameObjectManager
{
public:
  using ComponentArray = std::vector<GameObjectComponent*, STLMemoryAllocator<GameObjectComponent*>>;
  using Listener = GameObjectManagerListener;

  explicit GameObjectManager(const Level& p_Level) : m_Level(p_Level) {}

  // Every component of that type name on the level's objects and their children, in
  // object order, parents before children.
  ComponentArray getComponentArray(Foundation::Name32 p_TypeName) const;
  // The same components as weak references, in the same order, replacing the list's content.
  void getComponentArray(std::vector<WeakPtr<GameObjectComponent>>& p_Components, Foundation::Name32 p_TypeName) const;

private:
  const Level& m_Level;
};

class Level : public Object
{
public:
  // The camera shakes that play in this level.
  CameraShakeEffectManager& getCameraShakeEffectManager() { return m_CameraShakeEffects; }
  CameraShakeEffectManager m_CameraShakeEffects;
  // False while no scene is rendered (a level is loading).
  static inline bool ms_SceneRenderingActive = true;
  // A menu over the game stops drawing the scene behind it and starts it again when it goes.
  static void deactivateSceneRendering() { ms_SceneRenderingActive = false; }
  static void reactivateSceneRendering() { ms_SceneRenderingActive = true; }
  // Whether character controllers are synchronised early in the frame (engine flag).
  static inline bool ms_SyncCCTsEarly = true;

  explicit Level(Foundation::Name32 p_Name) : Object(p_Name) {}

  // Takes the object into the level; the object listeners hear it.
  void addObject(const Ptr<GameObject>& p_Object);
  GameObject* getByName(Foundation::Name32 p_Name) const;
  const std::vector<Ptr<GameObject>, STLMemoryAllocator<Ptr<GameObject>>>& getObjects() const { return m_Objects; }
  GameObjectManager getGameObjectManager() const { return GameObjectManager(*this); }
  // The level's path finder (the stand-in has one, shared by every level).
  PathFinder* getPathFinder() const;
  // The character stats components of the level's objects and their children, in object
  // order.
  std::vector<CharacterStatsComponent*> getCharacterStatsArray() const;

  uint8_t getNavigationMeshActiveIndex() const { return m_NavigationMeshIndex; }
  void setNavigationMeshActiveIndex(uint8_t p_Index) { m_NavigationMeshIndex = p_Index; }
  Foundation::Name32 getOriginalMusicTrackName() const { return m_OriginalMusicTrack; }
  void setOriginalMusicTrackName(Foundation::Name32 p_Name) { m_OriginalMusicTrack = p_Name; }
  // The state of the level a save game brought (dropped at a new game).
  void setSaveGameLevelDesc(const Ptr<ObjectDesc>& p_Desc) { m_SaveGameLevelDesc = p_Desc; }
  const Ptr<ObjectDesc>& getSaveGameLevelDesc() const { return m_SaveGameLevelDesc; }
  // The level's own name (its file), the friendly name of its root node, and the collision
  // groups its objects use.
  void setLevelName(Foundation::Name32 p_Name) { m_LevelName = p_Name; }
  Foundation::Name32 getLevelName() const { return m_LevelName; }
  void setRootNodeFriendlyName(const char* p_Name) { m_RootNodeFriendlyName = p_Name; }
  const char* getRootNodeFriendlyName() const { return m_RootNodeFriendlyName; }
  void setGroupCollisionFlagDefinition(const GroupCollisionFlagDefinition* p_Definition) { m_GroupCollisionFlags = p_Definition; }
  const GroupCollisionFlagDefinition* getGroupCollisionFlagDefinition() const { return m_GroupCollisionFlags; }
  GameObject* getActiveCamera() const { return m_ActiveCamera; }
  void setActiveCamera(GameObject* p_Camera) { m_ActiveCamera = p_Camera; }
  // The object of that name becomes the active camera: a level object, else the first object
  // of that name below one (a camera on a rig of a character), else one under the scene root
  // (the game's own cameras); none when there is no such object.
  void setActiveCameraName(Foundation::Name32 p_Name);
  // The same, blending from the current camera over the time.
  void setActiveCamera(GameObject* p_Camera, float p_BlendSeconds)
  {
    m_ActiveCamera = p_Camera;
    m_ActiveCameraBlend = p_BlendSeconds;
  }
  float m_ActiveCameraBlend = 0.0f;

  // The level's resource state; 3 while it is running with its resources in place (loads it
  // did not ask for ahead are then not counted as on-demand loads).
  static constexpr uint32_t kResourceStateRunning = 3u;
  uint32_t getResourceState() const { return m_ResourceState; }
  void setResourceState(uint32_t p_State) { m_ResourceState = p_State; }
  // The models whose meshes particles are emitted from or moved to in this level.
  void addMeshEmissionModel(Foundation::Name32 p_ModelName) { m_MeshEmissionModels.push_back(p_ModelName); }
  const std::vector<Foundation::Name32>& getMeshEmissionModels() const { return m_MeshEmissionModels; }
  // Makes the level's mesh emission entries (again): one per listed model through the
  // installed creator (the particle system's, with the model of the model manager).
  using MeshEmissionEntryCreator = void (*)(Foundation::Name32 p_MeshName, class Model* p_Model, bool p_Create);
  static inline MeshEmissionEntryCreator ms_MeshEmissionEntryCreator = nullptr;
  // The models of the mesh emission lists (the particle system's reader); when one is installed
  // the level's models are read from the lists anew at every load of its entries.
  using MeshEmissionListReader = std::vector<Foundation::Name32> (*)();
  static inline MeshEmissionListReader ms_MeshEmissionListReader = nullptr;
  void loadMeshEmissionEntries();
  // Whether the objects of the level's content file have been placed (TesselCoreLevelContent.h).
  bool isContentPlaced() const { return m_ContentPlaced; }
  void setContentPlaced() { m_ContentPlaced = true; }

  // The level's physics scene (the ray-cast world of TesselCorePhysics.h); null while the
  // level has none. The index picks the scene; the level has one, index 0.
  PhysicsScene* getPxScene(uint32_t p_Index) const;
  void setPxSceneEnabled(bool p_Enabled) { m_PxSceneEnabled = p_Enabled; }
  // Puts the capsules of the level's character controllers where their objects stand in the
  // physics scene (each in the group bit of its collision group); once a frame, before the game.
  void syncPhysicsCharacters() const;
  // Takes every object's (and child's) squared distance from the active camera for the frame
  // (GameObject::getCachedCameraDistanceSq); nothing without an active camera.
  void cacheCameraDistances() const;
  // The engine's proximity list of every player action component of the level: the level's
  // interaction components (of objects and their children, in level order) whose objects
  // stand within PlayerActionComponent::kTrackingRange of the player; once a frame, after the
  // camera distances.
  void trackPlayerInteractions() const;
  // The AI frame, after the game's update: the path finder answers the path requests made so
  // far, then every AI component of the level's objects and their children runs its behaviour
  // for the frame (AIComponent::updateAI).
  void updateAI(float p_Seconds) const;
  // The actors' frame after the AI's: their current skills and hit reactions run on, the game
  // messages posted so far reach their receivers (GameMessageManager::deliver), the actors
  // without health left die (ActorControllerComponent::updateDeath), then the actors move
  // by the directions the states and behaviours gave them this frame, and the characters are
  // kept out of the level's solid boxes (keepCharactersOutOfSolids).
  void updateActors(float p_Seconds) const;
  // Every character controller's body (the capsule its data gave it; one without a capsule
  // has no body to hold) moved out of the physics scene's solid boxes, however it moved this
  // frame.
  void keepCharactersOutOfSolids() const;
  // The frame is over: every character controller of the level's objects and their children
  // closes it, its moves of the frame becoming its velocity
  // (CharacterControllerComponent::endFrame). Once a frame, after everything that moves them.
  void endCharacterFrames(float p_Seconds) const;
  // The distance along the ray (direction normalised, length in world units) to the nearest
  // shape of the level's physics scene whose groups meet the mask; negative when nothing within
  // the length is hit or the level has no physics scene.
  float raycast(const glm::vec3& p_Origin, const glm::vec3& p_Direction, float p_Length, uint32_t p_Mask) const;
  // Offers a job to the AI thread pool (Application::getAIThreadPool); false while the job
  // already waits or runs there.
  bool tryEnqueueAIJob(ThreadPoolJob* p_Job);
  // Takes a waiting job out of the AI thread pool's queue or waits for it to finish.
  static bool withdrawAIJob(ThreadPoolJob* p_Job);
  // Waits until a job offered to the AI thread pool has run (at once, on this thread, while the
  // pool is held); false when it was neither waiting nor running.
  static bool waitForAIJob(ThreadPoolJob* p_Job);
  // The character controllers of the level's objects and their children, in object order.
  std::vector<CharacterControllerComponent*> getCharacterControllerArray() const;

  // A spawned object to hand back to its spawner: the object's name and the spawner's spawn
  // point component (empty when the spawner has none).
  struct DespawnInfos
  {
    Foundation::Name32 objectName;
    WeakPtr<SpawnPointComponent> spawnPoint;
  };
  // Queued despawns are carried out at the start of the level's next update
  // (processQueuedDespawns): the spawn point despawns the level's object of that name, or,
  // without a live spawn point, the object is taken out of the level.
  void queueDespawnAction(const DespawnInfos& p_Infos) { m_QueuedDespawns.push_back(p_Infos); }
  const std::vector<DespawnInfos>& getQueuedDespawns() const { return m_QueuedDespawns; }
  // Carries out the queued despawns in order; answers how many objects left the level.
  uint32_t processQueuedDespawns();
  // The level's root scene node: every level has one.
  SceneNode* getRootNode() { return &m_RootNode; }
  // The pool of the level's pooled objects (level content "pooled").
  SpawnedObjectPool& getSpawnedObjectPool() { return m_SpawnedObjectPool; }
  // Takes the first object of that name out of the level; false when there is none.
  bool removeObject(Foundation::Name32 p_Name);
  // Takes that object out of the level; false when the level does not hold it.
  bool removeObject(const GameObject* p_Object);
  bool containsObject(const GameObject* p_Object) const;
  // Takes the object and every one of its children out of the level.
  void removeRecursively(const GameObject* p_Object);
  // The listeners that hear objects enter and leave the level (each once, in the order added).
  void addObjectListener(GameObjectManager::Listener* p_Listener);
  void removeObjectListener(GameObjectManager::Listener* p_Listener);
  bool hasObjectListener(const GameObjectManager::Listener* p_Listener) const;

  // The properties of the level's objects that are saved with the level, by object name and
  // property name, each pair once.
  void addPropertyToSave(Foundation::Name32 p_Object, Foundation::Name32 p_Property);
  void addPropertyToSave(const GameObject* p_Object, Foundation::Name32 p_Property);
  void removePropertyToSave(Foundation::Name32 p_Object, Foundation::Name32 p_Property);
  void removePropertyToSave(const GameObject* p_Object, Foundation::Name32 p_Property);
  bool isPropertyToSave(Foundation::Name32 p_Object, Foundation::Name32 p_Property) const;

  // The game's own step of the level, called with the level and the frame time each frame
  // the level updates (the main level, before its AI); none by default.
  using OnUpdateCallback = void (*)(Level* p_Level, float p_Seconds);
  void setOnUpdateCallback(OnUpdateCallback p_Callback) { m_OnUpdateCallback = p_Callback; }
  OnUpdateCallback getOnUpdateCallback() const { return m_OnUpdateCallback; }
  void update(float p_Seconds);

private:
  bool m_PxSceneEnabled = true;
  std::vector<Ptr<GameObject>, STLMemoryAllocator<Ptr<GameObject>>> m_Objects;
  uint8_t m_NavigationMeshIndex = 0u;
  Foundation::Name32 m_OriginalMusicTrack;
  GameObject* m_ActiveCamera = nullptr;
  std::vector<DespawnInfos> m_QueuedDespawns;
  SceneNode m_RootNode;
  SpawnedObjectPool m_SpawnedObjectPool{Foundation::Name32("LevelObjectPool")};
  Foundation::Name32 m_LevelName;
  const char* m_RootNodeFriendlyName = nullptr;
  const GroupCollisionFlagDefinition* m_GroupCollisionFlags = nullptr;
  Ptr<ObjectDesc> m_SaveGameLevelDesc;
  uint32_t m_ResourceState = kResourceStateRunning;
  std::vector<Foundation::Name32> m_MeshEmissionModels;
  bool m_ContentPlaced = false;
  std::vector<GameObjectManager::Listener*> m_ObjectListeners;
  struct PropertyToSave
  {
    Foundation::Name32 object;
    Foundation::Name32 property;
  };
  std::vector<PropertyToSave> m_PropertiesToSave;
  OnUpdateCallback m_OnUpdateCallback = nullptr;
};

// The arguments of the main-level events: the old and the new main level, either may be null.
class MainLevelChangeEventArgs : public EventArgs
{
public:
  MainLevelChangeEventArgs(Object* p_Sender, Level* p_OldLevel, Level* p_NewLevel)
      : EventArgs(p_Sender, Foundation::Name32::Blank, 0u), m_OldLevel(p_OldLevel), m_NewLevel(p_NewLevel)
  {
  }
  Level* getOldLevel() const { return m_OldLevel; }
  Level* getNewLevel() const { return m_NewLevel; }

private:
  Level* m_OldLevel;
  Level* m_NewLevel;
};

class LevelManager
{
public:
  // Fired on the manager's event object before the main level is replaced and after, both
  // with MainLevelChangeEventArgs.
  static const Foundation::Name32 EventMainLevelAboutToChange;
  static const Foundation::Name32 EventMainLevelChanged;

  static LevelManager* getInstance();

  // Fires EventMainLevelAboutToChange, replaces the main level, fires EventMainLevelChanged;
  // the old level lives until both events are through.
  void setMainLevel(const Ptr<Level>& p_Level);
  // The manager's own levels, made by name once; the same level for a second call.
  Level* createLevel(Foundation::Name32 p_Name);
  Level* getLevelByName(Foundation::Name32 p_Name) const;
  // Makes the named level of the manager the main level; a name the manager does not know
  // is reported in the default log and leaves the main level as it was.
  bool setMainLevelName(Foundation::Name32 p_Name);
  // The flag asks for the change to go through the loading level: when the engine's loading
  // state is set (CutsceneGameState::ms_LevelLoadingGameState) and not on the stack already,
  // it is pushed with the level as the pending main level and the one before as the previous
  // main level, the change is announced at once (EventMainLevelAboutToChange, with the old
  // and the coming level) and the loading state is asked to leave
  // (GameStateManager::requestDeactivation). The change itself is made in the first frame in
  // which the loading state is ready (finishAnnouncedMainLevelChange): the level replaces the
  // main level, the pending level is empty again and EventMainLevelChanged follows; the state
  // leaves a frame later, when the level's content is in place (taken off the stack another
  // way, it makes the change as it goes). What the game asks for at the announcement (the
  // coming level's online data) has until then to come, as the loading state waits for it.
  // Without the loading state, or with the loading level switched off (setUseLoadingLevel),
  // the change is made at once.
  bool setMainLevelName(Foundation::Name32 p_Name, bool p_ThroughLoadingLevel);
  // Makes the announced change (nothing when none is announced). A change made at once in the
  // meantime (setMainLevel, setMainLevelName without the loading level) comes after it: the
  // announced change is made first, so what its listeners carried along is carried on.
  void finishAnnouncedMainLevelChange();
  const std::vector<Ptr<Level>>& getLevels() const { return m_Levels; }
  // Whether level changes asked to pass through the loading level do (off until the game
  // switches it on).
  void setUseLoadingLevel(bool p_Use) { m_UseLoadingLevel = p_Use; }
  bool getUseLoadingLevel() const { return m_UseLoadingLevel; }
  // Forgets the manager's levels (tests and teardown).
  void destroyLevels() { m_Levels.clear(); }
  // The resource flags of a level by name (which resource groups it loads); 0 for a level
  // without flags.
  uint32_t getLevelFlag(Foundation::Name32 p_Level) const;
  void setLevelFlag(Foundation::Name32 p_Level, uint32_t p_Flags);
  Level* getMainLevel() const { return m_MainLevel.get(); }
  // Readies the resources a change from one level to another needs, for the resource groups
  // of the mask. The stand-in loads everything when a level is made: it keeps the requests in
  // order for the callers that ask which were made.
  struct ResourcePreparation
  {
    Foundation::Name32 from;
    Foundation::Name32 to;
    uint32_t mask = 0u;
  };
  void prepareResourcesFromTo(const Level* p_From, Foundation::Name32 p_To, uint32_t p_Mask);
  const std::vector<ResourcePreparation>& getResourcePreparations() const { return m_ResourcePreparations; }
  void clearResourcePreparations() { m_ResourcePreparations.clear(); }
  // The camera the main level renders through; none without a main level.
  GameObject* getActiveCamera() const { return m_MainLevel ? m_MainLevel->getActiveCamera() : nullptr; }
  Foundation::Name32 getMainLevelName() const;
  // Sender and connection point of the manager's events.
  Object& getEventObject() { return m_Events; }
  // The data of the level change's fade-out and fade-in; the game ORs its request bits into
  // the flags (2: the screen fades in by itself).
  struct FadeOutInActionData
  {
    uint32_t flags = 0u;
  };
  FadeOutInActionData& getFadeOutInActionData() { return m_FadeOutInActionData; }
  // The level a change through the loading level is bringing in (blank when none is under
  // way) and the main level before the last such change (blank before the first).
  Foundation::Name32 getPendingMainLevel() const { return m_PendingMainLevel; }
  Foundation::Name32 getPreviousMainLevel() const { return m_PreviousMainLevel; }

private:
  // Replaces the main level; the announcement is fired only when it was not made before.
  void replaceMainLevel(const Ptr<Level>& p_Level, bool p_Announce);

  Ptr<Level> m_AnnouncedMainLevel;
  Foundation::Name32 m_PendingMainLevel;
  Foundation::Name32 m_PreviousMainLevel;
  FadeOutInActionData m_FadeOutInActionData;
  Ptr<Level> m_MainLevel;
  std::vector<Ptr<Level>> m_Levels;
  Object m_Events;
  bool m_UseLoadingLevel = false;
  std::vector<std::pair<Foundation::Name32, uint32_t>> m_LevelFlags;
  std::vector<ResourcePreparation> m_ResourcePreparations;
};
} // namespace Tessel::Core
