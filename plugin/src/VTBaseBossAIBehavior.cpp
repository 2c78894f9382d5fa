// The boss family's classes: descriptions and their serialised order, reflected properties,
// the per-actor data with its state setter and target assignment, and the boss's own sight
// test.

#include "VTBaseBossAIBehavior.h"
#include "VTAIStateReport.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreAINavigation.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSpawnPointComponent.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::GameObject;
using Tessel::Core::PropertyEntry;
using Tessel::Core::Serializer;
using Tessel::Foundation::Name32;

// These names go to the enum properties and to reportAIState together with the numeric state, so
// their order has to follow the values of eBossState.
const char* const kBossStateNames = "Idle:Attack:Dead:TauntIdle:Stunned:ReturnToBase:Custom";
const char* const kBossFlagNames = "None:SyncedSkeletonsSupport";
const char* const kBossDataFlagNames = "None:TrackTargetBetweenAttacks:SkipAttacks:CanSeeCurrentEnemy:DisabledEvade";
const char* const kBossHitReactionNames = "None:AllowedKnock:AllowedStun:AllowedNormal:AllowedAdditive";

namespace
{
// The bone of a target the boss's eye looks for.
const Name32 kTargetSightBone(0x414AE8F9u);
} // namespace

namespace BossUtil
{
// Gives null for a null object, for an object without a model and for a model without a skeleton,
// so callers test one result.
Tessel::Core::Skeleton* skeletonOf(GameObject* p_Object)
{
  auto* model = p_Object != nullptr ? p_Object->findComponent<Tessel::Core::ModelComponent>() : nullptr;
  return model != nullptr ? model->getSkeleton() : nullptr;
}

// Returns the creator only if it is a spawn point, recognised by its type name or by a spawn point
// component. For any other creator, or none, the result is null.
GameObject* spawnPointCreator(GameObject* p_Object)
{
  GameObject* creator = p_Object != nullptr ? p_Object->getCreator() : nullptr;
  if (creator == nullptr)
    return nullptr;
  if (creator->getTypeName() == BossEvents::kSpawnPointType || creator->findComponent<Tessel::Core::SpawnPointComponent>() != nullptr)
    return creator;
  return nullptr;
}

// Turns an axis of the object's own frame into world space. The attack code passes (0, 0, 1) to
// get the direction the boss faces.
glm::vec3 localAxis(const GameObject& p_Object, const glm::vec3& p_Axis)
{
  return p_Object.getWorldOrientation() * p_Axis;
}
} // namespace BossUtil

// ---------------------------------------------------------------------------------------
// Element classes.

void CustomTargetLockEntryDesc::serialize(Serializer& p_Serializer)
{
  p_Serializer.serialize(TargetLockName);
}

void CustomTargetLockEntry::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  using E = CustomTargetLockEntry;
  // The property object is static because the list keeps a pointer to it after this call returns.
  // It holds only accessors, so all entries can share it.
  static Tessel::Core::GenericPropertyConstRef<E, Name32> s_Name(Name32(0x685D6607u), &E::setTargetLockName,
                                                                 &E::getTargetLockName);
  p_List.push_back(PropertyEntry{&s_Name, 0u});
}

void CustomTargetLockEntry::initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc)
{
  // A description of another class leaves the entry as it is.
  if (const auto* desc = dynamic_cast<const CustomTargetLockEntryDesc*>(p_Desc))
    TargetLockName = desc->TargetLockName;
}

void CustomTargetLockEntry::saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const
{
  if (auto* desc = dynamic_cast<CustomTargetLockEntryDesc*>(p_Desc))
    desc->TargetLockName = TargetLockName;
}

void SyncedSkeletonEntryDesc::setToDefault()
{
  ChildName = Name32::Blank;
  LeadBoneName = Name32::Blank;
  MinLeadWeight = 0.25f;
  BlendDuration = 0.5f;
  TargetWeight = 1.0f;
}

// The order of these calls is the stored layout. Moving or inserting a field makes data written
// earlier load into the wrong members.
void SyncedSkeletonEntryDesc::serialize(Serializer& p_Serializer)
{
  p_Serializer.serialize(ChildName);
  p_Serializer.serialize(LeadBoneName);
  p_Serializer.serialize(MinLeadWeight);
  p_Serializer.serialize(BlendDuration);
  p_Serializer.serialize(TargetWeight);
}

