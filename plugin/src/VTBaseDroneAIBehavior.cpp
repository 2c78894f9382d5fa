// The drone base: descriptions, reflected properties, the per-drone data and its setters,
// and the behaviour's attachment to an actor (init, deinit).

#include "VTBaseDroneAIBehavior.h"

#include "VTDroneModuleItemData.h"
#include "VTPropertyLists.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreApexDestructibleComponent.h"
#include "TesselCoreAINavigation.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationAssert.h"
#include "TesselMath2.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::GenericBitMaskProperty;
using Tessel::Core::GenericEnumProperty;
using Tessel::Core::GenericProperty;
using Tessel::Core::GenericPropertyConstRef;
using Tessel::Core::GenericReadOnlyProperty;
using Tessel::Core::LevelManager;
using Tessel::Core::PropertyList;
using Tessel::Foundation::Name32;

// The current and the previous state property share this list. A state is stored as a number, so
// the order of the names matters and must stay in step with the DroneState values.
const char* const kDroneStateNames =
    "Idle:Attack:Strike:Interact:Interacting:PreparingCustomSkill:CustomSkill:SeekingOwner:SeekingEnemy:ReturnToBase:"
    "Route:Dead:Custom0:Custom1:Custom2:Custom3:Custom4:Custom5:Custom6:Custom7:Custom8:Custom9";

namespace DroneEvents
{
const Name32 EventDroneItemChanged(0xACFC9D0Au);
const Name32 EventDroneAttachedToPlayer(0xCE8C69A7u);
const Name32 EventDroneDetachedFromPlayer(0x077F7599u);
const Name32 EventDroneDestroyed(0x2F6984B0u);
const Name32 EventTargetChanged(0x0C2FF2ABu);
const Name32 EventBecameTarget(0x3522B0A9u);
const Name32 EventNoLongerTarget(0x15208898u);
const Name32 EventStatScaling(0x37AB7578u);
const Name32 HoverAnimationName(0x46F5C7B4u);
const Name32 MovementLoopSoundEvent(0x53FD93A3u);
const Name32 DestructibleShellChildName(0x24553372u);
} // namespace DroneEvents

namespace
{
// Used both by the description's defaults and by the behaviour's getTypeName, so the two sides
// report the same type. kDataTypeName does the same for the per-drone data.
const Name32 kBehaviorTypeName(0x2BF848C1u);
const Name32 kDataTypeName(0x6FEB574Bu);
const Name32 kPathJobName("droneAIBehaviorPathUpdate");
} // namespace

// The type ID is checked before the static_cast, so data of another behaviour comes back as null,
// just like a null argument. Callers such as init and deinit rely on that single null test.
BaseDroneAIBehaviorData* asDroneData(Tessel::Core::AIBehaviorData* p_Data)
{
  return p_Data != nullptr && p_Data->getTypeID() == DroneConst::kTypeID ? static_cast<BaseDroneAIBehaviorData*>(p_Data)
                                                                         : nullptr;
}

// ---------------------------------------------------------------------------------------
// Descriptions.

BaseDroneAIBehaviorDesc::BaseDroneAIBehaviorDesc()
{
  setDroneDefaults();
}

// Shared by the constructor and setToDefault so that a new description and a reset one hold the
// same values. The speed, interval, tracking and flag values also appear in
// BaseDroneAIBehavior::applyDroneSkillDefaults; change both together, or a drone built without a
// description will differ from one built with a default description.
void BaseDroneAIBehaviorDesc::setDroneDefaults()
{
  // The drone's cruising speed, its pauses between attacks and its attack range.
  FollowSpeed = 600.0f;
  StrikeIntervalMax = 5.0f;
  StrikeIntervalMin = 2.5f;
  TrackingDistance = 400.0f;
  BehaviorFlags = 0u;
  MaxDistanceFromBase = 1000000.0f;
  CombatDistance = 100.0f;
  DroneFollowDistance = 200.0f;
  ReservedName0 = Name32::Blank;
  ReservedName1 = Name32::Blank;
  OpenSideClearance = 50.0f;
  DroneFlags = 0u;
  setTypeName(kBehaviorTypeName);
}

void BaseDroneAIBehaviorDesc::setToDefault()
{
  // The base goes first because some of the fields set afterwards, such as the strike intervals,
  // are also handled by the skill-based base. In the other order its defaults could replace the
  // drone's.
  SkillBasedAIBehaviorDesc::setToDefault();
  setDroneDefaults();
}

// The calls pass no field names, so a field is known by its place in the sequence, after those of
// the base. Adding, removing or moving a line changes the layout for descriptions already stored.
// That is also why the two reserved names keep their place here.
void BaseDroneAIBehaviorDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  SkillBasedAIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(MaxDistanceFromBase);
  p_Serializer.serialize(CombatDistance);
  p_Serializer.serialize(DroneFollowDistance);
  p_Serializer.serialize(ReservedName0);
  p_Serializer.serialize(ReservedName1);
  p_Serializer.serialize(OpenSideClearance);
  p_Serializer.serialize(DroneFlags);
}

BaseDroneAIBehaviorDataDesc::BaseDroneAIBehaviorDataDesc()
{
  setDroneDefaults();
}

