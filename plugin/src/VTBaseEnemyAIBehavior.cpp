// The enemy's descriptions, its per-actor data and the behaviour's reflected settings and
// parameter accessors.

#include "VTBaseEnemyAIBehavior.h"

#include "TesselCoreNodeComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreTimer.h"
#include "VTPropertyLists.h"

#include <cmath>
#include <cstring>

namespace Vantrel
{
using Tessel::Core::GenericBitMaskProperty;
using Tessel::Core::GenericEnumProperty;
using Tessel::Core::GenericProperty;
using Tessel::Core::GenericPropertyConstRef;
using Tessel::Core::Property;
using Tessel::Core::PropertyList;
using Tessel::Foundation::Name32;

// Both state properties of the per-actor data read this list, so a label added in the middle
// shifts the ones after it for both. Counted from zero, Idle is 0, Dead is 3, Transition is 10 and
// Custom0 is 11. The literals are joined as they stand, so the colon that ends a piece has to stay
// or two labels would run together.
const char* const kEnemyStateNames = "Idle:Attack:ReturnToBase:Dead:Route:Relaxed:TargetUnreachable:ReturnToValidNavmesh:"
                                     "WaitingForLine:UsingLine:Transition:Custom0:Custom1:Custom2:Custom3:Custom4:"
                                     "Custom5:Custom6:Custom7:Custom8:Custom9";
// Labels for the allowed-actions bit mask property. Order matters here as well, and the colon
// closing the first literal keeps InformOthers and PlungeAttack apart.
const char* const kEnemyActionNames = "None:Attack:ReturnToBase:Counter:Block:Roaming:Potions:InformOthers:PlungeAttack:"
                                      "NotBackstabable:NotJoiningAIGroups:BlockDuringSkills:CanSeeCurrentEnemy";

namespace
{
// The description stamps itself with this identifier and the behaviour reports it from
// getTypeName, so the two agree through one constant.
const Name32 kEnemyBehaviorTypeName(0xAC42C191u);
// Shared by the data description, the data's own getTypeName and the behaviour's
// getAIBehaviorDataTypeName. A class that changes one of these has to keep the other two in step.
const Name32 kEnemyDataTypeName(0x62CB001Bu);
} // namespace

// Gives null both for null input and for data of another class, so callers test the result once.
BaseEnemyAIBehaviorData* asEnemyData(Tessel::Core::AIBehaviorData* p_Data)
{
  // By class, not by type identifier: the general's data is enemy data that reports the
  // boss's identifier.
  if (p_Data == nullptr)
    return nullptr;
  // The type code allows a static_cast without a runtime type lookup. That holds as long as
  // whatever answers true to code 3 derives from BaseEnemyAIBehaviorData; copyFrom leans on the
  // same rule.
  if (p_Data->isType(3u))
    return static_cast<BaseEnemyAIBehaviorData*>(p_Data);
  // Data that does not answer to the code is still accepted if its class derives from the enemy
  // data; otherwise the cast yields null.
  return dynamic_cast<BaseEnemyAIBehaviorData*>(p_Data);
}

// ---------------------------------------------------------------------------------------
// Descriptions.

BaseEnemyAIBehaviorDesc::BaseEnemyAIBehaviorDesc()
{
  // The base part is already constructed here, so just this class's fields are filled in.
  // setToDefault is the one that puts the inherited fields back too.
  setOwnDefaults();
}

// Used by the constructor and by setToDefault, so a new description and a reset one hold the same
// values. A new field needs its default here, a line in serialize, and a line in both copyFromDesc
// and copyToDesc.
void BaseEnemyAIBehaviorDesc::setOwnDefaults()
{
  setTypeName(kEnemyBehaviorTypeName);
  MinStrikeDistance = 200.0f;
  MaxSpawnPointDistance = 1000.0f;
  ReturnToBaseTimeout = 0.0f;
  MaxStrikeDistance = 0.0f;
  RoamingSpeed = 500.0f;
  ExtraParameterA = 0.0f;
  ExtraParameterB = 0.0f;
  OffscreenCheckDistance = -1;
  MaxStrikeAngle = 80.0f;
  TurnThreshold = 30.0f;
  MinMaxRoamingTime = glm::vec2(5.0f, 8.0f);
  MinMaxRoamingDistance = glm::vec2(400.0f, 700.0f);
  // The behaviour does not take this value as it is: copyFromDesc passes it through
  // clampReachabilityInterval first.
  ReachabilityCheckInterval = -1.0f;
  UnreachableStateTimeout = 3.0f;
  TurnMoveThreshold = 2.85f;
  IdleTurnThreshold = 1.5707964f;
  AttackChargeCountMax = 0;
  AttackChargeCountInitial = 0;
  AttackChargeCooldown = 0.0f;
  AttackChargeProbability = 0.0f;
  CounterSkillName = Name32::Blank;
  CounterSkillProbability = 0.0f;
  ManaSkillName = Name32::Blank;
  ManaSkillThreshold = 0;
  ChaseRunThreshold = 1.0f;
  ChargeSpeed = 500.0f;
  ReengageDistance = glm::vec2(750.0f, 3000.0f);
  ReengageDelay = 2.5f;
  TeamMemberBuffName = Name32::Blank;
  TeamLeaderBuffName = Name32::Blank;
  UnreachableActionSequence = Name32::Blank;
}

// The base class resets first and this class second, so where both write a field, such as the type
// name, the enemy's value is the one that stays.
void BaseEnemyAIBehaviorDesc::setToDefault()
{
  SkillBasedAIBehaviorDesc::setToDefault();
  setOwnDefaults();
}

// Values go through without names, so position alone tells them apart. Adding, removing or moving
// a line shifts what follows it, and data stored in the old order would no longer line up. The
// inherited fields come first.
void BaseEnemyAIBehaviorDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  SkillBasedAIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(MaxSpawnPointDistance);
  p_Serializer.serialize(MinStrikeDistance);
  p_Serializer.serialize(ReturnToBaseTimeout);
  p_Serializer.serialize(RoamingSpeed);
  p_Serializer.serialize(MaxStrikeDistance);
  p_Serializer.serialize(ExtraParameterA);
  p_Serializer.serialize(ExtraParameterB);
  p_Serializer.serialize(OffscreenCheckDistance);
  p_Serializer.serialize(MaxStrikeAngle);
  p_Serializer.serialize(TurnThreshold);
  serializeVec2(p_Serializer, MinMaxRoamingTime);
  serializeVec2(p_Serializer, MinMaxRoamingDistance);
  p_Serializer.serialize(ReachabilityCheckInterval);
  p_Serializer.serialize(UnreachableStateTimeout);
  // This order is not that of setOwnDefaults: the idle threshold precedes the move threshold here,
  // and the charge probability precedes its cooldown below. The members of each pair are both
  // floats, so swapping them would raise no error and would just exchange their values.
  p_Serializer.serialize(IdleTurnThreshold);
  p_Serializer.serialize(TurnMoveThreshold);
  p_Serializer.serialize(AttackChargeCountMax);
  p_Serializer.serialize(AttackChargeCountInitial);
  p_Serializer.serialize(AttackChargeProbability);
  p_Serializer.serialize(AttackChargeCooldown);
  p_Serializer.serialize(CounterSkillName);
  p_Serializer.serialize(CounterSkillProbability);
  p_Serializer.serialize(ManaSkillName);
  p_Serializer.serialize(ManaSkillThreshold);
  p_Serializer.serialize(ChaseRunThreshold);
  p_Serializer.serialize(ChargeSpeed);
  serializeVec2(p_Serializer, ReengageDistance);
  p_Serializer.serialize(ReengageDelay);
  p_Serializer.serialize(TeamMemberBuffName);
  p_Serializer.serialize(TeamLeaderBuffName);
  p_Serializer.serialize(UnreachableActionSequence);
}