void SyncedSkeletonEntry::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  using E = SyncedSkeletonEntry;
  static Tessel::Core::GenericPropertyConstRef<E, Name32> s_Child(Name32(0x96DB7B07u), &E::setChildName, &E::getChildName);
  static Tessel::Core::GenericPropertyConstRef<E, Name32> s_Lead(Name32(0xBC62ADABu), &E::setLeadBoneName,
                                                                 &E::getLeadBoneName);
  static Tessel::Core::GenericProperty<E, float> s_MinLead(Name32(0xA81B38C1u), &E::setMinLeadWeight, &E::getMinLeadWeight);
  static Tessel::Core::GenericProperty<E, float> s_Blend(Name32(0xA757C26Au), &E::setBlendDuration, &E::getBlendDuration);
  static Tessel::Core::GenericProperty<E, float> s_Target(Name32(0x878D6095u), &E::setTargetWeight, &E::getTargetWeight);
  // The current weight and the active flag are runtime state: they are listed as properties but
  // are not copied to or from the description.
  static Tessel::Core::GenericReadOnlyProperty<E, float> s_Current(Name32(0x9CFE78C4u), &E::getCurrentWeight);
  static Tessel::Core::GenericProperty<E, bool> s_Active(Name32(0x2EEE7E46u), &E::setActive, &E::getActive);
  for (Tessel::Core::Property* property :
       std::initializer_list<Tessel::Core::Property*>{&s_Child, &s_Lead, &s_MinLead, &s_Blend, &s_Target, &s_Current, &s_Active})
    p_List.push_back(PropertyEntry{property, 0u});
}

void SyncedSkeletonEntry::initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc)
{
  const auto* desc = dynamic_cast<const SyncedSkeletonEntryDesc*>(p_Desc);
  if (desc == nullptr)
    return;
  // The two names go through their setters because those also reset the cached slot, skeleton and
  // bone index. The three numbers have no cached data behind them and are assigned directly.
  setChildName(desc->ChildName);
  setLeadBoneName(desc->LeadBoneName);
  MinLeadWeight = desc->MinLeadWeight;
  BlendDuration = desc->BlendDuration;
  TargetWeight = desc->TargetWeight;
}

void SyncedSkeletonEntry::saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const
{
  auto* desc = dynamic_cast<SyncedSkeletonEntryDesc*>(p_Desc);
  if (desc == nullptr)
    return;
  desc->ChildName = ChildName;
  desc->LeadBoneName = LeadBoneName;
  desc->MinLeadWeight = MinLeadWeight;
  desc->BlendDuration = BlendDuration;
  desc->TargetWeight = TargetWeight;
}

// The processor slot and the target skeleton belong to the previous child, so both are dropped
// with the name. Assigning ChildName directly would leave the entry working on the old child.
void SyncedSkeletonEntry::setChildName(const Name32& p_Name)
{
  ChildName = p_Name;
  // Runs before targetSkeleton is cleared, while the entry still refers to the old skeleton.
  releaseProcessorSlot();
  targetSkeleton = nullptr;
}

void SyncedSkeletonEntry::setLeadBoneName(const Name32& p_Name)
{
  LeadBoneName = p_Name;
  // Marks the index as not looked up yet, so the index of the former bone is not used under the
  // new name.
  leadBoneIndex = kUnresolvedBone;
}

// ---------------------------------------------------------------------------------------
// Descriptions.

BaseBossAIBehaviorDesc::BaseBossAIBehaviorDesc() : BaseBossAIBehaviorDesc(kTypeName) {}

// Takes the type name as a parameter so that a derived description can pass its own. The name is
// kept because setToDefault has to write it again.
BaseBossAIBehaviorDesc::BaseBossAIBehaviorDesc(const char* p_TypeName)
    : CustomTargetLockEntry(Name32("CustomTargetLockEntry")), m_OwnTypeName(p_TypeName)
{
  setOwnDefaults();
}

// Holds just the defaults of this class, so the constructor can apply them without running the
// base defaults a second time.
void BaseBossAIBehaviorDesc::setOwnDefaults()
{
  // Written on each reset, so the type name survives whatever the base class's defaults put there.
  setTypeName(Name32(m_OwnTypeName));
  FollowDistance = 400.0f;
  StrikeIntervalMin = 0.0f;
  BossFlags = 0u;
  NoRagdollRadius = 600.0f;
  DestructionMessageDelay = 0.0f;
  CustomTargetLockEntry.clear();
}