// Shared by the constructor and setToDefault, as in the behaviour's description. The hover height
// of 300 set here is what setBasePosition adds to the floor height when a description leaves it
// unchanged.
void BaseDroneAIBehaviorDataDesc::setDroneDefaults()
{
  Mode = 0u;
  MasterName = Name32::Blank;
  MasterSpawnPointName = Name32::Blank;
  HoverHeight = 300.0f;
  MaxDistanceFromBaseOverride = -1.0f;
  ReservedFlag = true;
  DroneItem = Name32::Blank;
  FirstStrikeDelayRange = glm::vec2(0.0f);
  setTypeName(kDataTypeName);
}

void BaseDroneAIBehaviorDataDesc::setToDefault()
{
  SkillBasedAIBehaviorDataDesc::setToDefault();
  setDroneDefaults();
}

// The same rule of fixed order holds here: base fields first, then these eight in sequence, with
// the reserved flag keeping its place between the leash override and the drone item.
void BaseDroneAIBehaviorDataDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  SkillBasedAIBehaviorDataDesc::serialize(p_Serializer);
  p_Serializer.serialize(Mode);
  p_Serializer.serialize(MasterName);
  p_Serializer.serialize(MasterSpawnPointName);
  p_Serializer.serialize(HoverHeight);
  p_Serializer.serialize(MaxDistanceFromBaseOverride);
  p_Serializer.serialize(ReservedFlag);
  p_Serializer.serialize(DroneItem);
  serializeVec2(p_Serializer, FirstStrikeDelayRange);
}

// ---------------------------------------------------------------------------------------
// Data.

BaseDroneAIBehaviorData::BaseDroneAIBehaviorData() : m_PathJob(kPathJobName)
{
  // The delegate captures this object, so the job must be withdrawn before the data is destroyed.
  // Its argument is the behaviour that init hands over with setArgument, which is what makes the
  // cast valid.
  m_PathJob.setDelegate([this](void* p_Behavior) { runPathJob(static_cast<BaseDroneAIBehavior*>(p_Behavior)); });
}

// Withdraws whatever could still reach this object, the pending game messages and the path job,
// before its members go. Event arguments still in the queue belong to the data and are deleted
// here; a null argument is harmless to delete.
BaseDroneAIBehaviorData::~BaseDroneAIBehaviorData()
{
  if (Tessel::Core::GameMessageManager* manager = Tessel::Core::GameMessageManager::getInstance())
    manager->removeMessagesByCreator(this);
  releasePathJob();
  for (QueuedEvent& queued : m_QueuedEvents)
    delete queued.args;
  m_QueuedEvents.clear();
}

Name32 BaseDroneAIBehaviorData::getTypeName() const
{
  return kDataTypeName;
}

// The property objects are function-local statics: they are built on the first call and shared by
// all drones, so they must hold no state of a single drone. The instance is supplied through the
// member functions they point to.
void BaseDroneAIBehaviorData::addPropertiesToList(PropertyList& p_List) const
{
  SkillBasedAIBehaviorData::addPropertiesToList(p_List);
  using D = BaseDroneAIBehaviorData;
  static GenericPropertyConstRef<D, glm::vec3> s_BasePosition(Name32(0x2164965Au), &D::setBasePosition,
                                                              &D::getBasePosition);
  static GenericPropertyConstRef<D, glm::quat> s_BaseOrientation(Name32(0xE8BA541Fu), &D::setBaseOrientation,
                                                                 &D::getBaseOrientation);
  static GenericProperty<D, bool> s_HasBase(Name32(0x9091BDA7u), &D::setHasBase, &D::getHasBase);
  // Writing the state through this property ends in changeState and not in a plain assignment, so
  // an edit from outside goes through the same transition as one made by the code.
  static GenericEnumProperty<D> s_State(Name32(0xFFA17D78u), kDroneStateNames, &D::setStateProperty,
                                        &D::getStateProperty);
  static GenericEnumProperty<D> s_PreviousState(Name32(0x01AF56DBu), kDroneStateNames, &D::setPreviousStateProperty,
                                                &D::getPreviousStateProperty);
  // The position in the list is the stored number: Aggressive is 0 and Obedient is 1, which agrees
  // with the test in initFromDescription.
  static GenericEnumProperty<D> s_Mode(Name32(0xAA19016Au), "Aggressive:Obedient", &D::setModeProperty,
                                       &D::getModeProperty);
  static GenericPropertyConstRef<D, Name32> s_MasterName(Name32(0xCD2C1CD3u), &D::setMasterNameProperty,
                                                         &D::getMasterName);
  static GenericPropertyConstRef<D, Name32> s_SpawnPoint(Name32(0x392B4328u), &D::setMasterSpawnPointName,
                                                         &D::getMasterSpawnPointName);
  static GenericProperty<D, bool> s_PlayAnimations(Name32(0x06E3CAC3u), &D::setPlayMovementAnimations,
                                                   &D::getPlayMovementAnimations);
  static GenericProperty<D, float> s_HoverHeight(Name32(0x3740E7A3u), &D::setHoverHeight, &D::getHoverHeight);
  static GenericProperty<D, float> s_LeashOverride(Name32(0x77225F9Au), &D::setMaxDistanceFromBaseOverride,
                                                   &D::getMaxDistanceFromBaseOverride);
  // This property and the next are read-only because their values are worked out from the running
  // state; there is nothing to store.
  static GenericReadOnlyProperty<D, float> s_DistanceToTarget(Name32(0xAB79AFF8u), &D::getDistanceToTargetProperty);
  static GenericReadOnlyProperty<D, float> s_StrikeTimeLeft(Name32(0x22C72FB5u), &D::getStrikeTimeLeft);
  static GenericProperty<D, Name32> s_InteractionTarget(Name32(0xBC385152u), &D::setInteractionTargetNameProperty,
                                                        &D::getInteractionTargetName);
  static GenericPropertyConstRef<D, Name32> s_DroneItem(Name32(0xB19BA0EBu), &D::setDroneItemProperty,
                                                        &D::getDroneItemName);
  static GenericPropertyConstRef<D, glm::vec2> s_FirstStrikeDelay(Name32(0xE0DA2E7Bu), &D::setFirstStrikeDelayRange,
                                                                  &D::getFirstStrikeDelayRange);
  pushProperty(p_List, s_BasePosition);
  pushProperty(p_List, s_BaseOrientation);
  pushProperty(p_List, s_HasBase);
  pushProperty(p_List, s_State);
  pushProperty(p_List, s_PreviousState);
  pushProperty(p_List, s_Mode);
  pushProperty(p_List, s_MasterName);
  pushProperty(p_List, s_SpawnPoint);
  pushProperty(p_List, s_PlayAnimations);
  pushProperty(p_List, s_HoverHeight);
  pushProperty(p_List, s_LeashOverride);
  pushProperty(p_List, s_DistanceToTarget);
  pushProperty(p_List, s_StrikeTimeLeft);
  pushProperty(p_List, s_InteractionTarget);
  pushProperty(p_List, s_DroneItem);
  pushProperty(p_List, s_FirstStrikeDelay);
}