// The plunge radius 200, plunge height 700, inform distance 2500 and the death flag are repeated
// in BaseEnemyAIBehaviorData::reset. Change them in both places, or data set up without such a
// description will differ from data set up with a default one.
void BaseEnemyAIBehaviorDataDesc::setOwnDefaults()
{
  setTypeName(kEnemyDataTypeName);
  ActionMask = eEnemyAction::kDefaultMask;
  handleDeath = true;
  PlungeAttackSkill = Name32::Blank;
  PlungeAttackRadius = 200.0f;
  PlungeAttackHeightStart = 700.0f;
  InformOthersMaxDistance = 2500.0f;
}

void BaseEnemyAIBehaviorDataDesc::setToDefault()
{
  SkillBasedAIBehaviorDataDesc::setToDefault();
  setOwnDefaults();
}

// Position matters as in the behaviour's description, with the inherited part ahead of these
// fields.
void BaseEnemyAIBehaviorDataDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  SkillBasedAIBehaviorDataDesc::serialize(p_Serializer);
  p_Serializer.serialize(handleDeath);
  p_Serializer.serialize(PlungeAttackSkill);
  p_Serializer.serialize(PlungeAttackRadius);
  p_Serializer.serialize(PlungeAttackHeightStart);
  p_Serializer.serialize(InformOthersMaxDistance);
}

// ---------------------------------------------------------------------------------------
// Per-actor data.

Name32 BaseEnemyAIBehaviorData::getTypeName() const
{
  return kEnemyDataTypeName;
}

// The property objects are function statics: they are built on the first call and shared by the
// data objects that list them. They hold accessor pointers and no values, so one set serves many
// actors. Each is known by its numeric name, not by the local variable's name.
void BaseEnemyAIBehaviorData::addPropertiesToList(PropertyList& p_List) const
{
  // Inherited entries come first, then this class's entries in the order of the pushes below.
  SkillBasedAIBehaviorData::addPropertiesToList(p_List);
  using D = BaseEnemyAIBehaviorData;
  static GenericProperty<D, bool> s_HasHitEnemy(Name32(0x20E8284Fu), &D::setHasHitEnemy, &D::getHasHitEnemy);
  static GenericEnumProperty<D, uint8_t> s_CurrentState(Name32(0xFFA17D78u), kEnemyStateNames,
                                                        &D::setCurrentStateProperty, &D::getCurrentStateProperty);
  static GenericEnumProperty<D, uint8_t> s_LastState(Name32(0x01AF56DBu), kEnemyStateNames, &D::setLastStateProperty,
                                                     &D::getLastStateProperty);
  static GenericPropertyConstRef<D, glm::vec3> s_BasePosition(Name32(0x2164965Au), &D::setBasePosition,
                                                              &D::getBasePosition);
  static GenericPropertyConstRef<D, glm::quat> s_BaseOrientation(Name32(0xE8BA541Fu), &D::setBaseOrientation,
                                                                 &D::getBaseOrientation);
  static GenericProperty<D, bool> s_BaseTransformSet(Name32(0x9091BDA7u), &D::setBaseTransformSet,
                                                     &D::getBaseTransformSet);
  static GenericPropertyConstRef<D, glm::vec3> s_SpawnPosition(Name32(0x80810725u), &D::setSpawnPosition,
                                                               &D::getSpawnPosition);
  static GenericPropertyConstRef<D, glm::quat> s_SpawnOrientation(Name32(0x7ED96B94u), &D::setSpawnOrientation,
                                                                  &D::getSpawnOrientation);
  static GenericProperty<D, bool> s_UseSpawnTransformAsBase(Name32(0x99AD8372u), &D::setUseSpawnTransformAsBase,
                                                            &D::getUseSpawnTransformAsBase);
  static GenericProperty<D, float> s_MaxSpawnOverride(Name32(0x77225F9Au), &D::setMaxSpawnPointDistanceOverride,
                                                      &D::getMaxSpawnPointDistanceOverride);
  static GenericProperty<D, float> s_ReturnOverride(Name32(0xA3263E51u), &D::setReturnToBaseTimeoutOverride,
                                                    &D::getReturnToBaseTimeoutOverride);
  static GenericProperty<D, int> s_ChargeCount(Name32(0x4249F546u), &D::setAttackChargeCountCurrent,
                                               &D::getAttackChargeCountCurrent);
  static GenericProperty<D, float> s_PlungeRadius(Name32(0x602E10DCu), &D::setPlungeAttackRadius,
                                                  &D::getPlungeAttackRadius);
  static GenericPropertyConstRef<D, Name32> s_PlungeSkill(Name32(0xB46B2B16u), &D::setPlungeAttackSkill,
                                                          &D::getPlungeAttackSkill);
  static GenericProperty<D, float> s_PlungeHeight(Name32(0x40190620u), &D::setPlungeAttackHeightStart,
                                                  &D::getPlungeAttackHeightStart);
  static GenericProperty<D, float> s_InformDistance(Name32(0x9963F2CDu), &D::setInformOthersMaxDistance,
                                                    &D::getInformOthersMaxDistance);
  static GenericBitMaskProperty<D, unsigned int> s_AllowedActions(Name32(0xD2CB8C95u), kEnemyActionNames,
                                                                  &D::setAllowedActionsProperty, &D::getAllowedActions);
  // Writing this property does more than store a name. Its setter can stop the actor, play the
  // animation and ask for the Transition state.
  static GenericPropertyConstRef<D, Name32> s_Transition(Name32(0x4F44495Au), &D::setTransitionAnimationName,
                                                         &D::getTransitionAnimationName);
  static GenericProperty<D, float> s_TeamFollow(Name32(0x56DA43A3u), &D::setTeamFollowDistance,
                                                &D::getTeamFollowDistance);
  static GenericPropertyConstRef<D, glm::vec2> s_OverrideStrike(Name32(0x0B098AE3u), &D::setOverrideStrikeInterval,
                                                                &D::getOverrideStrikeInterval);
  pushProperty(p_List, s_HasHitEnemy);
  pushProperty(p_List, s_CurrentState);
  pushProperty(p_List, s_LastState);
  // This property comes from a getter instead of a static above, so its entry is built by hand,
  // with zero as the second member.
  p_List.push_back(Tessel::Core::PropertyEntry{getTimeUntilNextStrikeProperty(), 0u});
  pushProperty(p_List, s_BasePosition);
  pushProperty(p_List, s_BaseOrientation);
  pushProperty(p_List, s_BaseTransformSet);
  pushProperty(p_List, s_SpawnPosition);
  pushProperty(p_List, s_SpawnOrientation);
  pushProperty(p_List, s_UseSpawnTransformAsBase);
  pushProperty(p_List, s_MaxSpawnOverride);
  pushProperty(p_List, s_ReturnOverride);
  pushProperty(p_List, s_ChargeCount);
  pushProperty(p_List, s_PlungeRadius);
  pushProperty(p_List, s_PlungeSkill);
  pushProperty(p_List, s_PlungeHeight);
  pushProperty(p_List, s_InformDistance);
  pushProperty(p_List, s_AllowedActions);
  pushProperty(p_List, s_Transition);
  pushProperty(p_List, s_TeamFollow);
  pushProperty(p_List, s_OverrideStrike);
}

