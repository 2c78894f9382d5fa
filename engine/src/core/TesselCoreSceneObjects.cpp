// The scene root, the spawn points' objects and the player-action events.

#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCorePhysics.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreSceneManager.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Tessel::Core
{
const Foundation::Name32 PlayerActionComponent::EventMasterObjectSet("EventMasterObjectSet");
const Foundation::Name32 PlayerActionComponent::EventMasterObjectUnset("EventMasterObjectUnset");

void PlayerActionComponent::offerNearestInteraction()
{
  GameObject* player = getGameObject();
  if (player == nullptr || m_InteractionFlag != 0u)
    return;
  const glm::vec3 at = player->getWorldPosition();
  WeakPtr<InteractionComponent> nearest;
  float nearestSq = kOfferRange * kOfferRange;
  for (const WeakPtr<InteractionComponent>& tracked : m_TrackedInteractions)
  {
    InteractionComponent* interaction = tracked.getLive();
    GameObject* object = interaction != nullptr ? interaction->getGameObject() : nullptr;
    if (object == nullptr || object == player || !object->getDerivedActive() || interaction->isInteractorIgnored())
      continue;
    const glm::vec3 offset = object->getWorldPosition() - at;
    const float distanceSq = glm::dot(offset, offset);
    if (distanceSq <= nearestSq)
    {
      nearest = tracked;
      nearestSq = distanceSq;
    }
  }
  if (nearest.getLive() == m_MasterObject.getLive())
    return;
  const bool hadOne = m_MasterObject.getLive() != nullptr;
  m_MasterObject = nearest;
  if (hadOne)
  {
    player->fireEvent(EventMasterObjectUnset, new EventArgs(player, EventMasterObjectUnset, 0u));
  }
  // The handlers read the new master object from the event: its game object.
  if (InteractionComponent* offered = nearest.getLive())
    player->fireEvent(EventMasterObjectSet, new ObjectEventArgs(player, offered->getGameObject(), 0u));
}

glm::vec3 InteractionComponent::getAttachWorldPosition() const
{
  const GameObject* object = getGameObject();
  return object != nullptr ? object->getWorldPosition() : glm::vec3(0.0f);
}

glm::quat InteractionComponent::getAttachWorldRotation() const
{
  const GameObject* object = getGameObject();
  return object != nullptr ? object->getWorldOrientation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void SceneNode::addChild(const Ptr<GameObject>& p_Object, bool)
{
  if (p_Object && !hasChild(p_Object.get()))
    m_Children.push_back(p_Object);
}

void SceneNode::removeChild(const GameObject* p_Object)
{
  m_Children.erase(std::remove_if(m_Children.begin(), m_Children.end(),
                                  [&](const Ptr<GameObject>& p_Child) { return p_Child.get() == p_Object; }),
                   m_Children.end());
}

bool SceneNode::hasChild(const GameObject* p_Object) const
{
  return std::any_of(m_Children.begin(), m_Children.end(),
                     [&](const Ptr<GameObject>& p_Child) { return p_Child.get() == p_Object; });
}

void GameObject::set(Foundation::Name32 p_Name, const Foundation::String& p_Text)
{
  // A name the object does not know yet is a value of its own, not a missing property.
  if ((findProperty(p_Name) != nullptr || hasDynamicValue(p_Name)) && setPropertyValue(p_Name, p_Text))
    return;
  const Foundation::NonRTTIAny value(p_Text, Foundation::Name32("String"));
  if (hasDynamicValue(p_Name))
    setAny(p_Name, value);
  else
    addDynamicValue(p_Name, value);
}

void GameObject::load()
{
  for (const Ptr<GameObjectComponent>& component : m_Components)
  {
    if (component.get() != nullptr && !component->isLoaded())
      component->load();
  }
  m_ObjectLoaded = true;
}

SceneManager* SceneManager::getInstance()
{
  static SceneManager s_Manager;
  return &s_Manager;
}

namespace
{
// The turn that makes a game object (which looks along +z) face the direction across the
// ground; none for a direction without a part across the ground.
bool facingAcrossGround(const glm::vec3& p_Direction, glm::quat& p_Orientation)
{
  const glm::vec3 flat(p_Direction.x, 0.0f, p_Direction.z);
  if (!(glm::length(flat) > 1.0e-4f))
    return false;
  p_Orientation = glm::quatLookAtLH(glm::normalize(flat), glm::vec3(0.0f, 1.0f, 0.0f));
  return true;
}

// A spawned object is loaded with its children: its gear pieces take up what was prepared.
void loadTree(GameObject& p_Object)
{
  p_Object.load();
  for (uint32_t i = 0u; i < p_Object.getChildCount(); ++i)
  {
    if (GameObject* child = p_Object.getChildByIndex(i))
      loadTree(*child);
  }
}
} // namespace

void SpawnPointComponent::addPropertiesToList(PropertyList& p_List) const
{
  GameObjectComponent::addPropertiesToList(p_List);
  static GenericProperty<SpawnPointComponent, uint32_t> s_MaxSpawnCount(
      Foundation::Name32("MaxSpawnCount"), &SpawnPointComponent::setMaxSpawnCount, &SpawnPointComponent::getMaxSpawnCount);
  p_List.push_back({&s_MaxSpawnCount, reinterpret_cast<uintptr_t>(this)});
}

GameObject* SpawnPointComponent::spawnObject(GameObject* p_Creator, Foundation::Name32 p_Name, uint32_t p_Index,
                                             const glm::vec3& p_Direction, const glm::vec3& p_Offset,
                                             Foundation::Name32 p_Sequence, uint32_t p_Mode)
{
  return spawnObject(Foundation::Name32::Blank, false, p_Creator, p_Name, p_Index, p_Direction, p_Offset, p_Sequence, p_Mode);
}

GameObject* SpawnPointComponent::spawnObject(Foundation::Name32 p_Template, bool, GameObject* p_Creator,
                                             Foundation::Name32 p_Name, uint32_t, const glm::vec3& p_Direction,
                                             const glm::vec3& p_Offset, Foundation::Name32 p_Sequence, uint32_t)
{
  if (m_MaxSpawnCount != 0u && m_Spawned.size() >= m_MaxSpawnCount)
    return nullptr;
  const Foundation::Name32 description = p_Template.valid() ? p_Template : m_SpawnedObjectDescriptionName;
  Ptr<GameObject> object;
  if (const SpecialObjectDesc* desc = SpecialGameplayObjectsManager::getObjectDesc(description))
    object = SpecialGameplayObjectsManager::createObject(*desc);
  else
  {
    object = Ptr<GameObject>(new GameObject(description));
    object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
  }
  if (p_Name.valid())
    object->setName(p_Name);
  object->setCreator(p_Creator != nullptr ? p_Creator : getGameObject());
  // At the point, moved by the offset in the point's frame, facing the point's way unless the
  // direction says another.
  if (const GameObject* owner = getGameObject())
  {
    glm::quat orientation = owner->getWorldOrientation();
    object->setWorldPosition(owner->getWorldPosition() + orientation * p_Offset);
    facingAcrossGround(p_Direction, orientation);
    object->setWorldOrientation(orientation);
    // It arrives whole: its children (body parts and gear pieces) stand where it stands.
    object->updateFromParent();
  }
  m_Spawned.push_back(object);
  ++m_TotalSpawnCount;
  // Whoever prepares spawned objects (weak points, missing limbs) does so before it enters.
  if (GameObject* owner = getGameObject())
    owner->fireEvent(EventSpawnedObjectAboutToBeLoaded, new ObjectEventArgs(owner, object.get(), 0u));
  loadTree(*object);
  if (Level* level = LevelManager::getInstance()->getMainLevel())
  {
    level->addObject(object);
    // What it wears gives its combat values (the damage its weapon deals among them), as it does
    // for the level's own characters.
    if (auto* gear = object->findComponent<CombatGearComponent>(); gear != nullptr && gear->getEquippedWeaponItemType(0u) != nullptr)
      gear->_forceGearCombatValueUpdate();
  }
  // The spawned object enters through its action sequence: the one asked for, else the point's.
  const Foundation::Name32 sequence = p_Sequence.valid() ? p_Sequence : m_SpawnedObjectSequenceName;
  if (sequence.valid())
    TimedActionSequenceManager::getInstance()->playActionSequence(sequence, object.get(), 0u);
  fireEvent(EventObjectSpawned, new ObjectEventArgs(getGameObject(), object.get(), 0u));
  return object.get();
}

Foundation::Name32 SpawnPointComponent::getLastSpawnedObjectName() const
{
  return m_Spawned.empty() ? Foundation::Name32::Blank : m_Spawned.back()->getName();
}

glm::vec3 NodeComponent::getWorldPositionOnFloor() const
{
  const GameObject* object = getGameObject();
  if (object == nullptr)
    return glm::vec3(0.0f);
  glm::vec3 position = object->getWorldPosition();
  float height = 0.0f;
  if (PhysXHelper::findNearestFloorBelow(position, height, 500.0f, 1u, object))
    position.y = height;
  return position;
}

void NodeComponent::setLocalTransform(const glm::vec3& p_Position, const glm::quat& p_Orientation)
{
  m_LocalPosition = p_Position;
  m_LocalOrientation = p_Orientation;
  GameObject* object = getGameObject();
  if (object == nullptr)
    return;
  const GameObject* boneObject = m_AttachedToBone && m_BoneNode != nullptr ? m_BoneNode->getGameObject() : nullptr;
  if (boneObject == nullptr)
  {
    object->setWorldPosition(p_Position);
    object->setWorldOrientation(p_Orientation);
    return;
  }
  glm::vec3 bonePosition = boneObject->getWorldPosition();
  glm::quat boneOrientation = boneObject->getWorldOrientation();
  // The bone object's skeleton: its model's (which its animations move), else its animations'
  // own. Both stay the object's when the skeleton lacks the bone.
  const Skeleton* skeleton = nullptr;
  if (const auto* model = boneObject->findComponent<ModelComponent>())
    skeleton = const_cast<ModelComponent*>(model)->getSkeleton();
  else if (const auto* animation = boneObject->findComponent<SkeletalAnimationComponent>())
    skeleton = &animation->getSkeleton();
  if (skeleton != nullptr)
  {
    skeleton->getBoneWorldPosition(m_BoneIndex, bonePosition);
    skeleton->getBoneWorldOrientation(m_BoneIndex, boneOrientation);
  }
  object->setWorldPosition(bonePosition + boneOrientation * p_Position);
  object->setWorldOrientation(boneOrientation * p_Orientation);
}

void NodeComponent::followBone()
{
  if (m_AttachedToBone && m_BoneNode != nullptr)
    setLocalTransform(m_LocalPosition, m_LocalOrientation);
}

void SkeletalAnimationComponent::notifyPoseChanged()
{
  const GameObject* owner = getGameObject();
  const NodeComponent* holder = owner != nullptr ? owner->findComponent<NodeComponent>() : nullptr;
  const Level* level = LevelManager::getInstance()->getMainLevel();
  if (holder == nullptr || level == nullptr)
    return;
  for (const Ptr<GameObject>& object : level->getObjects())
  {
    auto* node = object->findComponent<NodeComponent>();
    if (node != nullptr && node->getAttachBoneNode() == holder)
      node->followBone();
  }
}

void SpawnPointComponent::despawnAll(bool p_Immediately)
{
  Level* level = LevelManager::getInstance()->getMainLevel();
  if (!p_Immediately)
  {
    // A copy: a listener may despawn an object at once.
    const std::vector<Ptr<GameObject>> spawned = m_Spawned;
    for (const Ptr<GameObject>& object : spawned)
    {
      if (level != nullptr && level->containsObject(object.get()))
        object->fireEvent(EventDespawnPending, nullptr);
    }
    return;
  }
  for (const Ptr<GameObject>& object : m_Spawned)
  {
    if (level != nullptr)
      level->removeObject(object.get());
  }
  m_Spawned.clear();
}

bool SpawnPointComponent::despawnObject(GameObject* p_Object, bool)
{
  ++m_DespawnRequests;
  for (auto it = m_Spawned.begin(); it != m_Spawned.end(); ++it)
  {
    if (it->get() != p_Object)
      continue;
    // Whoever watched the object hears of it before it leaves: the point keeps it alive.
    const Ptr<GameObject> leaving = *it;
    fireEvent(EventObjectDespawned, new ObjectEventArgs(getGameObject(), p_Object, 0u));
    it = std::find_if(m_Spawned.begin(), m_Spawned.end(),
                      [&leaving](const Ptr<GameObject>& p_Spawned) { return p_Spawned.get() == leaving.get(); });
    if (it == m_Spawned.end())
      return true;
    if (Level* level = LevelManager::getInstance()->getMainLevel())
      level->removeObject(p_Object);
    // The caller may still be running on the object (an AI update despawning its own actor):
    // it stays alive with the point until the point itself goes.
    m_Despawned.push_back(*it);
    m_Spawned.erase(it);
    return true;
  }
  return false;
}
} // namespace Tessel::Core