// Starts from a reset so that values of an earlier use do not linger. A description of another
// type is not an error: the data stays in its reset state and the result is still true.
bool BaseDroneAIBehaviorData::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  reset();
  const auto* desc = dynamic_cast<const BaseDroneAIBehaviorDataDesc*>(&p_Desc);
  if (desc == nullptr)
    return true;
  // Any stored value other than 1 becomes Aggressive, so an out-of-range number cannot produce an
  // undefined mode.
  m_Mode = desc->Mode == 1u ? Mode::Obedient : Mode::Aggressive;
  // Goes through the setter so that the name is resolved to an object and checked; the setter's
  // own preconditions apply.
  setMasterName(desc->MasterName);
  m_MasterSpawnPointName = desc->MasterSpawnPointName;
  m_HoverHeight = desc->HoverHeight;
  m_MaxDistanceFromBaseOverride = desc->MaxDistanceFromBaseOverride;
  setDroneItem(desc->DroneItem);
  m_FirstStrikeDelayRange = desc->FirstStrikeDelayRange;
  return true;
}

// Writes back the counterparts of the fields that initFromDescription reads. A description of
// another type is left untouched and still gives true.
bool BaseDroneAIBehaviorData::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  auto* desc = dynamic_cast<BaseDroneAIBehaviorDataDesc*>(&p_Desc);
  if (desc == nullptr)
    return true;
  desc->Mode = static_cast<uint8_t>(m_Mode);
  desc->MasterName = m_MasterName;
  desc->MasterSpawnPointName = m_MasterSpawnPointName;
  desc->HoverHeight = m_HoverHeight;
  desc->MaxDistanceFromBaseOverride = m_MaxDistanceFromBaseOverride;
  desc->DroneItem = m_DroneItemName;
  desc->FirstStrikeDelayRange = m_FirstStrikeDelayRange;
  return true;
}

Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> BaseDroneAIBehaviorData::createDescriptionObject() const
{
  return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new BaseDroneAIBehaviorDataDesc());
}