// Works in three layers: reset gives known values, the base class reads its part, then the enemy
// fields are taken over if the description is of the enemy kind.
bool BaseEnemyAIBehaviorData::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  // Has to come before the base class reads the description, because reset also calls the base
  // reset, which could wipe what had just been loaded.
  reset();
  SkillBasedAIBehaviorData::initFromDescription(p_Desc);
  // With another kind of description the values from reset stay in force, for example a plunge
  // radius of 200, and the call still returns true.
  if (const auto* desc = dynamic_cast<const BaseEnemyAIBehaviorDataDesc*>(&p_Desc))
  {
    handleDeath = desc->handleDeath;
    m_PlungeMaxHorizontalDistance = desc->PlungeAttackRadius;
    m_PlungeMaxHeight = desc->PlungeAttackHeightStart;
    m_PlungeSkillName = desc->PlungeAttackSkill;
    m_InformOthersRadius = desc->InformOthersMaxDistance;
  }
  return true;
}

// The mirror of initFromDescription. Member and field names differ, for example
// m_PlungeMaxHorizontalDistance is saved as PlungeAttackRadius, so a field added to one method
// belongs in the other under the same pairing.
bool BaseEnemyAIBehaviorData::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  SkillBasedAIBehaviorData::saveToDescription(p_Desc);
  if (auto* desc = dynamic_cast<BaseEnemyAIBehaviorDataDesc*>(&p_Desc))
  {
    desc->handleDeath = handleDeath;
    desc->PlungeAttackRadius = m_PlungeMaxHorizontalDistance;
    desc->PlungeAttackHeightStart = m_PlungeMaxHeight;
    desc->PlungeAttackSkill = m_PlungeSkillName;
    desc->InformOthersMaxDistance = m_InformOthersRadius;
  }
  return true;
}

// Returns a description holding defaults, with nothing of this object in it. saveToDescription is
// what fills in the current values.
Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> BaseEnemyAIBehaviorData::createDescriptionObject() const
{
  return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new BaseEnemyAIBehaviorDataDesc());
}

// Drops just the path used for ordinary navigation. The charge keeps its own in chargePath, which
// stopCharge and the destructor clear.
void BaseEnemyAIBehaviorData::releaseNavigationPath()
{
  navigationPath.reset();
}

// Puts the running state back to its start values. The home transform, the fallback home and the
// two distance and time overrides are not assigned here, so callers that want those changed have
// to set them.
void BaseEnemyAIBehaviorData::reset()
{
  // The path is dropped before the base class resets its own part.
  releaseNavigationPath();
  SkillBasedAIBehaviorData::reset();
  m_ExtraFlag = false;
  m_RoamCountdown = -1.0f;
  m_StrikeTimer = 99.0f;
  chaseTimer = 0.0f;
  reachabilityCheckTime = 0.0f;
  lostSightTime = 0.0f;
  lastPathStart = glm::vec3(0.0f);
  handleDeath = true;
  pendingReturnTeleport = false;
  timeSincePotion = 0.0f;
  m_PlungeSkillName = Name32::Blank;
  m_PlungeMaxHorizontalDistance = 200.0f;
  m_PlungeMaxHeight = 700.0f;
  m_InformOthersRadius = 2500.0f;
  forceTargetPlayer = false;
  currentRouteName = Name32::Blank;
  // A zero pair means no override: getStrikeIntervalMin and getStrikeIntervalMax then return the
  // behaviour's own interval.
  m_AttackIntervalOverride = glm::vec2(0.0f);
  directionProbeTimer = 0.0f;
  MoveSpeedModifier = 1.0f;
  AttackSpeedModifier = 1.0f;
  // Written straight into the field. setState would hand the change to the behaviour and needs an
  // active AI component, which may not be there during a reset.
  m_CurrentState = static_cast<uint8_t>(eEnemyState::Idle);
  m_WaitingForStrike = false;
}

// Undoes what ties other objects to this one: the group registration and the event connections
// both carry this pointer, and neither may outlive the object.
BaseEnemyAIBehaviorData::~BaseEnemyAIBehaviorData()
{
  releaseNavigationPath();
  chargePath.reset();
  if (m_GroupController != nullptr)
    m_GroupController->unregister(getActorGameObject(), this);
  // The handlers are bound to this, so an event raised after destruction would call into freed
  // memory if the connections were left open. The call also ends a charge if the start event was
  // connected.
  disconnectEvents();
}

// Takes over timers, state, home and overrides from another enemy's data. The paths, event
// connections and group controller are not copied by this body, since they are tied to the other
// object.
bool BaseEnemyAIBehaviorData::copyFrom(const Tessel::Core::AIBehaviorData* p_Other)
{
  // Checked before anything is written, so a refused copy leaves this object as it was. The check
  // also makes the static_cast below valid.
  if (p_Other == nullptr || !p_Other->isType(3u))
    return false;
  SkillBasedAIBehaviorData::copyFrom(p_Other);
  const auto* other = static_cast<const BaseEnemyAIBehaviorData*>(p_Other);
  m_CurrentState = other->m_CurrentState;
  m_RoamCountdown = other->m_RoamCountdown;
  m_StrikeTimer = other->m_StrikeTimer;
  chaseTimer = other->chaseTimer;
  targetAcquiredTime = other->targetAcquiredTime;
  handleDeath = other->handleDeath;
  m_HomePosition = other->m_HomePosition;
  m_HomeOrientation = other->m_HomeOrientation;
  m_HomeCaptured = other->m_HomeCaptured;
  m_ReturnThresholdOverride = other->m_ReturnThresholdOverride;
  m_MaxEngageDistanceOverride = other->m_MaxEngageDistanceOverride;
  timeSinceSkillHit = other->timeSinceSkillHit;
  moveDirection = other->moveDirection;
  directionProbeTimer = other->directionProbeTimer;
  m_FallbackHomePosition = other->m_FallbackHomePosition;
  m_FallbackHomeOrientation = other->m_FallbackHomeOrientation;
  m_HasFallbackHome = other->m_HasFallbackHome;
  m_AttackIntervalOverride = other->m_AttackIntervalOverride;
  // Not taken from the other data: the copy starts its own count towards the next reachability
  // check.
  reachabilityCheckTime = 0.0f;
  return true;
}

// Prefers the stored component and otherwise searches the actor. A component found by search is
// not stored, so the search is repeated on the next call. The result is null without an actor, or
// if the actor has no such component.
Tessel::Core::AIComponent* BaseEnemyAIBehaviorData::getAIComponent() const
{
  if (aiComponent != nullptr)
    return aiComponent;
  Tessel::Core::GameObject* actor = getActorGameObject();
  return actor != nullptr ? actor->findComponent<Tessel::Core::AIComponent>() : nullptr;
}