void BaseBossAIBehaviorDesc::setToDefault()
{
  // The base goes first so that the values below win, for example a FollowDistance of 400.
  SkillBasedAIBehaviorDesc::setToDefault();
  setOwnDefaults();
}

void BaseBossAIBehaviorDesc::serialize(Serializer& p_Serializer)
{
  // The base data comes first in the stream and the boss fields follow in a fixed order. Loading
  // depends on the same order as saving.
  SkillBasedAIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(BossFlags);
  p_Serializer.serialize(NoRagdollRadius);
  p_Serializer.serialize(DestructionMessageDelay);
  CustomTargetLockEntry.serialize(p_Serializer);
}

BaseBossAIBehaviorDataDesc::BaseBossAIBehaviorDataDesc() : BaseBossAIBehaviorDataDesc(kTypeName) {}

BaseBossAIBehaviorDataDesc::BaseBossAIBehaviorDataDesc(const char* p_TypeName)
    : SyncedSkeletons(Name32(0xB64B4903u)), m_OwnTypeName(p_TypeName)
{
  setOwnDefaults();
}

void BaseBossAIBehaviorDataDesc::setOwnDefaults()
{
  setTypeName(Name32(m_OwnTypeName));
  AttackCooldown = 1.0f;
  State = 0u;
  stateTime = 0.0f;
  ActorScale = 1.0f;
  TurnCheckMaxDistance = 0.0f;
  TurnCheckMinDistance = 0.0f;
  TurnCheckDelay = 0.0f;
  // All eight bits are set, so no hit reaction is blocked until the data says otherwise.
  AllowedHitReactions = 0xFFu;
  // A blank eye bone makes canSeeTarget use the sight test of the base class.
  EyeBoneName = Name32::Blank;
  SyncedSkeletons.clear();
}

void BaseBossAIBehaviorDataDesc::setToDefault()
{
  SkillBasedAIBehaviorDataDesc::setToDefault();
  setOwnDefaults();
}

// As in the behaviour's description, the base data and then the fields in this order form the
// stored layout; the array of synced skeletons closes it.
void BaseBossAIBehaviorDataDesc::serialize(Serializer& p_Serializer)
{
  SkillBasedAIBehaviorDataDesc::serialize(p_Serializer);
  p_Serializer.serialize(AttackCooldown);
  p_Serializer.serialize(State);
  p_Serializer.serialize(stateTime);
  p_Serializer.serialize(ActorScale);
  p_Serializer.serialize(TurnCheckMaxDistance);
  p_Serializer.serialize(TurnCheckMinDistance);
  p_Serializer.serialize(TurnCheckDelay);
  p_Serializer.serialize(AllowedHitReactions);
  p_Serializer.serialize(EyeBoneName);
  SyncedSkeletons.serialize(p_Serializer);
}

// ---------------------------------------------------------------------------------------
// Data.

BaseBossAIBehaviorData::BaseBossAIBehaviorData() : SyncedSkeletons(Name32(0xB64B4903u)) {}

BaseBossAIBehaviorData::~BaseBossAIBehaviorData() = default;

Name32 BaseBossAIBehaviorData::getTypeName() const
{
  // Static, so the name is built from its string on the first call and reused afterwards.
  static const Name32 s_Name(BaseBossAIBehaviorDataDesc::kTypeName);
  return s_Name;
}

// Null when no behaviour is set or when it is not a boss behaviour, so the result has to be tested
// before use, as setState does.
const BaseBossAIBehavior* BaseBossAIBehaviorData::bossBehavior() const
{
  return dynamic_cast<const BaseBossAIBehavior*>(behavior);
}