// Writes the states directly and not through changeState, so no transition runs while the data is
// being cleared. The drone's mode, master and item are not among the fields cleared here.
void BaseDroneAIBehaviorData::reset()
{
  SkillBasedAIBehaviorData::reset();
  m_MasterSpawnPointName = Name32::Blank;
  m_CurrentState = static_cast<uint8_t>(DroneState::Idle);
  m_PreviousState = static_cast<uint8_t>(DroneState::Idle);
  m_HasBase = false;
  m_BasePosition = glm::vec3(0.0f);
  // glm's constructor takes w first, so this is the identity rotation.
  m_BaseOrientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Gives false for null or for data that fails the type test, before anything is copied. Data that
// passes but is not drone data has its base part copied and still gives true.
bool BaseDroneAIBehaviorData::copyFrom(const Tessel::Core::AIBehaviorData* p_Other)
{
  if (p_Other == nullptr || !p_Other->isType(3u))
    return false;
  SkillBasedAIBehaviorData::copyFrom(p_Other);
  const auto* other = dynamic_cast<const BaseDroneAIBehaviorData*>(p_Other);
  if (other == nullptr)
    return true;
  m_BasePosition = other->m_BasePosition;
  m_BaseOrientation = other->m_BaseOrientation;
  m_HasBase = other->m_HasBase;
  m_DroneItemName = other->m_DroneItemName;
  m_FirstStrikeDelayRange = other->m_FirstStrikeDelayRange;
  m_PendingFirstStrikeDelay = other->m_PendingFirstStrikeDelay;
  // The states are copied as plain values, so the receiving drone takes over the state without
  // running the transition into it.
  m_CurrentState = other->m_CurrentState;
  m_PreviousState = other->m_PreviousState;
  m_CharacterController = other->m_CharacterController;
  m_Perception = other->m_Perception;
  m_Mode = other->m_Mode;
  m_MasterName = other->m_MasterName;
  m_MasterSpawnPointName = other->m_MasterSpawnPointName;
  m_Master = other->m_Master;
  return true;
}

bool BaseDroneAIBehaviorData::onSkillInstanceStarted(Tessel::Core::SkillInstance* p_Instance)
{
  // The movement loop falls silent while a skill plays; it starts again with the movement.
  Tessel::Core::SoundEventInstance::stop(m_SoundEventInstance);
  // The cleared handle records that no loop is playing, so a later stop, as in deinit, does not
  // refer to the old sound.
  m_SoundEventInstance = Tessel::Foundation::Ref::Invalid;
  return false;
}

bool BaseDroneAIBehaviorData::onSkillInstanceActivated(Tessel::Core::SkillInstance* p_Instance)
{
  const bool result = SkillBasedAIBehaviorData::onSkillInstanceActivated(p_Instance);
  // Recorded only for drones that strike at all; init turns strikes off when the longest interval
  // is practically zero.
  if (m_StrikesEnabled)
    m_SkillActivatedSinceStrike = true;
  return result;
}

// Looks the component up through m_Self on each call, so it gives null until init has set the
// owner.
AIComponent* BaseDroneAIBehaviorData::getAIComponent() const
{
  return m_Self != nullptr ? m_Self->findComponent<AIComponent>() : nullptr;
}

// Compares the type ID before the cast, because the actor's component may be running a different
// behaviour. Callers treat null as a reason to leave the state alone.
BaseDroneAIBehavior* BaseDroneAIBehaviorData::getDroneBehavior() const
{
  AIComponent* component = getAIComponent();
  if (component == nullptr)
    return nullptr;
  Tessel::Core::AIBehavior* behavior = component->getAIBehavior();
  return behavior != nullptr && behavior->getTypeID() == DroneConst::kTypeID ? static_cast<BaseDroneAIBehavior*>(behavior)
                                                                             : nullptr;
}

void BaseDroneAIBehaviorData::setStateProperty(uint8_t p_State)
{
  if (BaseDroneAIBehavior* behavior = getDroneBehavior())
    behavior->changeState(this, p_State, getAIComponent());
}

// Outside the Strike state the answer is 0. Within it, a strike of 3 s that has run for 1 s gives
// 2.
float BaseDroneAIBehaviorData::getStrikeTimeLeft() const
{
  return getState() == DroneState::Strike ? m_StrikeDuration - m_StrikeElapsed : 0.0f;
}

// Stores the point first, so each early return leaves it as given. If a static floor lies less
// than 20 units below it, the height becomes floor plus hover height. With y 100, floor 90 and
// hover height 300, the ray starts at 150, hits after 60 and the base ends at 390. With the floor
// at 60 the hit comes after 90 and y stays 100. The hover height must be set beforehand, since its
// current value is used.
void BaseDroneAIBehaviorData::setBasePosition(const glm::vec3& p_Position)
{
  m_BasePosition = p_Position;
  // The base sits at hover height above a floor close below the stored point.
  Tessel::Core::Level* level = LevelManager::getInstance()->getMainLevel();
  Tessel::Core::PhysicsScene* scene = level != nullptr ? level->getPxScene(0u) : nullptr;
  if (scene == nullptr)
    return;
  Tessel::Core::RaycastHit hit;
  constexpr float kScale = Tessel::Core::PhysicsScene::kPhysicsUnitsPerWorldUnit;
  // The ray starts 50 units above the point, so a point lying on the floor or slightly inside it
  // still finds that floor. Physics works in its own units, hence the scaling here and the
  // division of the hit distance below.
  const glm::vec3 origin = (p_Position + glm::vec3(0.0f, 50.0f, 0.0f)) * kScale;
  bool found = false;
  {
    // The inner block limits the physics lock to the query itself; the arithmetic below needs no
    // lock.
    Tessel::Core::PhysicsAutoLock lock(0u, false);
    found = scene->raycastStatic(origin, glm::vec3(0.0f, -1.0f, 0.0f), 400.0f * kScale, &hit);
  }
  if (!found)
    return;
  const float distance = hit.distance / kScale;
  if (distance < 70.0f)
    m_BasePosition.y = (p_Position.y + 50.0f - distance) + m_HoverHeight;
}

// Sets object and name together without queuing attach or detach events and without testing
// whether the master is alive. setMasterName does both.
void BaseDroneAIBehaviorData::setMasterObject(GameObject* p_Master)
{
  m_Master = p_Master;
  m_MasterName = p_Master != nullptr ? p_Master->getName() : Name32::Blank;
}

// Resolves the name in the main level and follows a change of master with events. Without a main
// level or a live actor controller nothing changes, not even the stored name. A name that finds no
// object, or a dead actor, leaves the drone without a master and with a blank name, so the same
// name can be tried again later.
void BaseDroneAIBehaviorData::setMasterName(Name32 p_Name)
{
  if (p_Name == m_MasterName)
    return;
  Tessel::Core::Level* level = LevelManager::getInstance()->getMainLevel();
  ActorControllerComponent* controller = actorController.getLive();
  if (level == nullptr || controller == nullptr || controller->getGameObject() == nullptr)
    return;
  GameObject* self = controller->getGameObject();
  // Has to be tested before m_Master is overwritten, since it concerns the old master. The events
  // are queued and go out with flushQueuedEvents, not in the middle of this change.
  if (m_Master != nullptr && m_Master->_isPlayer())
    queueEvent(DroneEvents::EventDroneDetachedFromPlayer, new Tessel::Core::ObjectEventArgs(self, nullptr, 0u));
  m_MasterName = p_Name;
  m_Master = nullptr;
  m_MasterCreatorName = Name32::Blank;
  if (!p_Name.valid())
    return;
  GameObject* master = level->getByName(p_Name);
  ActorControllerComponent* masterController = master != nullptr ? master->findComponent<ActorControllerComponent>() : nullptr;
  // A master without an actor controller is accepted, as there is no actor state that could mark
  // it dead.
  const bool accepted =
      master != nullptr && (masterController == nullptr || masterController->getActorState() != DroneConst::kDeadActorState);
  if (!accepted)
  {
    m_MasterName = Name32::Blank;
    return;
  }
  m_Master = master;
  m_MasterCreatorName = master->getCreator() != nullptr ? master->getCreator()->getName() : Name32::Blank;
  if (master->_isPlayer())
    queueEvent(DroneEvents::EventDroneAttachedToPlayer, new Tessel::Core::ObjectEventArgs(self, nullptr, 0u));
}

// Resolves the item name to its drone module data, puts the module's skill weapon into gear slot 0
// and queues a change event. The event is queued even when the name resolves to nothing, so a
// listener must cope with an item that has no module data.
void BaseDroneAIBehaviorData::setDroneItem(Name32 p_Name)
{
  // The same name alone is not enough to skip the work: if the type data was never found or has
  // since gone, the lookup is tried again.
  if (p_Name == m_DroneItemName && m_DroneItemType.getLive() != nullptr)
    return;
  m_DroneItemName = p_Name;
  m_DroneItemType = Tessel::Core::WeakPtr<Tessel::Core::ItemTypeAdditionalData>();
  if (p_Name.valid())
  {
    Tessel::Core::ItemType* type = Tessel::Core::ItemTypeManager::getInstance()->getByName(p_Name);
    Tessel::Core::WeakPtr<Tessel::Core::ItemTypeAdditionalData> data =
        type != nullptr ? type->getAdditionalData() : Tessel::Core::WeakPtr<Tessel::Core::ItemTypeAdditionalData>();
    // Data of another kind is not stored. The static_cast below depends on this test, as it does
    // no checking of its own.
    if (data.getLive() != nullptr && data.getLive()->getTypeName() == ItemDataDroneModule::getStaticTypeName())
      m_DroneItemType = data;
  }
  auto* module = static_cast<ItemDataDroneModule*>(m_DroneItemType.getLive());
  Tessel::Core::CombatGearComponent* gear =
      m_Self != nullptr ? m_Self->findComponent<Tessel::Core::CombatGearComponent>() : nullptr;
  if (gear != nullptr && module != nullptr)
    gear->setCombatGearSlotItemType(
        0u, Tessel::Core::ItemTypeManager::getInstance()->getByName(module->getDesc().DroneSkillWeaponType));
  queueEvent(DroneEvents::EventDroneItemChanged, nullptr);
}

// The target is stored before the state changes, so the transition into Interact already finds it.
// A drone that is already in Interact just gets the new target without a second transition.
// Passing null clears the target and leaves the state as it is.
void BaseDroneAIBehaviorData::setInteractionTarget(GameObject* p_Object)
{
  if (p_Object == nullptr)
  {
    m_InteractionTarget = Tessel::Core::WeakPtr<Tessel::Core::InteractionComponent>();
    return;
  }
  m_InteractionTarget = p_Object->getComponent<Tessel::Core::InteractionComponent>();
  if (getState() != DroneState::Interact)
  {
    if (BaseDroneAIBehavior* behavior = getDroneBehavior())
      behavior->changeState(this, static_cast<uint8_t>(DroneState::Interact), getAIComponent());
  }
}

// A blank name clears the target. If the level lookup yields null, that null is passed on and
// clears it too, while without a main level the old target stays.
void BaseDroneAIBehaviorData::setInteractionTargetByName(Name32 p_Name)
{
  if (!p_Name.valid())
  {
    m_InteractionTarget = Tessel::Core::WeakPtr<Tessel::Core::InteractionComponent>();
    return;
  }
  if (Tessel::Core::Level* level = LevelManager::getInstance()->getMainLevel())
    setInteractionTarget(level->getByName(p_Name));
}

// The target is held weakly, so an object that has gone reads as null here, and as a blank name in
// getInteractionTargetName.
GameObject* BaseDroneAIBehaviorData::getInteractionTargetObject() const
{
  Tessel::Core::InteractionComponent* interaction = m_InteractionTarget.getLive();
  return interaction != nullptr ? interaction->getGameObject() : nullptr;
}

Name32 BaseDroneAIBehaviorData::getInteractionTargetName() const
{
  GameObject* object = getInteractionTargetObject();
  return object != nullptr ? object->getName() : Name32::Blank;
}

// Makes the marker fully transparent but keeps the shape and its ID, so it can be shown again
// without being created anew.
void BaseDroneAIBehaviorData::hideMarker()
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  if (Tessel::UI3D::Shape* marker = shapes != nullptr ? shapes->getObjectByID(m_MarkerShape) : nullptr)
    marker->setAlphaValue(0.0f);
}