// Joins or leaves an AI group when the NotJoiningAIGroups bit flips, then hands the mask to the
// base class. Other bits have no effect on the group here.
void BaseEnemyAIBehaviorData::setActionMask(uint32_t p_Mask)
{
  // The XOR keeps a bit where the old and new masks differ, and the AND narrows that to the group
  // bit. Old 1 and new 1 give 0, so setting the same mask again does nothing to the group; old 0
  // and new 1 give a change.
  const uint32_t changed = (p_Mask ^ m_EnemyFlags) & eEnemyAction::kNotJoiningAIGroups;
  if (changed != 0u)
  {
    const bool leaving = (p_Mask & eEnemyAction::kNotJoiningAIGroups) != 0u;
    if (m_GroupController != nullptr)
    {
      if (leaving)
      {
        m_GroupController->unregister(getActorGameObject(), this);
        // Cleared at once, so the destructor does not unregister a second time and the follow
        // getters go back to the enemy's own values.
        m_GroupController = nullptr;
      }
    }
    else if (!leaving && getState() == eEnemyState::Attack)
    {
      // A spot is requested just when the bit is cleared during an attack by an enemy that has no
      // group yet. In other states clearing the bit only changes the mask.
      Tessel::Core::AIGroupBehaviorManager::getInstance()->requestSpotInGroup(getActorGameObject(), this,
                                                                             getTargetGameObject());
    }
  }
  // Comes last because the comparison above needs the old mask still in m_EnemyFlags.
  SkillBasedAIBehaviorData::setActionMask(p_Mask);
}

// The order is notify, store, restart the chase time. The pause check comes first, so while the
// behaviour is paused the call changes nothing and raises no event.
void BaseEnemyAIBehaviorData::setTarget(Tessel::Core::GameObject* p_Object, bool p_Flag)
{
  if (BehaviorPaused)
    return;
  // notifyTargetChange reads the old target through getTargetGameObject, so it has to run before
  // the base class stores the new one.
  notifyTargetChange(p_Object);
  SkillBasedAIBehaviorData::setTarget(p_Object, p_Flag);
  // The chase time restarts even when the same target is set again. Clearing the target leaves the
  // timer as it is.
  if (p_Object != nullptr)
    chaseTimer = 0.0f;
}

// Going from A to B tells A it is no longer the target, then the controller, then B. From A to
// nothing drops the last step, and from nothing to B drops the first. Setting the same target, or
// nothing after nothing, raises no event.
void BaseEnemyAIBehaviorData::notifyTargetChange(Tessel::Core::GameObject* p_NewTarget)
{
  Tessel::Core::ActorControllerComponent* controller = getActorController();
  // Without a controller nobody is told, not even the old or new target.
  if (controller == nullptr)
    return;
  Tessel::Core::GameObject* actor = getActorGameObject();
  Tessel::Core::GameObject* current = getTargetGameObject();
  if (current != nullptr)
  {
    if (current == p_NewTarget)
      return;
    // The target hears it on its node, where the drones raise the same event.
    if (auto* node = current->findComponent<Tessel::Core::NodeComponent>())
      node->fireEvent(EnemyEvents::kNoLongerTarget, new Tessel::Core::ObjectEventArgs(current, actor, 0u));
    // The controller's event names this actor first and the new target second, which is null when
    // the target is cleared. The events sent to a target name that target first and this actor
    // second.
    controller->fireEvent(EnemyEvents::kCurrentEnemyChanged, new Tessel::Core::ObjectEventArgs(actor, p_NewTarget, 0u));
    if (p_NewTarget != nullptr)
      p_NewTarget->fireEvent(EnemyEvents::kBecameTarget, new Tessel::Core::ObjectEventArgs(p_NewTarget, actor, 0u));
  }
  else if (p_NewTarget != nullptr)
  {
    controller->fireEvent(EnemyEvents::kCurrentEnemyChanged, new Tessel::Core::ObjectEventArgs(actor, p_NewTarget, 0u));
    p_NewTarget->fireEvent(EnemyEvents::kBecameTarget, new Tessel::Core::ObjectEventArgs(p_NewTarget, actor, 0u));
  }
}

// This only asks for a change. The behaviour carries it out in changeState, so callers that depend
// on the new state should read it back with getState.
void BaseEnemyAIBehaviorData::setState(eEnemyState p_State)
{
  if (p_State == getState())
    return;
  Tessel::Core::AIComponent* component = getAIComponent();
  // With no AI component or an inactive one the request is dropped and not kept for later.
  if (component == nullptr || !component->getAIActive())
    return;
  // A component that currently runs a behaviour of another class also leaves the state alone.
  if (auto* behavior = dynamic_cast<BaseEnemyAIBehavior*>(component->getAIBehavior()))
    behavior->changeState(this, p_State, component);
}

// Makes the actor's present place and facing its home. Without an actor the earlier home and its
// flag stay untouched.
void BaseEnemyAIBehaviorData::takeBaseFromActor()
{
  Tessel::Core::GameObject* actor = getActorGameObject();
  if (actor == nullptr)
    return;
  m_HomeOrientation = actor->getWorldOrientation();
  m_HomePosition = actor->getWorldPosition();
  // Set once both values are in place, so the flag does not announce a home that was not stored.
  m_HomeCaptured = true;
}

// Stores the name and, if the actor can play it, starts the animation and asks for the Transition
// state.
void BaseEnemyAIBehaviorData::setTransitionAnimationName(const Name32& p_Name)
{
  // Stored ahead of the checks, so a blank name clears the earlier one and a name that cannot be
  // played now can still be read back.
  m_TransitionAnimation = p_Name;
  Tessel::Core::ActorControllerComponent* controller = getActorController();
  if (!p_Name.valid() || controller == nullptr)
    return;
  Tessel::Core::GameObject* actor = getActorGameObject();
  auto* skeleton = actor != nullptr ? actor->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr;
  if (skeleton == nullptr || controller->getActorState() == EnemyActorState::kLineRideFinished)
    return;
  m_StrikeTimer = 99.0f;
  // The actor is stopped and put into its idle pose before the animation starts, so that these
  // calls come ahead of the new playback and not on top of it.
  controller->stop(true, true);
  controller->setActorState(EnemyActorState::kRouteIdlePose, false, Name32::Blank, nullptr, Name32::Blank);
  // The transition plays once; its end lets the enemy go on.
  Tessel::Core::SkeletalAnimationInstance::PlaybackInfo playback;
  // The flag is added to the defaults that PlaybackInfo sets, not put in their place.
  playback.flags |= 0x200u;
  playback.playCount = 1u;
  skeleton->playAnimation(p_Name, Name32::Blank, playback, true);
  // Asked for last. setState may turn the request down, for instance when the AI is inactive, and
  // the animation has been started by then all the same.
  setState(eEnemyState::Transition);
}

// May be called repeatedly: each connection is made only while its handle is empty. It does
// nothing until both the controller and the actor exist.
void BaseEnemyAIBehaviorData::connectEvents()
{
  Tessel::Core::GameObject* actor = getActorGameObject();
  if (getActorController() == nullptr || actor == nullptr)
    return;
  using Data = BaseEnemyAIBehaviorData;
  if (!chargeStartConnection)
    chargeStartConnection =
        actor->connect(EnemyEvents::kStartCharge, Tessel::Core::EventHandler::bind<&Data::onChargeStart>(this));
  // A second connection would deliver each step twice. The first step would then raise the count
  // from 0 to 2 and end the charge at once.
  if (!chargeStepConnection)
    chargeStepConnection =
        actor->connect(EnemyEvents::kChargeStep, Tessel::Core::EventHandler::bind<&Data::onChargeStep>(this));
}

// The handles are emptied after disconnecting, so a second call does nothing and connectEvents can
// connect again later.
void BaseEnemyAIBehaviorData::disconnectEvents()
{
  if (chargeStartConnection)
  {
    chargeStartConnection->disconnect();
    chargeStartConnection = nullptr;
    // Without the start and step events a running charge could no longer be followed properly, so
    // it is dropped here.
    stopCharge();
  }
  if (chargeStepConnection)
  {
    chargeStepConnection->disconnect();
    chargeStepConnection = nullptr;
  }
}