void BaseBossAIBehaviorData::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  SkillBasedAIBehaviorData::addPropertiesToList(p_List);
  using D = BaseBossAIBehaviorData;
  static Tessel::Core::GenericProperty<D, float> s_Scale(Name32(0x877C63C1u), &D::setActorScale, &D::getActorScale);
  // Writing this property runs the whole of setState, with its group handling, destruction message
  // and event, and does not just store a number.
  static Tessel::Core::GenericEnumProperty<D, uint8_t> s_State(Name32(0xFFA17D78u), kBossStateNames, &D::setState,
                                                               &D::getState);
  static Tessel::Core::GenericEnumProperty<D, uint8_t> s_Previous(Name32(0x01AF56DBu), kBossStateNames,
                                                                  &D::setPreviousState, &D::getPreviousState);
  static Tessel::Core::GenericBitMaskProperty<D, uint32_t> s_Zones(Name32(0xEC4277DCu), kHitZoneNames,
                                                                   &D::setVulnerableHitZones, &D::getVulnerableHitZones);
  static Tessel::Core::GenericBitMaskProperty<D, uint32_t> s_Flags(Name32(0xD2CB8C95u), kBossDataFlagNames,
                                                                   &D::setBossDataFlags, &D::getBossDataFlags);
  static Tessel::Core::GenericProperty<D, float> s_TurnMax(Name32(0x9B90D712u), &D::setTurnCheckMaxDistance,
                                                           &D::getTurnCheckMaxDistance);
  static Tessel::Core::GenericProperty<D, float> s_TurnMin(Name32(0xB58EDA80u), &D::setTurnCheckMinDistance,
                                                           &D::getTurnCheckMinDistance);
  static Tessel::Core::GenericProperty<D, float> s_TurnDelay(Name32(0xAF9DF4F9u), &D::setTurnCheckDelay,
                                                             &D::getTurnCheckDelay);
  // The turn timer and the attack cooldown change while the boss fights, so they can be read here
  // but not written.
  static Tessel::Core::GenericReadOnlyProperty<D, float> s_TurnTimer(Name32(0xEB0B2D72u), &D::getTurnCheckTimer);
  static Tessel::Core::GenericReadOnlyProperty<D, float> s_Cooldown(Name32(0x961B08CBu), &D::getAttackCooldown);
  static Tessel::Core::GenericBitMaskProperty<D, uint8_t> s_Reactions(Name32(0x35D62D1Fu), kBossHitReactionNames,
                                                                      &D::setAllowedHitReactions, &D::getAllowedHitReactions);
  static Tessel::Core::GenericPropertyConstRef<D, Name32> s_Eye(Name32(0x922FB0A2u), &D::setEyeBoneName, &D::getEyeBoneName);
  for (Tessel::Core::Property* property : std::initializer_list<Tessel::Core::Property*>{
           &s_Scale, &s_State, &s_Previous, &s_Zones, &s_Flags, &s_TurnMax, &s_TurnMin, &s_TurnDelay, &s_TurnTimer,
           &s_Cooldown, &s_Reactions, &s_Eye})
    p_List.push_back(PropertyEntry{property, 0u});
}

void BaseBossAIBehaviorData::addPropertyArraysToList(Tessel::Core::PropertyArrayList& p_List) const
{
  SkillBasedAIBehaviorData::addPropertyArraysToList(p_List);
  // The list takes a pointer to a non-const array, hence the cast. The entry refers to this
  // object's own array and must not be used after the object is gone.
  p_List.push_back(Tessel::Core::PropertyArrayEntry{const_cast<SyncedSkeletonEntryArray*>(&SyncedSkeletons), 0u});
}

// A description of another class fills only the base part, and the call still returns true.
bool BaseBossAIBehaviorData::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  SkillBasedAIBehaviorData::initFromDescription(p_Desc);
  const auto* desc = dynamic_cast<const BaseBossAIBehaviorDataDesc*>(&p_Desc);
  if (desc == nullptr)
    return true;
  // The members are assigned directly. Loading therefore fires no state event, asks for no place
  // in a group and registers no destruction message, all of which setState would do.
  AttackCooldown = desc->AttackCooldown;
  // A saved boss comes back idle unless it was dead.
  m_CurrentState = desc->State == static_cast<uint8_t>(eBossState::Dead) ? desc->State : static_cast<uint8_t>(eBossState::Idle);
  stateTime = desc->stateTime;
  // Only the stored value changes here. It is setActorScale that also resizes the actor.
  ActorScale = desc->ActorScale;
  TurnCheckMaxDistance = desc->TurnCheckMaxDistance;
  TurnCheckMinDistance = desc->TurnCheckMinDistance;
  TurnCheckDelay = desc->TurnCheckDelay;
  AllowedHitReactions = desc->AllowedHitReactions;
  EyeBoneName = desc->EyeBoneName;
  SyncedSkeletons.initFromDescription(desc->SyncedSkeletons);
  return true;
}