// Takes over the arguments: until the event is flushed they belong to the queue, and the
// destructor deletes those never sent. The caller must not delete them or queue the same object
// twice.
void BaseDroneAIBehaviorData::queueEvent(Name32 p_Event, Tessel::Core::EventArgs* p_Args)
{
  m_QueuedEvents.push_back(QueuedEvent{p_Event, p_Args});
}

void BaseDroneAIBehaviorData::flushQueuedEvents()
{
  std::vector<QueuedEvent> events;
  // The queue is emptied before the first event fires. A handler may call setters that queue new
  // events; these land in the empty member list and wait for the next flush, and the loop here is
  // not disturbed by a growing vector.
  events.swap(m_QueuedEvents);
  for (QueuedEvent& queued : events)
    fireEvent(queued.name, queued.args);
}

// ---------------------------------------------------------------------------------------
// Behaviour.

BaseDroneAIBehavior::BaseDroneAIBehavior(const Tessel::Core::ObjectDesc* p_Desc) : SkillBasedAIBehavior(p_Desc)
{
  // Runs after the base constructor and so replaces what that one took from the description. The
  // description is therefore read again below, and its values win over these defaults.
  applyDroneSkillDefaults();
  if (p_Desc != nullptr)
    initFromDescription(*p_Desc);
}