// Aims 25 units short of the target, measured along the actor's facing and not along the line
// between the two. An actor facing +Z with its target at (0, 0, 100) gets (0, 0, 75). If there is
// no actor, +Z stands in for the facing.
glm::vec3 BaseEnemyAIBehaviorData::chargeDestination(const Tessel::Core::GameObject& p_Target) const
{
  Tessel::Core::GameObject* actor = getActorGameObject();
  const glm::vec3 facing =
      actor != nullptr ? actor->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
  return p_Target.getWorldPosition() - 25.0f * facing;
}

// Begins a charge for the skill now running: it notes the skill, plays the animation if one is
// given, and requests the first path. updateCharge does the moving from then on.
bool BaseEnemyAIBehaviorData::onChargeStart(Tessel::Core::EventArgs& p_Args)
{
  Tessel::Core::ActorControllerComponent* controller = getActorController();
  Tessel::Core::SkillInstance* running = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
  if (running == nullptr || running->getSkill() == nullptr)
    return false;
  // The name ties the charge to this skill. onChargeStep and updateCharge compare it with the
  // running skill to notice that another one has taken over.
  chargeSkill = running->getSkillName();
  // The event may name the run the charge plays; it takes the whole body.
  Tessel::Core::GameObject* self = getActorGameObject();
  auto* skeleton = self != nullptr ? self->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr;
  // The argument type is checked before the static_cast, and the name of the held type before the
  // pointer is read. An event without a usable name plays nothing here, but the charge still
  // starts.
  if (skeleton != nullptr && p_Args.isType(Tessel::Core::EventArgs::kTypeAny))
  {
    const auto& value = static_cast<const Tessel::Core::AnyEventArgs&>(p_Args).getValue();
    const Tessel::Foundation::Name32* animation =
        value.typeName == Tessel::Foundation::Name32("Name32") ? value.getPointer<Tessel::Foundation::Name32>() : nullptr;
    if (animation != nullptr && animation->valid())
      skeleton->playAnimation(*animation, Tessel::Foundation::Name32("none"),
                              Tessel::Core::SkeletalAnimationInstance::PlaybackInfo(), true);
  }
  // Started from zero for each charge, because stopCharge does not touch the count.
  chargeStepCount = 0;
  Tessel::Core::GameObject* target = getTargetGameObject();
  Tessel::Core::GameObject* actor = getActorGameObject();
  if (target != nullptr && actor != nullptr)
  {
    // The path may not be ready yet; updateCharge asks for that on each call and moves the actor
    // once it is.
    chargePath = Tessel::Core::PathFinder::getInstance()->requestPath(actor->getWorldPosition(),
                                                                      chargeDestination(*target));
    // Seconds until a new path may be requested, or until a failed one ends the charge.
    chargeRepathTimer = 0.25f;
  }
  return false;
}

// Counts the steps of the running charge. Steps that arrive without a charge, or while another
// skill is running, are ignored and not counted.
bool BaseEnemyAIBehaviorData::onChargeStep(Tessel::Core::EventArgs& p_Args)
{
  Tessel::Core::ActorControllerComponent* controller = getActorController();
  Tessel::Core::SkillInstance* running = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
  if (!chargeSkill.valid() || running == nullptr || running->getSkillName() != chargeSkill)
    return false;
  // The count before the increment decides. The first step sees 0 and is merely counted, the next
  // sees 1 and ends the charge.
  const int32_t before = chargeStepCount++;
  // The second step of a charge ends it.
  if (before != 0 && before != -1)
  {
    // Clears the charge before the skill is finished, so a step event raised by the finish would
    // find no charge skill and be ignored.
    stopCharge();
    controller->finishCurrentSkillInstance();
  }
  return false;
}

// Drives the charge for one time slice: it checks the skill, walks along the path, turns the
// actor, then renews the path or gives up.
void BaseEnemyAIBehaviorData::updateCharge(float p_Seconds)
{
  Tessel::Core::ActorControllerComponent* controller = getActorController();
  Tessel::Core::GameObject* actor = getActorGameObject();
  if (controller == nullptr || actor == nullptr)
    return;
  Tessel::Core::SkillInstance* running = controller->getCurrentSkillInstance();
  // Just a different running skill ends the charge here; having no skill at all does not. With no
  // charge under way chargeSkill is blank, and clearing it again changes nothing.
  if (running != nullptr && running->getSkillName() != chargeSkill)
  {
    stopCharge();
    return;
  }
  if (!chargePath)
    return;
  // Runs on even while a path is being worked out, so the timer may be well below zero by the time
  // the path is ready. It is therefore tested with <= 0.
  chargeRepathTimer -= p_Seconds;
  Tessel::Core::GameObject* target = getTargetGameObject();
  if (chargePath->isReady())
  {
    // Without a behaviour the speed is zero: the actor stays where it is but still turns towards
    // the path.
    const float speed = enemyBehavior != nullptr ? enemyBehavior->getChargeSpeed() : 0.0f;
    float travel = speed * p_Seconds;
    glm::vec3 position = actor->getWorldPosition();
    // Spends the distance of this time slice over as many points as it covers. At speed 500 and
    // 0.1 seconds there are 50 units: a point 30 away is reached, and the remaining 20 go towards
    // the next one. A long time slice thus does not cut corners.
    while (travel > 0.0f && chargePath->getPointCount() != 0u)
    {
      const glm::vec3 toPoint = chargePath->getCurrentPoint() - position;
      const float length = glm::length(toPoint);
      // Here length is greater than travel, and travel is above zero, so the division below cannot
      // be by zero.
      if (length > travel)
      {
        position += toPoint / length * travel;
        break;
      }
      position = chargePath->getCurrentPoint();
      travel -= length;
      // No further point: the walk ends at the one just reached and the rest of the distance is
      // dropped.
      if (!chargePath->advance())
        break;
    }
    actor->setWorldPosition(position);
    // The charge has placed the actor itself, so no ordinary move direction is left standing next
    // to it.
    moveDirection = glm::vec3(0.0f);
    const glm::vec3 ahead =
        chargePath->getPointCount() != 0u ? chargePath->getCurrentPoint() - position : glm::vec3(0.0f);
    // Below about 0.001 units there is no usable direction. atan2 of two zeros would give 0 and
    // swing the actor round to yaw 0, so the old yaw is kept. Otherwise an offset along +Z gives 0
    // degrees and one along +X gives 90.
    if (glm::dot(ahead, ahead) > 1e-6f)
      controller->setDesiredYaw(glm::degrees(std::atan2(ahead.x, ahead.z)));
    controller->updateTurnDirection(true);
    // The charge carries the actor past its locomotion, so the turn is driven here as well.
    controller->animateTowardsDesiredYaw(p_Seconds, 0.125f, true);
    // The target may move, so a new path is requested from the place just reached, at most about
    // four times a second. Until the new path is ready this method does not move the actor.
    // Without a target the old path is followed to its end.
    if (target != nullptr && chargeRepathTimer <= 0.0f)
    {
      chargePath = Tessel::Core::PathFinder::getInstance()->requestPath(position, chargeDestination(*target));
      chargeRepathTimer = 0.25f;
    }
  }
  else if (chargePath->hasFailed() && chargeRepathTimer <= 0.0f)
  {
    // A failed path does not end the charge at once but when the timer has run out, up to 0.25
    // seconds after the request. The skill is finished with it, since it would otherwise go on
    // without a path to follow.
    stopCharge();
    controller->finishCurrentSkillInstance();
  }
}

