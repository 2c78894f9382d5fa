/*
 * Runs a level's frame and the change from one main level to the next. A level keeps its objects
 * in a flat list, and component queries walk that list and the children below it on each call, so
 * callers work on a snapshot. updateActors takes the actors through skills, projectiles, messages,
 * deaths, movement, solids and triggers in that order, since the later steps use what the earlier
 * ones leave. The manager swaps levels in replaceMainLevel, either at once or after an
 * announcement that waits behind a loading state. Queued despawns are carried out at the start of
 * the next update.
 */
#include "TesselCoreLevel.h"

#include "TesselCoreCombatReport.h"

#include "TesselCoreRangedCombatComponent.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreSceneManager.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreAINavigation.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameState.h"
#include "TesselCorePerceptionSight.h"

#include "TesselCoreApplication.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCallTranscript.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreLevelCollision.h"
#include "TesselCorePhysics.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreThreadPool.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreTriggerComponent.h"

#include "TesselCoreLog.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace Tessel::Core
{
const Foundation::Name32 LevelManager::EventMainLevelAboutToChange("EventMainLevelAboutToChange");
const Foundation::Name32 LevelManager::EventMainLevelChanged("EventMainLevelChanged");

// Only the level's own list and the scene root's direct children are compared, so a deeper child
// is found only if it is also in m_Objects. With duplicate names the object added first wins.
GameObject* Level::getByName(Foundation::Name32 p_Name) const
{
  for (const Ptr<GameObject>& object : m_Objects)
  {
    if (object->getName() == p_Name)
      return object.get();
  }
  // The objects the game hangs on the scene root (its cameras) are part of every level's
  // scene; the level's own objects come first.
  if (!p_Name.valid())
    return nullptr;
  for (const Ptr<GameObject>& object : SceneManager::getInstance()->getRootNode()->getChildren())
  {
    if (object->getName() == p_Name)
      return object.get();
  }
  return nullptr;
}

namespace
{
// Searches depth first and leaves out p_Object itself, so a caller compares that one on its own.
// Names alone are compared.
GameObject* findCameraBelow(const GameObject& p_Object, Foundation::Name32 p_Name)
{
  for (uint32_t i = 0u; i < p_Object.getChildCount(); ++i)
  {
    GameObject* child = p_Object.getChildByIndex(i);
    if (child == nullptr)
      continue;
    if (child->getName() == p_Name)
      return child;
    if (GameObject* found = findCameraBelow(*child, p_Name))
      return found;
  }
  return nullptr;
}
} // namespace

// Searches in widening steps: getByName first, then below the level's objects, then below the
// scene root's children. A name found nowhere leaves m_ActiveCamera null, and cacheCameraDistances
// then does nothing.
void Level::setActiveCameraName(Foundation::Name32 p_Name)
{
  m_ActiveCamera = getByName(p_Name);
  // The loop condition tests m_ActiveCamera first, so a hit from getByName skips this search and a
  // hit below one object ends it.
  for (size_t i = 0u; m_ActiveCamera == nullptr && i < m_Objects.size(); ++i)
    m_ActiveCamera = findCameraBelow(*m_Objects[i], p_Name);
  if (m_ActiveCamera == nullptr && p_Name.valid())
  {
    for (const Ptr<GameObject>& object : SceneManager::getInstance()->getRootNode()->getChildren())
    {
      m_ActiveCamera = object->getName() == p_Name ? object.get() : findCameraBelow(*object, p_Name);
      if (m_ActiveCamera != nullptr)
        break;
    }
  }
}

namespace
{
// An object's own components come before those of its children, which sets the order in which
// callers update them. Type names must be equal: a derived component that reports another name is
// not collected.
void collectComponents(const GameObject& p_Object, Foundation::Name32 p_TypeName,
                       GameObjectManager::ComponentArray& p_Array)
{
  for (uint32_t i = 0u; i < p_Object.getComponentCount(); ++i)
  {
    GameObjectComponent* component = p_Object.getComponentByIndex(i);
    if (component->getTypeName() == p_TypeName)
      p_Array.push_back(component);
  }
  for (uint32_t i = 0u; i < p_Object.getChildCount(); ++i)
    collectComponents(*p_Object.getChildByIndex(i), p_TypeName, p_Array);
}
} // namespace

// An object that is in the level's list and also hangs below another one is walked twice, so its
// components appear twice. A caller that must handle each once has to filter, as updateActors does
// for its triggers.
GameObjectManager::ComponentArray GameObjectManager::getComponentArray(Foundation::Name32 p_TypeName) const
{
  ComponentArray array;
  for (const Ptr<GameObject>& object : m_Level.getObjects())
    collectComponents(*object, p_TypeName, array);
  return array;
}

namespace
{
void collectComponentRefs(const GameObject& p_Object, Foundation::Name32 p_TypeName,
                          std::vector<WeakPtr<GameObjectComponent>>& p_Components)
{
  for (uint32_t i = 0u; i < p_Object.getComponentCount(); ++i)
  {
    if (p_Object.getComponentByIndex(i)->getTypeName() == p_TypeName)
      p_Components.push_back(p_Object.getComponentRefByIndex(i));
  }
  for (uint32_t i = 0u; i < p_Object.getChildCount(); ++i)
    collectComponentRefs(*p_Object.getChildByIndex(i), p_TypeName, p_Components);
}
} // namespace

// Gives weak references for callers that keep the result longer than the components may live. The
// vector is cleared first, so entries of an earlier query do not stay in it.
void GameObjectManager::getComponentArray(std::vector<WeakPtr<GameObjectComponent>>& p_Components, Foundation::Name32 p_TypeName) const
{
  p_Components.clear();
  for (const Ptr<GameObject>& object : m_Level.getObjects())
    collectComponentRefs(*object, p_TypeName, p_Components);
}

std::vector<CharacterStatsComponent*> Level::getCharacterStatsArray() const
{
  std::vector<CharacterStatsComponent*> stats;
  // The static_cast relies on the type name filter: only components that report this type's name
  // come back from the query.
  for (GameObjectComponent* component :
       getGameObjectManager().getComponentArray(CharacterStatsComponent::getComponentTypeName()))
    stats.push_back(static_cast<CharacterStatsComponent*>(component));
  return stats;
}

// There is one physics scene for the program, so index 0 gives it, and another index or a level
// without its scene enabled gives null. Callers must test for that.
PhysicsScene* Level::getPxScene(uint32_t p_Index) const
{
  return m_PxSceneEnabled && p_Index == 0u ? PhysicsScene::getInstance() : nullptr;
}

// Returns the distance to the hit, or -1 when nothing is hit or the level has no scene. Callers
// must test the sign, not whether the result is zero.
float Level::raycast(const glm::vec3& p_Origin, const glm::vec3& p_Direction, float p_Length, uint32_t p_Mask) const
{
  const PhysicsScene* scene = getPxScene(0u);
  RaycastHit hit;
  if (scene == nullptr || !scene->raycast(p_Origin, p_Direction, p_Length, p_Mask, &hit))
    return -1.0f;
  return hit.distance;
}

// Jobs go to the application's AI thread pool, not to a queue of this level. A job enqueued here
// is withdrawn or waited for through the two methods below.
bool Level::tryEnqueueAIJob(ThreadPoolJob* p_Job)
{
  return Application::getAIThreadPool()->tryEnqueue(p_Job);
}

bool Level::withdrawAIJob(ThreadPoolJob* p_Job)
{
  return Application::getAIThreadPool()->withdraw(p_Job);
}

bool Level::waitForAIJob(ThreadPoolJob* p_Job)
{
  return Application::getAIThreadPool()->wait(p_Job);
}

std::vector<CharacterControllerComponent*> Level::getCharacterControllerArray() const
{
  std::vector<CharacterControllerComponent*> controllers;
  for (GameObjectComponent* component : getGameObjectManager().getComponentArray(CharacterControllerComponent::getComponentTypeName()))
    controllers.push_back(static_cast<CharacterControllerComponent*>(component));
  return controllers;
}

void Level::updateAI(float p_Seconds) const
{
  // Runs before the behaviours so that they can find the results of earlier requests. What they
  // request further down comes too late for this call.
  PathFinder::getInstance()->processRequests();
  // What the actors see of the player reaches them with the frame's messages.
  PerceptionSight::lookForPlayer(*this, p_Seconds);
  // A behaviour may add objects to the level: the components as they were.
  for (GameObjectComponent* component : getGameObjectManager().getComponentArray(AIComponent::getComponentTypeName()))
    static_cast<AIComponent*>(component)->updateAI(p_Seconds);
}

// Each step runs over all actors before the next step starts. Done actor by actor instead, the
// first would move and die before the last had advanced its skill, and the outcome would depend on
// the order of the objects in the level.
void Level::updateActors(float p_Seconds) const
{
  // A skill's end may start the next skill or a message's receiver may add objects: walk the
  // actors as they were.
  std::vector<ActorControllerComponent*> actors;
  for (const Ptr<GameObject>& object : getObjects())
  {
    if (auto* actor = object->findComponent<ActorControllerComponent>())
      actors.push_back(actor);
  }
  // What the frame before did with its ended skill instances is done: they go.
  for (ActorControllerComponent* actor : actors)
    actor->releaseEndedSkillInstances(actors);
  // The actors' skill cool-downs run on with their frame.
  SkillManager::getInstance()->advanceCooldowns(p_Seconds);
  for (ActorControllerComponent* actor : actors)
  {
    // Advanced before updateSkill, so skill code that reads the state time sees it with this frame
    // included.
    actor->m_StateTime += p_Seconds;
    actor->updateSkill(p_Seconds);
    actor->updateHitReaction(p_Seconds);
  }
  // The projectiles the skills launched fly on and report what they reach.
  for (ActorControllerComponent* actor : actors)
  {
    if (auto* ranged = actor->getGameObject() != nullptr ? actor->getGameObject()->findComponent<RangedCombatComponent>() : nullptr)
      ranged->updateProjectiles(p_Seconds, actors);
  }
  // Stands between the attacks and the deaths: messages sent by the skills and projectiles above
  // reach their receivers before updateDeath looks at the actors. After it, a killing hit would
  // count one frame late.
  GameMessageManager::getInstance()->deliver(*this);
  // The frame's hits are in: those without health left die, each once.
  for (ActorControllerComponent* actor : actors)
    actor->updateDeath();
  std::vector<const GameObject*> moved;
  moved.reserve(actors.size());
  for (ActorControllerComponent* actor : actors)
  {
    actor->updateMovement(p_Seconds);
    actor->updateBodyPose(p_Seconds);
    moved.push_back(actor->getGameObject());
  }
  // Must follow the movement, which can carry a character into a solid, and come before the
  // triggers, which would otherwise test positions that are about to be corrected.
  keepCharactersOutOfSolids();
  // Where the characters now stand they set off the triggers they came into, each trigger once
  // (a part that is also one of the level's objects is met twice).
  std::vector<GameObject*> characters;
  for (CharacterControllerComponent* controller : getCharacterControllerArray())
  {
    if (controller->getGameObject() != nullptr)
      characters.push_back(controller->getGameObject());
  }
  std::vector<const GameObjectComponent*> updated;
  for (GameObjectComponent* component : getGameObjectManager().getComponentArray(TriggerComponent::getComponentTypeName()))
  {
    if (std::find(updated.begin(), updated.end(), component) != updated.end())
      continue;
    updated.push_back(component);
    static_cast<TriggerComponent*>(component)->updateEntries(characters);
  }
  // The movement animations blend by how the actors now move.
  ActorControllerComponent::MovementInstanceController::blendMoveSets(moved);
}

// Corrects positions after the move instead of limiting the move itself. m_AgainstSolid holds the
// contact of the call before, so only the start of a contact is reported: the sequence free,
// against, against, free, against gives two reports.
void Level::keepCharactersOutOfSolids() const
{
  const PhysicsScene* scene = getPxScene(0u);
  if (scene == nullptr || scene->getSolidBoxCount() == 0u)
    return;
  for (CharacterControllerComponent* controller : getCharacterControllerArray())
  {
    GameObject* object = controller->getGameObject();
    if (object == nullptr)
      continue;
    // A controller its data gave no capsule has no body in the scene to hold.
    const float radius = controller->getCapsuleRadius();
    // Written as a negated comparison so that a size that is not a number is skipped as well as
    // one of zero or less.
    if (!(radius > 0.0f) || !(controller->m_CapsuleHeight > 0.0f))
      continue;
    glm::vec3 bottom = object->getWorldPosition();
    // bottom is passed by reference and comes back moved out of the solids. It is written to the
    // object only on contact, so a free character's transform is left alone.
    const bool against = scene->pushOutOfSolids(bottom, radius, controller->m_CapsuleHeight);
    if (against)
      object->setWorldPosition(bottom);
    // Reads the flag of the previous call, so it has to stay ahead of the assignment below; after
    // it, the two would be equal and nothing would be reported.
    if (against && !controller->m_AgainstSolid)
      CombatReport::stoppedBySolid(*object);
    controller->m_AgainstSolid = against;
  }
}

void Level::endCharacterFrames(float p_Seconds) const
{
  for (GameObjectComponent* component : getGameObjectManager().getComponentArray(CharacterControllerComponent::getComponentTypeName()))
    static_cast<CharacterControllerComponent*>(component)->endFrame(p_Seconds);
}

namespace
{
// Stores the squared distance, which sorts objects as the distance would but needs no square root.
// An offset of (3, 0, 4) is stored as 25, not 5, so a limit compared with it must be squared too.
void cacheCameraDistance(GameObject& p_Object, const glm::vec3& p_Camera)
{
  const glm::vec3 offset = p_Object.getWorldPosition() - p_Camera;
  p_Object.setCachedCameraDistanceSq(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
  for (uint32_t i = 0u; i < p_Object.getChildCount(); ++i)
  {
    if (GameObject* child = p_Object.getChildByIndex(i))
      cacheCameraDistance(*child, p_Camera);
  }
}
} // namespace

namespace
{
void collectInteractions(GameObject& p_Object, std::vector<InteractionComponent*>& p_List)
{
  if (auto* interaction = p_Object.findComponent<InteractionComponent>())
    p_List.push_back(interaction);
  for (uint32_t i = 0u; i < p_Object.getChildCount(); ++i)
  {
    if (GameObject* child = p_Object.getChildByIndex(i))
      collectInteractions(*child, p_List);
  }
}
} // namespace

// Gathers players and interactions in one pass, then tests each pair, so the cost grows with their
// product. Ranges are compared squared, and an interaction exactly at kTrackingRange still counts
// as tracked.
void Level::trackPlayerInteractions() const
{
  std::vector<PlayerActionComponent*> players;
  std::vector<InteractionComponent*> interactions;
  for (const Ptr<GameObject>& object : m_Objects)
  {
    if (auto* action = object->findComponent<PlayerActionComponent>())
      players.push_back(action);
    collectInteractions(*object, interactions);
  }
  constexpr float kRangeSq = PlayerActionComponent::kTrackingRange * PlayerActionComponent::kTrackingRange;
  for (PlayerActionComponent* action : players)
  {
    const glm::vec3 player = action->getGameObject()->getWorldPosition();
    // The list is built anew each time, so an interaction that moved out of range or left the
    // level drops out without being removed singly.
    action->clearTrackedInteractions();
    for (InteractionComponent* interaction : interactions)
    {
      const glm::vec3 offset = interaction->getGameObject()->getWorldPosition() - player;
      if (glm::dot(offset, offset) <= kRangeSq)
        action->trackInteraction(interaction->getGameObject()->getComponent<InteractionComponent>());
    }
    // Comes after the inner loop because the nearest can be chosen only from the complete list. It
    // is called with an empty list too.
    action->offerNearestInteraction();
  }
}

void Level::cacheCameraDistances() const
{
  // Without a camera the objects keep the distances cached before.
  if (m_ActiveCamera == nullptr)
    return;
  const glm::vec3 camera = m_ActiveCamera->getWorldPosition();
  for (const Ptr<GameObject>& object : m_Objects)
    cacheCameraDistance(*object, camera);
}

// Builds complete lists of capsules and bone bodies from the current transforms and hands each
// over in one call. It belongs after the frame's movement; earlier, the physics scene would get
// the positions from before the move.
void Level::syncPhysicsCharacters() const
{
  PhysicsScene* scene = getPxScene(0u);
  if (scene == nullptr)
    return;
  std::vector<PhysicsScene::CharacterCapsule> capsules;
  for (CharacterControllerComponent* controller : getCharacterControllerArray())
  {
    const GameObject* object = controller->getGameObject();
    if (object == nullptr || controller->getCapsuleRadius() <= 0.0f)
      continue;
    const uint32_t group = controller->getCollisionGroup();
    // A capsule cannot be lower than its two end caps, so the height is raised to twice the
    // radius: radius 0.5 with height 0.6 gives 1.0. The group becomes a single bit, group 3 giving
    // 8. Groups from 32 up give 0, since shifting a 32-bit value that far is undefined.
    capsules.push_back({controller, object->getWorldPosition(), controller->getCapsuleRadius(),
                        std::max(controller->m_CapsuleHeight, 2.0f * controller->getCapsuleRadius()),
                        group < 32u ? 1u << group : 0u});
  }
  scene->setCharacters(std::move(capsules));

  // The physics bones' bodies stand where the models' skeletons hold the bones of their names
  // (or at the bones' offsets from their characters).
  std::vector<PhysicsScene::BoneBody> bodies;
  for (GameObjectComponent* component :
       getGameObjectManager().getComponentArray(PhysicsSimulationComponent::getComponentTypeName()))
  {
    auto* simulation = static_cast<PhysicsSimulationComponent*>(component);
    const GameObject* object = simulation->getGameObject();
    const PhysicsSkeleton* physics = PhysicsSkeletonManager::getInstance()->getByName(simulation->getPhysicsSkeletonName());
    if (physics == nullptr || object == nullptr)
      continue;
    ModelComponent* model = object->findComponent<ModelComponent>();
    const uint32_t group = simulation->getCollisionGroup();
    for (const PhysicsBone* bone : physics->getPhysicsBones())
    {
      if (bone->getRadius() <= 0.0f)
        continue;
      // A fallen body's bones lie with it.
      glm::vec3 centre = model != nullptr ? model->getSkeleton()->getPoseWorldPosition(bone->getOffset())
                                          : object->getWorldPosition() + object->getWorldOrientation() * bone->getOffset();
      // centre already holds the position from the bone's offset, which stays as the fallback when
      // the model's skeleton has no bone of that name.
      if (model != nullptr)
        model->getSkeleton()->getBoneWorldPosition(model->getSkeleton()->getBoneIndex(bone->getName()), centre);
      // The bone is paired with its simulation because characters with the same physics skeleton
      // name share the bone objects; the bone alone would not tell whose body was struck.
      bodies.push_back({PhysicsBoneInstance{bone, simulation}, centre, bone->getRadius(), group < 32u ? 1u << group : 0u});
    }
  }
  scene->setBoneBodies(std::move(bodies));
}

// Listeners are told last, when the object is in the list and ticking, so they can already look it
// up. Nothing checks for duplicates: an object added twice has two entries, and removeObject takes
// out one per call.
void Level::addObject(const Ptr<GameObject>& p_Object)
{
  m_Objects.push_back(p_Object);
  p_Object->_setInSceneManager(true);
  // The frame updates the components of what a level holds.
  p_Object->setTicking(true);
  // A copy: a listener may change the list while it hears.
  const std::vector<GameObjectManager::Listener*> listeners = m_ObjectListeners;
  for (GameObjectManager::Listener* listener : listeners)
    listener->onObjectAdded(*this, *p_Object);
}

// Null and repeated registrations are ignored, so one removal undoes any number of adds. The level
// keeps a bare pointer, so a listener must be taken off before it is destroyed.
void Level::addObjectListener(GameObjectManager::Listener* p_Listener)
{
  if (p_Listener != nullptr && !hasObjectListener(p_Listener))
    m_ObjectListeners.push_back(p_Listener);
}

void Level::removeObjectListener(GameObjectManager::Listener* p_Listener)
{
  std::erase(m_ObjectListeners, p_Listener);
}

bool Level::hasObjectListener(const GameObjectManager::Listener* p_Listener) const
{
  return std::find(m_ObjectListeners.begin(), m_ObjectListeners.end(), p_Listener) != m_ObjectListeners.end();
}

// Entries are keyed by name, not by pointer, so they outlast the object and match a later one of
// the same name. Each pair is kept once.
void Level::addPropertyToSave(Foundation::Name32 p_Object, Foundation::Name32 p_Property)
{
  if (!isPropertyToSave(p_Object, p_Property))
    m_PropertiesToSave.push_back(PropertyToSave{p_Object, p_Property});
}

void Level::addPropertyToSave(const GameObject* p_Object, Foundation::Name32 p_Property)
{
  if (p_Object != nullptr)
    addPropertyToSave(p_Object->getName(), p_Property);
}

void Level::removePropertyToSave(Foundation::Name32 p_Object, Foundation::Name32 p_Property)
{
  m_PropertiesToSave.erase(std::remove_if(m_PropertiesToSave.begin(), m_PropertiesToSave.end(),
                                          [&](const PropertyToSave& p_Entry) {
                                            return p_Entry.object == p_Object && p_Entry.property == p_Property;
                                          }),
                           m_PropertiesToSave.end());
}

void Level::removePropertyToSave(const GameObject* p_Object, Foundation::Name32 p_Property)
{
  if (p_Object != nullptr)
    removePropertyToSave(p_Object->getName(), p_Property);
}

bool Level::isPropertyToSave(Foundation::Name32 p_Object, Foundation::Name32 p_Property) const
{
  return std::any_of(m_PropertiesToSave.begin(), m_PropertiesToSave.end(), [&](const PropertyToSave& p_Entry) {
    return p_Entry.object == p_Object && p_Entry.property == p_Property;
  });
}

// Objects are looked up by name when the queue is processed, so an entry whose object has gone in
// the meantime is skipped. The result counts the objects actually removed.
uint32_t Level::processQueuedDespawns()
{
  // A despawn may queue others (a listener of the despawned object): those wait a frame.
  const std::vector<DespawnInfos> queued = std::move(m_QueuedDespawns);
  m_QueuedDespawns.clear();
  uint32_t removed = 0u;
  for (const DespawnInfos& infos : queued)
  {
    GameObject* object = getByName(infos.objectName);
    if (object == nullptr)
      continue;
    SpawnPointComponent* point = infos.spawnPoint.getLive();
    // The spawn point is asked first; when it is gone or refuses, the object is taken off the
    // level directly. An object found under the scene root is not in m_Objects, so removeObject
    // refuses it and it is not counted.
    if (point != nullptr && point->despawnObject(object, false))
      ++removed;
    else if (removeObject(object))
      ++removed;
  }
  return removed;
}

// Despawns go first, so the callback sees the level without those objects. What the callback
// queues waits for the next update.
void Level::update(float p_Seconds)
{
  processQueuedDespawns();
  if (m_OnUpdateCallback != nullptr)
    m_OnUpdateCallback(this, p_Seconds);
}

bool Level::removeObject(const GameObject* p_Object)
{
  for (auto it = m_Objects.begin(); it != m_Objects.end(); ++it)
  {
    if (it->get() == p_Object)
    {
      // This reference keeps the object alive after the erase, which may drop the last other one;
      // the listeners are still handed the object below.
      const Ptr<GameObject> removed = *it;
      m_Objects.erase(it);
      removed->setTicking(false);
      // The round runs over a copy, so a listener taken off during it still hears of this removal.
      const std::vector<GameObjectManager::Listener*> listeners = m_ObjectListeners;
      for (GameObjectManager::Listener* listener : listeners)
        listener->onObjectRemoved(*this, *removed);
      // The erase made the iterator invalid, so the loop must end here.
      return true;
    }
  }
  return false;
}

// Children go first, while the parent still holds them: removing the parent may destroy it
// together with the list being walked. For a child that is not in m_Objects removeObject just
// returns false.
void Level::removeRecursively(const GameObject* p_Object)
{
  if (p_Object == nullptr)
    return;
  for (uint32_t i = 0u; i < p_Object->getChildCount(); ++i)
    removeRecursively(p_Object->getChildByIndex(i));
  removeObject(p_Object);
}

// Compares addresses without reading the object. A child held only by its parent does not count.
bool Level::containsObject(const GameObject* p_Object) const
{
  for (const Ptr<GameObject>& object : m_Objects)
  {
    if (object.get() == p_Object)
      return true;
  }
  return false;
}

// Unlike getByName this does not look below the scene root, so the cameras there cannot be removed
// by name. Among duplicates the first goes.
bool Level::removeObject(Foundation::Name32 p_Name)
{
  for (auto it = m_Objects.begin(); it != m_Objects.end(); ++it)
  {
    if ((*it)->getName() == p_Name)
      return removeObject(it->get());
  }
  return false;
}

LevelManager* LevelManager::getInstance()
{
  static LevelManager s_Manager;
  return &s_Manager;
}

// If B is announced and C is set at once, B becomes the main level first and C then replaces it,
// so listeners hear both changes in order.
void LevelManager::setMainLevel(const Ptr<Level>& p_Level)
{
  // A change made at once while one waits for the loading state comes after it: the listeners
  // of the announcement have carried their objects into the announced level.
  finishAnnouncedMainLevelChange();
  replaceMainLevel(p_Level, true);
}

// Does nothing when no change waits, so it can be called freely. The members are cleared before
// the swap because a listener of its event may call setMainLevel, which comes back here and would
// run the same change again.
void LevelManager::finishAnnouncedMainLevelChange()
{
  if (!m_AnnouncedMainLevel)
    return;
  const Ptr<Level> next = m_AnnouncedMainLevel;
  m_AnnouncedMainLevel = Ptr<Level>();
  m_PendingMainLevel = Foundation::Name32::Blank;
  // No second announcement: the event was fired when the change was announced.
  replaceMainLevel(next, false);
}

// Either level may be null, for a first level or for leaving to none. The first event is fired
// while the old level is still the main one, the second after the new one is fully in place.
void LevelManager::replaceMainLevel(const Ptr<Level>& p_Level, bool p_Announce)
{
  // Holds the old level until the end; the last event still passes a bare pointer to it after
  // m_MainLevel has let go.
  const Ptr<Level> old = m_MainLevel;
  if (p_Announce)
    m_Events.fireEvent(EventMainLevelAboutToChange, new MainLevelChangeEventArgs(&m_Events, old.get(), p_Level.get()));
  m_MainLevel = p_Level;
  // The characters of the level put on what they wear: a gear with an item on a slot takes its
  // combat values (the damage its weapon deals among them) now that the game plays the level.
  if (p_Level)
  {
    for (const Ptr<GameObject>& object : p_Level->getObjects())
    {
      auto* gear = object ? object->findComponent<CombatGearComponent>() : nullptr;
      if (gear != nullptr && gear->getEquippedWeaponItemType(0u) != nullptr)
        gear->_forceGearCombatValueUpdate();
    }
  }
  // Rays strike the main level's meshes only.
  if (old)
    LevelCollision::remove(*old);
  // Must come after the removal: when the main level is set to itself, both are the same level,
  // and the other order would take away the meshes just placed.
  if (p_Level)
    LevelCollision::place(*p_Level);
  // The new level's images stream in from here.
  Application::restartStreamingRequests();
  m_Events.fireEvent(EventMainLevelChanged, new MainLevelChangeEventArgs(&m_Events, old.get(), p_Level.get()));
}

// An existing name gives back that level, so names stay unique here. The manager owns the level;
// callers get a bare pointer.
Level* LevelManager::createLevel(Foundation::Name32 p_Name)
{
  CallTranscript::record("LevelManager::createLevel " + p_Name.getString() + " Level");
  if (Level* existing = getLevelByName(p_Name))
    return existing;
  m_Levels.push_back(Ptr<Level>(new Level(p_Name)));
  return m_Levels.back().get();
}

Level* LevelManager::getLevelByName(Foundation::Name32 p_Name) const
{
  for (const Ptr<Level>& level : m_Levels)
  {
    if (level->getName() == p_Name)
      return level.get();
  }
  return nullptr;
}

bool LevelManager::setMainLevelName(Foundation::Name32 p_Name)
{
  CallTranscript::record("LevelManager::setMainLevelName " + p_Name.getString());
  for (const Ptr<Level>& level : m_Levels)
  {
    if (level->getName() == p_Name)
    {
      setMainLevel(level);
      return true;
    }
  }
  LogManager::getDefaultLog()->logMessage(__FILE__, "Tessel::Core::LevelManager::setMainLevelName", __LINE__, 2,
                                          "Level '" + p_Name.getString() + "' does not exist");
  return false;
}

// Announces the change now and leaves the swap to finishAnnouncedMainLevelChange, so true can mean
// announced rather than done. Without a usable loading state, or with it already on the stack, the
// change is made directly. An unknown name goes that way too, since the direct path logs it and
// returns false.
bool LevelManager::setMainLevelName(Foundation::Name32 p_Name, bool p_ThroughLoadingLevel)
{
  GameState* loading = CutsceneGameState::ms_LevelLoadingGameState;
  GameStateManager* states = GameStateManager::getInstancePtr();
  // With the loading level switched off the game goes straight into the level it asks for.
  if (!p_ThroughLoadingLevel || !m_UseLoadingLevel || loading == nullptr || states == nullptr ||
      getLevelByName(p_Name) == nullptr ||
      std::find(states->getStack().begin(), states->getStack().end(), loading) != states->getStack().end())
    return setMainLevelName(p_Name);
  // getLevelByName gives a bare pointer, but the announcement needs an owning one to keep the
  // level alive while it waits.
  Ptr<Level> next;
  for (const Ptr<Level>& level : m_Levels)
  {
    if (level->getName() == p_Name)
      next = level;
  }
  m_PreviousMainLevel = getMainLevelName();
  m_PendingMainLevel = p_Name;
  m_AnnouncedMainLevel = next;
  if (!states->pushGameState(loading->getName()))
  {
    // A loading state that refuses to come in front waits for nothing: the change is made now.
    m_AnnouncedMainLevel = Ptr<Level>();
    m_PendingMainLevel = Foundation::Name32::Blank;
    return setMainLevelName(p_Name);
  }
  CallTranscript::record("LevelManager::setMainLevelName " + p_Name.getString());
  // Fired only after the push succeeded: the fallback above announces through setMainLevel itself,
  // and listeners would otherwise hear it twice.
  m_Events.fireEvent(EventMainLevelAboutToChange, new MainLevelChangeEventArgs(&m_Events, m_MainLevel.get(), next.get()));
  states->requestDeactivation(loading);
  return true;
}

Foundation::Name32 LevelManager::getMainLevelName() const
{
  return m_MainLevel ? m_MainLevel->getName() : Foundation::Name32::Blank;
}

// Returns 0 both for a level that was never given flags and for one whose flags were set to 0.
uint32_t LevelManager::getLevelFlag(Foundation::Name32 p_Level) const
{
  for (const auto& entry : m_LevelFlags)
  {
    if (entry.first == p_Level)
      return entry.second;
  }
  return 0u;
}

// Replaces the whole value. To add a bit, read the flags first: 4 stored over 1 leaves 4, not 5.
// The level need not exist.
void LevelManager::setLevelFlag(Foundation::Name32 p_Level, uint32_t p_Flags)
{
  for (auto& entry : m_LevelFlags)
  {
    if (entry.first == p_Level)
    {
      entry.second = p_Flags;
      return;
    }
  }
  m_LevelFlags.emplace_back(p_Level, p_Flags);
}
} // namespace Tessel::Core

namespace Tessel::Core
{
// Only records the request, and repeated calls add repeated entries. A null p_From is kept as the
// blank name.
void LevelManager::prepareResourcesFromTo(const Level* p_From, Foundation::Name32 p_To, uint32_t p_Mask)
{
  m_ResourcePreparations.push_back({p_From != nullptr ? p_From->getName() : Foundation::Name32::Blank, p_To, p_Mask});
}
} // namespace Tessel::Core