BaseDroneAIBehavior::~BaseDroneAIBehavior() = default;

void BaseDroneAIBehavior::applyDroneSkillDefaults()
{
  m_FollowSpeedFactor = 600.0f;
  StrikeIntervalMax = 5.0f;
  StrikeIntervalMin = 2.5f;
  TrackingDistance = 400.0f;
  BehaviorFlags = 0u;
}

Name32 BaseDroneAIBehavior::getTypeName() const
{
  return kBehaviorTypeName;
}

// Takes over just the drone's own settings; the inherited ones, such as speed and strike
// intervals, are left to the base's initFromDescription.
void BaseDroneAIBehavior::copyFromDesc(const BaseDroneAIBehaviorDesc& p_Desc)
{
  m_MaxDistanceFromBase = p_Desc.MaxDistanceFromBase;
  m_CombatDistance = p_Desc.CombatDistance;
  m_FollowDistance = p_Desc.DroneFollowDistance;
  m_OpenSideClearance = p_Desc.OpenSideClearance;
  m_DroneFlags = p_Desc.DroneFlags;
}

// A description of another type still supplies the base settings and the name, and the drone's own
// values stay as they were. The result is true in both cases.
bool BaseDroneAIBehavior::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  SkillBasedAIBehavior::initFromDescription(p_Desc);
  setName(p_Desc.getName());
  if (const auto* desc = dynamic_cast<const BaseDroneAIBehaviorDesc*>(&p_Desc))
    copyFromDesc(*desc);
  return true;
}

// The counterpart of initFromDescription: a setting added to one must be added to the other and to
// copyFromDesc, or it will be lost when the behaviour is saved and loaded.
bool BaseDroneAIBehavior::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  SkillBasedAIBehavior::saveToDescription(p_Desc);
  p_Desc.setName(getName());
  if (auto* desc = dynamic_cast<BaseDroneAIBehaviorDesc*>(&p_Desc))
  {
    desc->MaxDistanceFromBase = m_MaxDistanceFromBase;
    desc->CombatDistance = m_CombatDistance;
    desc->DroneFollowDistance = m_FollowDistance;
    desc->OpenSideClearance = m_OpenSideClearance;
    desc->DroneFlags = m_DroneFlags;
  }
  return true;
}

void BaseDroneAIBehavior::addPropertiesToList(PropertyList& p_List) const
{
  SkillBasedAIBehavior::addPropertiesToList(p_List);
  using B = BaseDroneAIBehavior;
  static GenericProperty<B, float> s_MaxDistance(Name32(0x0083DBEEu), &B::setMaxDistanceFromBase,
                                                 &B::getMaxDistanceFromBase);
  static GenericProperty<B, float> s_CombatDistance(Name32(0x7D7DE1F3u), &B::setCombatDistance, &B::getCombatDistance);
  static GenericProperty<B, float> s_FollowDistance(Name32(0xB8F4A5B1u), &B::setDroneFollowDistance,
                                                    &B::getDroneFollowDistance);
  static GenericProperty<B, float> s_OpenSide(Name32(0x819727DCu), &B::setOpenSideClearance, &B::getOpenSideClearance);
  static GenericBitMaskProperty<B, unsigned char> s_Flags(Name32(0xE2F79635u), "None:MovementLoopSound",
                                                          &B::setDroneFlags, &B::getDroneFlags);
  pushProperty(p_List, s_MaxDistance);
  pushProperty(p_List, s_CombatDistance);
  pushProperty(p_List, s_FollowDistance);
  pushProperty(p_List, s_OpenSide);
  pushProperty(p_List, s_Flags);
}

// The new data has no owner and no components yet; init must bind it to an actor before the drone
// can use it.
Tessel::Core::AIBehaviorData* BaseDroneAIBehavior::createAIBehaviorData(AIComponent* p_Component) const
{
  return new BaseDroneAIBehaviorData();
}