// Forgets the charge but does not end the skill; callers that want that call
// finishCurrentSkillInstance as well. Calling it without a charge does no harm.
void BaseEnemyAIBehaviorData::stopCharge()
{
  chargePath.reset();
  chargeRepathTimer = 0.0f;
  // The blank name is what makes onChargeStep ignore later steps.
  chargeSkill = Tessel::Foundation::Name32::Blank;
}

// ---------------------------------------------------------------------------------------
// The behaviour's settings.

const Name32 BaseEnemyAIBehavior::kEngineClockName("EngineTime");

// Returns 0 if the clock is not registered, which a caller cannot tell from a clock that stands at
// zero.
float BaseEnemyAIBehavior::getEngineSeconds()
{
  Tessel::Core::Clock* clock = Tessel::Core::ClockManager::getInstance()->getClock(kEngineClockName);
  return clock != nullptr ? static_cast<float>(clock->getTime()) : 0.0f;
}

BaseEnemyAIBehavior::BaseEnemyAIBehavior(const Tessel::Core::ObjectDesc* p_Desc) : SkillBasedAIBehavior(p_Desc)
{
  // A null description is allowed: the cast of null gives null, and the members keep their initial
  // values.
  if (const auto* desc = dynamic_cast<const BaseEnemyAIBehaviorDesc*>(p_Desc))
    copyFromDesc(*desc);
  // A freshly made behaviour plays no unreachable sequence until it is initialised again.
  m_UnreachableSequenceName = Name32::Blank;
  informMessage = EnemyInformMessage();
  // Comes after copyFromDesc, so the radii start from the engage distance in the description and
  // not from the initial one.
  for (float& radius : informMessage.radii)
    radius = m_MaxEngageDistance;
}

Name32 BaseEnemyAIBehavior::getTypeName() const
{
  return kEnemyBehaviorTypeName;
}

// Used by the constructor and by initFromDescription. It is also the place to see which member
// holds which setting, as the names often differ: MaxSpawnPointDistance becomes
// m_MaxEngageDistance, which getLeashDistance returns.
void BaseEnemyAIBehavior::copyFromDesc(const BaseEnemyAIBehaviorDesc& p_Desc)
{
  m_RangeTimerMinDistance = p_Desc.MinStrikeDistance;
  m_MaxEngageDistance = p_Desc.MaxSpawnPointDistance;
  m_ReturnThreshold = p_Desc.ReturnToBaseTimeout;
  m_RangeTimerMaxDistance = p_Desc.MaxStrikeDistance;
  m_WalkSpeed = p_Desc.RoamingSpeed;
  m_ExtraValue1 = p_Desc.ExtraParameterA;
  m_ExtraValue2 = p_Desc.ExtraParameterB;
  m_AttackTurnSetting = p_Desc.OffscreenCheckDistance;
  m_AttackAngleLimit = p_Desc.MaxStrikeAngle;
  m_AttackTurnTolerance = p_Desc.TurnThreshold;
  m_RoamPauseRange = p_Desc.MinMaxRoamingTime;
  m_RoamDistanceRange = p_Desc.MinMaxRoamingDistance;
  m_TargetCheckInterval = clampReachabilityInterval(p_Desc.ReachabilityCheckInterval);
  m_UnreachableSequenceDelay = p_Desc.UnreachableStateTimeout;
  m_TurnMoveThreshold = p_Desc.TurnMoveThreshold;
  m_IdleTurnThreshold = p_Desc.IdleTurnThreshold;
  // The AttackCharge settings go to the attack chain members. The charge run in updateCharge does
  // not read them; it uses getChargeSpeed.
  m_MaxAttackChainCharges = p_Desc.AttackChargeCountMax;
  m_InitialAttackChainCharges = p_Desc.AttackChargeCountInitial;
  m_AttackChainRechargeTime = p_Desc.AttackChargeCooldown;
  m_AttackChainChance = p_Desc.AttackChargeProbability;
  m_CounterSkillName = p_Desc.CounterSkillName;
  m_CounterChance = p_Desc.CounterSkillProbability;
  m_RestoreSkillName = p_Desc.ManaSkillName;
  m_RestoreManaThreshold = p_Desc.ManaSkillThreshold;
  m_DirectMoveChance = p_Desc.ChaseRunThreshold;
  // The charge speed is kept under a general name, so a search for "charge" among the members will
  // miss it.
  m_ExtraValue3 = p_Desc.ChargeSpeed;
  m_ReturnReengageRange = p_Desc.ReengageDistance;
  m_ReturnReengageDelay = p_Desc.ReengageDelay;
  m_TeamUpBuffNameA = p_Desc.TeamMemberBuffName;
  m_TeamUpBuffNameB = p_Desc.TeamLeaderBuffName;
  m_UnreachableSequenceName = p_Desc.UnreachableActionSequence;
}

// The reverse of copyFromDesc, pair by pair. A setting left out of either method would be lost
// when a behaviour is saved and loaded again.
void BaseEnemyAIBehavior::copyToDesc(BaseEnemyAIBehaviorDesc& p_Desc) const
{
  p_Desc.MinStrikeDistance = m_RangeTimerMinDistance;
  p_Desc.MaxSpawnPointDistance = m_MaxEngageDistance;
  p_Desc.ReturnToBaseTimeout = m_ReturnThreshold;
  p_Desc.MaxStrikeDistance = m_RangeTimerMaxDistance;
  p_Desc.RoamingSpeed = m_WalkSpeed;
  p_Desc.ExtraParameterA = m_ExtraValue1;
  p_Desc.ExtraParameterB = m_ExtraValue2;
  p_Desc.OffscreenCheckDistance = m_AttackTurnSetting;
  p_Desc.MaxStrikeAngle = m_AttackAngleLimit;
  p_Desc.TurnThreshold = m_AttackTurnTolerance;
  p_Desc.MinMaxRoamingTime = m_RoamPauseRange;
  p_Desc.MinMaxRoamingDistance = m_RoamDistanceRange;
  // Writes the clamped interval, so it may differ from the number that was first loaded.
  p_Desc.ReachabilityCheckInterval = m_TargetCheckInterval;
  p_Desc.UnreachableStateTimeout = m_UnreachableSequenceDelay;
  p_Desc.TurnMoveThreshold = m_TurnMoveThreshold;
  p_Desc.IdleTurnThreshold = m_IdleTurnThreshold;
  p_Desc.AttackChargeCountMax = m_MaxAttackChainCharges;
  p_Desc.AttackChargeCountInitial = m_InitialAttackChainCharges;
  p_Desc.AttackChargeCooldown = m_AttackChainRechargeTime;
  p_Desc.AttackChargeProbability = m_AttackChainChance;
  p_Desc.CounterSkillName = m_CounterSkillName;
  p_Desc.CounterSkillProbability = m_CounterChance;
  p_Desc.ManaSkillName = m_RestoreSkillName;
  p_Desc.ManaSkillThreshold = m_RestoreManaThreshold;
  p_Desc.ChaseRunThreshold = m_DirectMoveChance;
  p_Desc.ChargeSpeed = m_ExtraValue3;
  p_Desc.ReengageDistance = m_ReturnReengageRange;
  p_Desc.ReengageDelay = m_ReturnReengageDelay;
  p_Desc.TeamMemberBuffName = m_TeamUpBuffNameA;
  p_Desc.TeamLeaderBuffName = m_TeamUpBuffNameB;
  p_Desc.UnreachableActionSequence = m_UnreachableSequenceName;
}