bool BaseBossAIBehaviorData::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  SkillBasedAIBehaviorData::saveToDescription(p_Desc);
  auto* desc = dynamic_cast<BaseBossAIBehaviorDataDesc*>(&p_Desc);
  if (desc == nullptr)
    return true;
  desc->AttackCooldown = AttackCooldown;
  // The state is saved as it is, and the choice between idle and dead is made on loading. A boss
  // saved in Attack comes back in Idle, one saved in Dead stays in Dead.
  desc->State = m_CurrentState;
  desc->stateTime = stateTime;
  desc->ActorScale = ActorScale;
  desc->TurnCheckMaxDistance = TurnCheckMaxDistance;
  desc->TurnCheckMinDistance = TurnCheckMinDistance;
  desc->TurnCheckDelay = TurnCheckDelay;
  desc->AllowedHitReactions = AllowedHitReactions;
  desc->EyeBoneName = EyeBoneName;
  SyncedSkeletons.saveToDescription(desc->SyncedSkeletons);
  return true;
}

Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> BaseBossAIBehaviorData::createDescriptionObject() const
{
  return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new BaseBossAIBehaviorDataDesc());
}

bool BaseBossAIBehaviorData::copyFrom(const Tessel::Core::AIBehaviorData* p_Other)
{
  SkillBasedAIBehaviorData::copyFrom(p_Other);
  return false;
}

// Scales the actor by the same factor on all three axes. Without an actor the value is still
// stored.
void BaseBossAIBehaviorData::setActorScale(float p_Value)
{
  ActorScale = p_Value;
  if (GameObject* actor = getActorGameObject())
    actor->setScale(glm::vec3(p_Value));
}

void BaseBossAIBehaviorData::setMoveSpeedModifier(float p_Value)
{
  MoveSpeedModifier = p_Value;
  // Marks the follow settings as out of date. Writing the member directly would skip this mark.
  followSettingsDirty = true;
}

// The central state change. It first leaves the group if an attack ends, then sets up or cancels
// what belongs to attacking, and reports the change last. Setting the current state again is
// allowed: the attack set-up runs once more, but the previous state stays and no report or event
// is sent.
void BaseBossAIBehaviorData::setState(uint8_t p_State)
{
  const uint8_t old = m_CurrentState;
  // The previous state changes only on a real change: after Idle, Attack, Attack it is still Idle.
  if (p_State != old)
    m_PreviousState = old;
  m_CurrentState = p_State;
  GameObject* actor = getActorGameObject();
  const auto attack = static_cast<uint8_t>(eBossState::Attack);
  // The place in the group is held only while attacking. The pointer is cleared so that the next
  // attack asks for a place again.
  if (old == attack && p_State != attack && m_GroupController != nullptr)
  {
    m_GroupController->unregister(actor, this);
    m_GroupController = nullptr;
  }
  auto* component = actor != nullptr ? actor->findComponent<Tessel::Core::AIComponent>() : nullptr;
  const BaseBossAIBehavior* boss = bossBehavior();
  if (p_State == attack)
  {
    // The test for null keeps a repeated Attack from asking for a second place, which matters
    // because setTarget sets Attack for each target it accepts. If no place was given, the next
    // call tries again.
    if (m_GroupBits != 0u && actor != nullptr && m_GroupController == nullptr)
    {
      m_GroupController = Tessel::Core::AIGroupBehaviorManager::getInstance()->requestSpotInGroup(actor, this,
                                                                                                 getTargetGameObject());
      if (auto* character = actor->findComponent<Tessel::Core::CharacterControllerComponent>())
        character->m_InCombat = 1u;
    }
    // The default delay of 0 means that no destruction message is registered.
    if (boss != nullptr && boss->getDestructionMessageDelay() > 0.0f)
      registerDestructionGameMessage(component, boss->getDestructionMessageDelay());
  }
  else
  {
    // Entering any state other than Attack cancels the message, so it cannot outlast the fight.
    unregisterDestructionGameMessage(component);
  }
  if (p_State != old)
    reportAIState(actor, kBossStateNames, p_State);
  // Fired after all members are updated, so a handler that reads the data sees the new state and
  // the matching group.
  if (p_State != old && actor != nullptr)
    actor->fireEvent(Tessel::Core::AIBehavior::EventAIBehaviorStateChanged,
                     new Tessel::Core::AIBehaviorStateChangedEventArgs(actor, this, old, p_State));
}