Name32 BaseDroneAIBehavior::getAIBehaviorDataTypeName() const
{
  return kDataTypeName;
}

Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> BaseDroneAIBehavior::createAIBehaviorDataDesc() const
{
  return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new BaseDroneAIBehaviorDataDesc());
}

// Adds to the base's events the two that a drone also wants to receive: reaching its target
// position and stat scaling.
void BaseDroneAIBehavior::getEventList(Tessel::Core::AIEventList& p_List) const
{
  SkillBasedAIBehavior::getEventList(p_List);
  p_List.add(ActorControllerComponent::EventTargetPositionReached);
  p_List.add(DroneEvents::EventStatScaling);
}

// Binds the data to the actor, checks the required components, then puts speed, strikes, target,
// route and paths into their starting state. The base's init runs last and so sees data that is
// already filled in.
bool BaseDroneAIBehavior::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  BaseDroneAIBehaviorData* data = asDroneData(p_Data);
  if (data == nullptr || p_Component == nullptr)
  {
    TESSEL_FATAL_ASSERT(false, "p_Data == NULL!");
    return false;
  }
  GameObject* self = p_Component->getGameObject();
  data->m_Self = self;
  data->m_LastPosition = self->getWorldPosition();
  Tessel::Core::WeakPtr<ActorControllerComponent> controller = self->getComponent<ActorControllerComponent>();
  if (data->actorController.getLive() != controller.getLive())
    data->actorController = controller;
  data->m_CharacterController = self->getComponent<Tessel::Core::CharacterControllerComponent>();
  data->ownStats = self->getComponent<Tessel::Core::CharacterStatsComponent>();
  data->m_Perception = self->getComponent<Tessel::Core::PerceptionComponent>();
  data->m_SkeletalAnimation = self->getComponent<Tessel::Core::SkeletalAnimationComponent>();
  // The skeletal animation is looked up above but not required here. The test comes before the
  // actor is touched, so a failed init leaves no skill listener, actor flag or gravity change
  // behind.
  if (data->actorController.getLive() == nullptr || data->m_CharacterController.getLive() == nullptr ||
      data->ownStats.getLive() == nullptr || data->m_Perception.getLive() == nullptr)
  {
    TESSEL_FATAL_ASSERT(false,
                        "The Drone AI Behavior needs the ActorController, CharacterController, CharacterStats and "
                        "Perception components");
    return false;
  }
  ActorControllerComponent* actor = data->actorController.getLive();
  actor->addActorFlags(0x1u);
  // From here on the actor reports its skills to the data, which is how onSkillInstanceStarted and
  // onSkillInstanceActivated are reached. deinit has to undo this before the data goes away.
  actor->setSkillListener(data);
  // The drone hovers, so gravity must not pull its controller down.
  data->m_CharacterController.getLive()->setAffectedByGravity(false);

  data->m_Speed = 0.0f;
  data->m_DirectionVelocity = glm::vec3(0.0f);
  data->m_StrikesEnabled = StrikeIntervalMax > 1e-6f;
  data->m_SkillActivatedSinceStrike = false;
  // Starts beyond the longest interval: with a maximum of 5 the counter begins at 6.
  data->m_StrikeElapsed = StrikeIntervalMax + 1.0f;

  data->setTarget(nullptr, true);
  data->m_Route = nullptr;
  data->m_RouteActive = false;
  data->m_RouteWaypointIndex = 0u;
  data->m_RouteStep = 0;
  data->m_TargetCandidates.clear();
  {
    // The job is idle here: a fresh data, or one whose job deinit withdrew.
    Tessel::Foundation::ScopedCriticalSection lock(data->m_PathLock);
    // The counter and the three paths are cleared under the same lock, so they change together for
    // any other holder of m_PathLock.
    data->m_PathJobRuns = 0u;
    data->m_BasePath.clear();
    data->m_MasterPath.clear();
    data->m_TargetPath.clear();
  }
  // The delegate casts this pointer back to BaseDroneAIBehavior, so it must be set before the job
  // is started, and the behaviour must outlive the job.
  data->m_PathJob.setArgument(this);

  playMovementAnimation(data, DroneEvents::HoverAnimationName, 0u);
  // The shell stays whole and loaded with the drone until its death breaks it apart.
  if (GameObject* shell = self->getChildByName(DroneEvents::DestructibleShellChildName))
  {
    if (auto* destructible = shell->findComponent<Tessel::Core::ApexDestructibleComponent>())
    {
      destructible->setApexDestructibleCollisionGroup(31u);
      destructible->setApexDestructibleFlags(2u);
      destructible->setApexDestructibleCollisionMask(0u);
      destructible->setApexDestructibleActive(true);
      destructible->setApexDestructibleDisableStreaming(true);
      destructible->setApexDestructibleDisableDespawning(true);
    }
  }
  // Taking the actor's present state as the last one keeps the first comparison from reporting a
  // change that never happened.
  data->m_LastActorState = actor->getActorState();
  return SkillBasedAIBehavior::init(p_Component, p_Data);
}