// The base class and the name are handled for any description. The enemy settings follow if the
// type fits, and otherwise keep their values while the call still returns true.
bool BaseEnemyAIBehavior::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  SkillBasedAIBehavior::initFromDescription(p_Desc);
  setName(p_Desc.getName());
  if (const auto* desc = dynamic_cast<const BaseEnemyAIBehaviorDesc*>(&p_Desc))
    copyFromDesc(*desc);
  return true;
}

bool BaseEnemyAIBehavior::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  SkillBasedAIBehavior::saveToDescription(p_Desc);
  p_Desc.setName(getName());
  if (auto* desc = dynamic_cast<BaseEnemyAIBehaviorDesc*>(&p_Desc))
    copyToDesc(*desc);
  return true;
}

// Built like the data's list: statics made once, holding accessors and no values, with the
// inherited entries in front.
void BaseEnemyAIBehavior::addPropertiesToList(PropertyList& p_List) const
{
  SkillBasedAIBehavior::addPropertiesToList(p_List);
  using B = BaseEnemyAIBehavior;
  static GenericProperty<B, float> s_MinStrike(Name32(0x7F83E099u), &B::setMinStrikeDistance, &B::getMinStrikeDistance);
  static GenericProperty<B, float> s_MaxSpawn(Name32(0x0083DBEEu), &B::setMaxSpawnPointDistance,
                                              &B::getMaxSpawnPointDistance);
  static GenericProperty<B, float> s_ReturnTimeout(Name32(0xBA38E8A5u), &B::setReturnToBaseTimeout,
                                                   &B::getReturnToBaseTimeout);
  static GenericProperty<B, float> s_MaxStrike(Name32(0x3A2CFFABu), &B::setMaxStrikeDistanceProperty,
                                               &B::getMaxStrikeDistanceProperty);
  static GenericProperty<B, float> s_RoamingSpeed(Name32(0x960B6E3Eu), &B::setRoamingSpeed, &B::getRoamingSpeed);
  static GenericProperty<B, float> s_ExtraA(Name32(0xF19AB10Eu), &B::setExtraParameterA, &B::getExtraParameterA);
  static GenericProperty<B, float> s_ExtraB(Name32(0x064A4CEFu), &B::setExtraParameterB, &B::getExtraParameterB);
  static GenericProperty<B, int> s_Offscreen(Name32(0xC8F9FC6Au), &B::setOffscreenCheckDistance,
                                             &B::getOffscreenCheckDistance);
  static GenericProperty<B, float> s_StrikeAngle(Name32(0x1D2854D1u), &B::setMaxStrikeAngle, &B::getMaxStrikeAngle);
  static GenericProperty<B, float> s_TurnThreshold(Name32(0xA6BBA403u), &B::setTurnThreshold, &B::getTurnThreshold);
  static GenericPropertyConstRef<B, glm::vec2> s_RoamTime(Name32(0x0EF9CA74u), &B::setMinMaxRoamingTime,
                                                          &B::getMinMaxRoamingTime);
  static GenericPropertyConstRef<B, glm::vec2> s_RoamDistance(Name32(0xE6766D9Cu), &B::setMinMaxRoamingDistance,
                                                              &B::getMinMaxRoamingDistance);
  static GenericProperty<B, float> s_Reachability(Name32(0x53BDD92Cu), &B::setReachabilityCheckInterval,
                                                  &B::getReachabilityCheckInterval);
  static GenericProperty<B, float> s_Unreachable(Name32(0xC76FB844u), &B::setUnreachableStateTimeout,
                                                 &B::getUnreachableStateTimeout);
  static GenericPropertyConstRef<B, float> s_TurnMove(Name32(0x9F31B3BDu), &B::setTurnMoveThreshold,
                                                      &B::getTurnMoveThreshold);
  static GenericPropertyConstRef<B, float> s_IdleTurn(Name32(0x6CBC417Au), &B::setIdleTurnThreshold,
                                                      &B::getIdleTurnThreshold);
  static GenericProperty<B, int> s_ChargeMax(Name32(0xB33A49F1u), &B::setAttackChargeCountMax,
                                             &B::getAttackChargeCountMax);
  static GenericProperty<B, int> s_ChargeInitial(Name32(0xA7BE68D1u), &B::setAttackChargeCountInitial,
                                                 &B::getAttackChargeCountInitial);
  static GenericProperty<B, float> s_ChargeCooldown(Name32(0xCEBE4D07u), &B::setAttackChargeCooldown,
                                                    &B::getAttackChargeCooldown);
  static GenericProperty<B, float> s_ChargeProbability(Name32(0x10F56D75u), &B::setAttackChargeProbability,
                                                       &B::getAttackChargeProbability);
  static GenericPropertyConstRef<B, Name32> s_CounterSkill(Name32(0x84242400u), &B::setCounterSkillName,
                                                           &B::getCounterSkillName);
  static GenericProperty<B, float> s_CounterProbability(Name32(0x9D0ADDE0u), &B::setCounterSkillProbability,
                                                        &B::getCounterSkillProbability);
  static GenericPropertyConstRef<B, Name32> s_ManaSkill(Name32(0xFBBD2D43u), &B::setManaSkillName,
                                                        &B::getManaSkillName);
  static GenericProperty<B, int> s_ManaThreshold(Name32(0xA7EA290Bu), &B::setManaSkillThreshold,
                                                 &B::getManaSkillThreshold);
  static GenericProperty<B, float> s_ChaseRun(Name32(0x960AB97Eu), &B::setChaseRunThreshold, &B::getChaseRunThreshold);
  static GenericProperty<B, float> s_ChargeSpeed(Name32(0xFD668393u), &B::setChargeSpeed, &B::getChargeSpeed);
  // The accessors of this pair go with the by-value property class, while the two roaming ranges
  // use the const-reference one. The property class has to match the accessor signatures or the
  // line will not compile.
  static GenericProperty<B, glm::vec2> s_Reengage(Name32(0x730572F9u), &B::setReengageDistance,
                                                  &B::getReengageDistance);
  static GenericProperty<B, float> s_ReengageDelay(Name32(0xB4D274AEu), &B::setReengageDelay, &B::getReengageDelay);
  static GenericPropertyConstRef<B, Name32> s_MemberBuff(Name32(0x3EAEEBCEu), &B::setTeamMemberBuffName,
                                                         &B::getTeamMemberBuffName);
  static GenericPropertyConstRef<B, Name32> s_LeaderBuff(Name32(0xA20C4593u), &B::setTeamLeaderBuffName,
                                                         &B::getTeamLeaderBuffName);
  static GenericPropertyConstRef<B, Name32> s_UnreachableSequence(Name32(0x3AA8BA46u), &B::setUnreachableActionSequence,
                                                                  &B::getUnreachableActionSequence);
  pushProperty(p_List, s_MinStrike);
  pushProperty(p_List, s_MaxSpawn);
  pushProperty(p_List, s_ReturnTimeout);
  pushProperty(p_List, s_MaxStrike);
  pushProperty(p_List, s_RoamingSpeed);
  pushProperty(p_List, s_ExtraA);
  pushProperty(p_List, s_ExtraB);
  pushProperty(p_List, s_Offscreen);
  pushProperty(p_List, s_StrikeAngle);
  pushProperty(p_List, s_TurnThreshold);
  pushProperty(p_List, s_RoamTime);
  pushProperty(p_List, s_RoamDistance);
  pushProperty(p_List, s_Reachability);
  pushProperty(p_List, s_Unreachable);
  pushProperty(p_List, s_TurnMove);
  pushProperty(p_List, s_IdleTurn);
  pushProperty(p_List, s_ChargeMax);
  pushProperty(p_List, s_ChargeInitial);
  pushProperty(p_List, s_ChargeCooldown);
  pushProperty(p_List, s_ChargeProbability);
  pushProperty(p_List, s_CounterSkill);
  pushProperty(p_List, s_CounterProbability);
  pushProperty(p_List, s_ManaSkill);
  pushProperty(p_List, s_ManaThreshold);
  pushProperty(p_List, s_ChaseRun);
  pushProperty(p_List, s_ChargeSpeed);
  pushProperty(p_List, s_Reengage);
  pushProperty(p_List, s_ReengageDelay);
  // The two buff names are listed just for behaviours that may team up, so the list differs in
  // length between behaviours. Look entries up by name and not by index, as the sequence entry
  // after them moves by two.
  if (hasFlag(SkillBasedFlags::kCanTeamUpOtherEnemies))
  {
    pushProperty(p_List, s_MemberBuff);
    pushProperty(p_List, s_LeaderBuff);
  }
  pushProperty(p_List, s_UnreachableSequence);
}