// Ignored while the behaviour is paused or the boss is dead. A target that is accepted is followed
// and puts the boss into Attack; null stops the movement toward the old target but leaves the
// state as it is.
void BaseBossAIBehaviorData::setTarget(GameObject* p_Object, bool p_Flag)
{
  if (BehaviorPaused || isInState(eBossState::Dead))
    return;
  // Read before the base class replaces the target, because the clean-up at the end has to know
  // whom the boss was following.
  GameObject* oldTarget = getTargetGameObject();
  SkillBasedAIBehaviorData::setTarget(p_Object, p_Flag);
  ActorControllerComponent* controller = actorController.getLive();
  if (p_Object != nullptr)
  {
    // The base class may end up with no target even though one was passed. The boss then neither
    // follows nor attacks.
    if (getTargetGameObject() == nullptr)
      return;
    if (controller != nullptr)
      controller->setFollowTarget(getTargetGameObject());
    setState(static_cast<uint8_t>(eBossState::Attack));
    return;
  }
  moveDirection = glm::vec3(0.0f);
  moveDirectionDuration = 0.0f;
  // The controller is stopped only if it still follows the target being dropped. A follow target
  // set by someone else is left alone.
  if (controller != nullptr && oldTarget != nullptr && controller->getFollowTarget() == oldTarget)
  {
    controller->setDesiredSpeed(0.0f);
    controller->setMoveDirection(glm::vec3(0.0f));
    controller->resetFollowTarget();
  }
}

// Tests from the cheapest to the dearest: distance, then the viewing cone, then the actor's own
// line of sight. The side offset matters only when there is no eye bone and the base class
// decides.
bool BaseBossAIBehaviorData::canSeeTarget(GameObject* p_Object, float p_SideOffset)
{
  if (!EyeBoneName.valid())
    return SkillBasedAIBehaviorData::canSeeTarget(p_Object, p_SideOffset);
  GameObject* actor = getActorGameObject();
  if (actor == nullptr || p_Object == nullptr)
    return false;
  Tessel::Core::Skeleton* skeleton = BossUtil::skeletonOf(actor);
  // The actor's position is the starting value, and it stays in use when there is no skeleton.
  glm::vec3 eye = actor->getWorldPosition();
  if (skeleton != nullptr)
    skeleton->getBoneWorldPosition(skeleton->getBoneIndex(EyeBoneName), eye);
  auto* perception = actor->findComponent<Tessel::Core::PerceptionComponent>();
  if (perception == nullptr)
    return false;
  glm::vec3 point = p_Object->getWorldPosition();
  if (Tessel::Core::Skeleton* targetSkeleton = BossUtil::skeletonOf(p_Object))
    targetSkeleton->getBoneWorldPosition(targetSkeleton->getBoneIndex(kTargetSightBone), point);
  glm::vec3 v = point - eye;
  const float length = glm::length(v);
  // Avoids a division by zero when the eye and the point coincide. The vector then stays near
  // zero, so the dot product below is about 0 and passes only for a limit of 0 or less.
  if (length > 1e-8f)
    v /= length;
  if (length > perception->getVisualPerceptionRadius())
    return false;
  const glm::vec3 direction = actor->getWorldOrientation() * perception->getVisualPerceptionDir();
  // Both sides are cosines, so a larger limit means a narrower cone. With a limit of 0.5, which is
  // 60 degrees to either side, a target at 45 degrees gives 0.71 and passes, while one at 75
  // degrees gives 0.26 and fails.
  if (glm::dot(direction, v) < perception->getVisualPerceptionDirRangeCos())
    return false;
  // The eye's line to the target's sight bone, as offsets in each object's own frame.
  const glm::vec3 eyeOffset = glm::inverse(actor->getWorldOrientation()) * (eye - actor->getWorldPosition());
  const glm::vec3 pointOffset = glm::inverse(p_Object->getWorldOrientation()) * (point - p_Object->getWorldPosition());
  return actor->canSee(p_Object, eyeOffset, pointOffset);
}
} // namespace Vantrel