// Undoes the ties that init and the running drone made, and resets the data at the end because the
// steps before it still need its handles and pointers. Data of another type gives false and is
// left alone.
bool BaseDroneAIBehavior::deinit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget)
{
  BaseDroneAIBehaviorData* data = asDroneData(p_Data);
  if (data == nullptr)
    return false;
  // The job must not run on the data that is reset below.
  data->releasePathJob();
  if (ActorControllerComponent* actor = data->actorController.getLive())
  {
    // Another listener may have taken the place since init; that one must stay.
    if (actor->getSkillListener() == data)
      actor->setSkillListener(nullptr);
    if (data->m_GroupController != nullptr && data->m_Self != nullptr)
      data->m_GroupController->unregister(data->m_Self, data);
  }
  data->unregisterDestructionGameMessage(p_Component);
  Tessel::Core::SoundEventInstance::stop(data->m_SoundEventInstance);
  data->m_SoundEventInstance = Tessel::Foundation::Ref::Invalid;
  data->reset();
  return true;
}

// Starts a skill on the drone's actor and returns its instance, or null if there is no live
// controller or the activation gave none. The target is passed to the actor first, so it is
// already known when the skill starts.
Tessel::Core::SkillInstance* BaseDroneAIBehavior::activateSkillByName(AIComponent* p_Component,
                                                                      BaseDroneAIBehaviorData* p_Data, Name32 p_Skill,
                                                                      bool p_Interrupt, uint32_t p_Variant)
{
  ActorControllerComponent* actor = p_Data->actorController.getLive();
  if (actor == nullptr)
    return nullptr;
  if (GameObject* target = p_Data->getTargetGameObject())
    actor->setClosestTarget(target);
  Tessel::Core::SkillInstance* instance =
      actor->activateSkill(p_Skill, p_Interrupt, Name32::Blank, p_Variant, Name32::Blank, 1.0f, 1.0f, nullptr);
  if (instance != nullptr && p_Data->m_Self != nullptr)
  {
    // Notes the floor height below the drone at the moment the skill starts. A failed activation
    // leaves the earlier value in place.
    if (auto* node = p_Data->m_Self->findComponent<Tessel::Core::NodeComponent>())
      p_Data->m_SkillStartFloorHeight = node->getWorldPositionOnFloor().y;
  }
  return instance;
}

Tessel::Core::SkillInstance* BaseDroneAIBehavior::activateSkill(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                                                Tessel::Core::Skill* p_Skill, bool p_Interrupt,
                                                                uint32_t p_Variant)
{
  return p_Skill != nullptr ? activateSkillByName(p_Component, p_Data, p_Skill->getName(), p_Interrupt, p_Variant) : nullptr;
}

// Tests in turn the cooldown, which is looked up by the drone's object name and the skill's name,
// and then the direction to the target. A skill without an aim cone needs no target and is usable
// as soon as its cooldown is over.
bool BaseDroneAIBehavior::isSkillEntryUsable(SkillBasedAIBehaviorData* p_Data, Tessel::Core::Skill* p_Skill)
{
  auto* data = static_cast<BaseDroneAIBehaviorData*>(p_Data);
  if (p_Skill == nullptr || data == nullptr)
    return false;
  GameObject* self = data->m_Self;
  if (self != nullptr && Tessel::Core::SkillManager::getInstance()->isOnCooldown(self->getName(), p_Skill->getName(), 0u))
    return false;
  if (p_Skill->m_AimConeAngle <= 0.0f)
    return true;
  GameObject* target = data->getTargetGameObject();
  if (self == nullptr || target == nullptr)
    return false;
  // Turns the drone's facing by the skill's offset about the vertical axis, in radians. For an
  // unrotated drone looking along +Z, an offset of half pi gives an aim along -X.
  const glm::quat turned =
      glm::angleAxis(-p_Skill->m_AimOffsetAngle, glm::vec3(0.0f, 1.0f, 0.0f)) * self->getWorldOrientation();
  const glm::vec3 forward = turned * glm::vec3(0.0f, 0.0f, 1.0f);
  glm::vec3 toTarget = target->getWorldPosition() - self->getWorldPosition();
  toTarget.y = 0.0f;
  const float length = glm::length(toTarget);
  // A target directly above or below has no horizontal direction, so it counts as aimed at; going
  // on would divide by zero.
  if (length < 1e-8f)
    return true;
  // Rounding can push the dot product just past 1, where acos gives NaN and the comparison below
  // would fail for a target straight ahead. The cone angle is measured to either side: 0.5 accepts
  // targets up to 0.5 radians left or right.
  const float angle = std::acos(glm::clamp(glm::dot(forward, toTarget / length), -1.0f, 1.0f));
  return p_Skill->m_AimConeAngle >= angle;
}

// Measures the distance on the ground plane and ignores height, since a drone flies above its
// target. An offset of (300, 900, 200) counts as about 361, which is inside a tracking distance of
// 400. A target without stats is treated as alive.
bool BaseDroneAIBehavior::isTargetInAttackRange(BaseDroneAIBehaviorData* p_Data)
{
  GameObject* target = p_Data->getTargetGameObject();
  Tessel::Core::CharacterStatsComponent* stats = p_Data->targetStats.getLive();
  if (target == nullptr || p_Data->m_Self == nullptr || (stats != nullptr && stats->getHealth() <= 0.0f))
    return false;
  const glm::vec3 offset = target->getWorldPosition() - p_Data->m_Self->getWorldPosition();
  return std::sqrt(offset.x * offset.x + offset.z * offset.z) < TrackingDistance;
}

void BaseDroneAIBehavior::onAssignLevel(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, uint32_t p_Level)
{
  applyCharacterLevel(p_Data->ownStats.getLive(), p_Level);
}
} // namespace Vantrel