// The new data holds nothing from this behaviour or the component yet; initFromDescription fills
// it. A derived behaviour with its own data class has to override this method, the type name and
// the description factory together.
Tessel::Core::AIBehaviorData* BaseEnemyAIBehavior::createAIBehaviorData(Tessel::Core::AIComponent* p_Component) const
{
  return new BaseEnemyAIBehaviorData();
}

Name32 BaseEnemyAIBehavior::getAIBehaviorDataTypeName() const
{
  return kEnemyDataTypeName;
}

Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> BaseEnemyAIBehavior::createAIBehaviorDataDesc() const
{
  return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new BaseEnemyAIBehaviorDataDesc());
}

// ---------------------------------------------------------------------------------------
// Parameter accessors.

float BaseEnemyAIBehavior::getFollowSpeed(Tessel::Core::AIComponent* p_Component, Data* p_Data)
{
  if (p_Data->m_GroupController != nullptr)
    return p_Data->m_GroupController->getFollowSpeed(p_Data);
  return p_Data->getMoveSpeedModifier() * SkillBasedAIBehavior::getFollowSpeed();
}

// Checks in a fixed order: team first, then group, then the controller's own distance. An enemy in
// an active team therefore does not get the group's distance even when it has a group.
float BaseEnemyAIBehavior::getFollowDistance(Tessel::Core::AIComponent* p_Component, Data* p_Data)
{
  Tessel::Core::ActorControllerComponent* controller = p_Data->getActorController();
  if (p_Data->teamActive)
  {
    // A follower's own distance counts once it is above practically zero, so zero means that none
    // was set.
    if (p_Data->teamFollower && p_Data->m_CloseFollowDistance > 1e-6f)
      return p_Data->m_CloseFollowDistance;
    // The rest of the team closes in to two fifths of the usual distance: 300 becomes 120. Without
    // a controller the result is 0.
    return controller != nullptr ? 0.4f * controller->getFollowDistance() : 0.0f;
  }
  if (p_Data->m_GroupController != nullptr)
    return p_Data->m_GroupController->getFollowDistance(p_Data);
  return controller != nullptr ? controller->getFollowDistance() : 0.0f;
}

// Unlike the distance, the angle pays no heed to teams: the group decides if there is one,
// otherwise the controller, otherwise 0.
float BaseEnemyAIBehavior::getFollowAngle(Tessel::Core::AIComponent* p_Component, Data* p_Data)
{
  if (p_Data->m_GroupController != nullptr)
    return p_Data->m_GroupController->getFollowAngle(p_Data);
  Tessel::Core::ActorControllerComponent* controller = p_Data->getActorController();
  return controller != nullptr ? controller->getFollowAngle() : 0.0f;
}

uint32_t BaseEnemyAIBehavior::getBehaviorFlags(Tessel::Core::AIComponent* p_Component, Data* p_Data)
{
  return BehaviorFlags;
}

// The per-actor data is not consulted, so enemies that share this behaviour share the value. The
// flags above and the skill check parameter below work the same way.
float BaseEnemyAIBehavior::getMaxStrikeDistance(Tessel::Core::AIComponent* p_Component, Data* p_Data)
{
  return m_RangeTimerMaxDistance;
}

float BaseEnemyAIBehavior::getSkillCheckParameter(Tessel::Core::AIComponent* p_Component, Data* p_Data)
{
  return SkillLineOfSightSideOffset;
}

namespace
{
// Both parts have to be practically zero to count as no override. A pair of (0, 2) is a real
// override with a minimum of 0 and a maximum of 2. The small tolerance, about 0.00000012, stands
// in for an exact comparison of floats.
bool isZeroOverride(const glm::vec2& p_Value)
{
  const float epsilon = 1.0f / 8388608.0f;
  return std::fabs(p_Value.x) <= epsilon && std::fabs(p_Value.y) <= epsilon;
}
} // namespace

// The override replaces the interval as a pair: this method takes y and getStrikeIntervalMin takes
// x, after the same test, so the two ends do not come from different sources.
float BaseEnemyAIBehavior::getStrikeIntervalMax(Tessel::Core::AIComponent* p_Component, Data* p_Data)
{
  return isZeroOverride(p_Data->m_AttackIntervalOverride) ? StrikeIntervalMax : p_Data->m_AttackIntervalOverride.y;
}

float BaseEnemyAIBehavior::getStrikeIntervalMin(Tessel::Core::AIComponent* p_Component, Data* p_Data)
{
  return isZeroOverride(p_Data->m_AttackIntervalOverride) ? StrikeIntervalMin : p_Data->m_AttackIntervalOverride.x;
}

// The flag switches tracking off by returning 0 here and in getTrackingSpeed, whatever values are
// set. Both have to test the same flag.
float BaseEnemyAIBehavior::getTrackingDistance(Tessel::Core::AIComponent* p_Component, Data* p_Data)
{
  return hasFlag(SkillBasedFlags::kTrackTargetDuringStrikeInterval) ? TrackingDistance : 0.0f;
}

float BaseEnemyAIBehavior::getTrackingSpeed(Tessel::Core::AIComponent* p_Component, Data* p_Data)
{
  return hasFlag(SkillBasedFlags::kTrackTargetDuringStrikeInterval) ? TrackingSpeed : 0.0f;
}

// A negative override means none is set, while zero is a real value. An override of 0 gives a
// leash of 0; with -1 the behaviour's setting, 1000 in a default description, is used.
float BaseEnemyAIBehavior::getLeashDistance(Tessel::Core::AIComponent* p_Component, Data* p_Data)
{
  return p_Data->m_MaxEngageDistanceOverride >= 0.0f ? p_Data->m_MaxEngageDistanceOverride : m_MaxEngageDistance;
}

// Follows the same rule as the leash: an override of 0 or more wins, and a negative one falls back
// to the setting loaded from ReturnToBaseTimeout.
float BaseEnemyAIBehavior::getChaseLimit(const Data* p_Data) const
{
  return p_Data->m_ReturnThresholdOverride >= 0.0f ? p_Data->m_ReturnThresholdOverride : m_ReturnThreshold;
}
} // namespace Vantrel
