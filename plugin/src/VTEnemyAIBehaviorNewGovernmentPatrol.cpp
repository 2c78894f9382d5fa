/*
 * Runs an enemy that fights in one of three modes, at range, close with a shield or close without
 * one, and answers speed, distance and strike interval queries from the current mode. The attack
 * step calls chooseMode before the aggressive base does its work. An actor outside a team picks
 * its mode by target distance, while one in a team carries out a pending mode once its time is up.
 * Both routes end in setMode on the per-actor data, which may postpone or drop the request. The
 * behaviour object holds the two switching distances; mode, pending mode and mode time live in the
 * data.
 */
#include "VTEnemyAIBehaviorNewGovernmentPatrol.h"

#include "TesselCoreEventArgs.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;
using namespace ePatrolCombatMode;

const char* const kPatrolCombatModeNames = "Range:Shield:NoShield";
const Name32 EnemyAIBehaviorNewGovernmentPatrol::kShieldPieceName(0xAAA4A629u);
const Name32 EnemyAIBehaviorNewGovernmentPatrol::kShieldActionHint(0x89FBDDF4u);
const Name32 EnemyAIBehaviorNewGovernmentPatrol::kModeChangedEvent(0x01D3E023u);

namespace
{
// Both minimum times are compared with m_ModeTime, the time spent in the mode being left. A
// robot-like quick flip is ruled out this way: an actor that went close 4 seconds ago stays close
// until 7.5 seconds have passed, even if its target has already moved far away.
constexpr float kMinCloseModeTime = 3.0f;
constexpr float kMinRangeModeTime = 7.5f;
// Entering shield mode ORs these two bits in, 0x28 together, while leaving it writes 0 and so
// clears every state flag of the piece, not just these.
constexpr uint32_t kShieldPieceFlags = 0x08u | 0x20u;

bool isClose(uint8_t p_Mode)
{
  return p_Mode == kShield || p_Mode == kNoShield;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Descriptions.

void EnemyAIBehaviorDescNewGovernmentPatrol::setToDefault()
{
  // Base defaults go first so that the two distances set here stand. The gap between them keeps
  // the mode steady: at 800 units the target is neither within 550 nor beyond 1000, so the current
  // mode stays.
  EnemyFamilyDesc::setToDefault();
  m_RangeModeDistance = 1000.0f;
  m_CloseModeDistance = 550.0f;
}

// The call order fixes the order of values in the stream, base part first. Reordering these lines
// would make data stored earlier load into the wrong fields.
void EnemyAIBehaviorDescNewGovernmentPatrol::serialize(Tessel::Core::Serializer& p_Serializer)
{
  EnemyAIBehaviorDescAggressive::serialize(p_Serializer);
  p_Serializer.serialize(m_RangeModeDistance);
  p_Serializer.serialize(m_CloseModeDistance);
}

// ---------------------------------------------------------------------------------------
// Per-actor data.

void EnemyAIBehaviorDataNewGovernmentPatrol::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorDataAggressive::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataNewGovernmentPatrol;
  // The list entries keep pointers to these property objects, so they are static: built on the
  // first call, shared by later calls and alive after the method returns.
  static Tessel::Core::GenericProperty<D, bool> s_Shield(Name32(0x6E18E4A3u), &D::setShieldAllowed, &D::getShieldAllowed);
  static Tessel::Core::GenericProperty<D, bool> s_Range(Name32(0x928B55C3u), &D::setRangeAllowed, &D::getRangeAllowed);
  static Tessel::Core::GenericProperty<D, bool> s_Close(Name32(0xF80A9E3Au), &D::setCloseAllowed, &D::getCloseAllowed);
  static Tessel::Core::GenericEnumProperty<D> s_Mode(Name32(0x84B6E0D7u), kPatrolCombatModeNames, &D::setMode, &D::getMode);
  for (Tessel::Core::Property* property : std::initializer_list<Tessel::Core::Property*>{&s_Shield, &s_Range, &s_Close, &s_Mode})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

// A request ends in one of three ways: applied at once, stored in m_PendingMode for chooseMode to
// retry (in a team), or dropped (outside a team during a skill). Callers therefore can't assume
// that m_Mode equals p_Mode afterwards.
void EnemyAIBehaviorDataNewGovernmentPatrol::setMode(unsigned char p_Mode)
{
  ActorControllerComponent* controller = getActorController();
  const bool usingSkill = controller != nullptr && controller->getActorState() == EnemyActorState::kExecutingSkill;
  if (p_Mode != m_Mode && teamActive)
  {
    // Example for a team member in range mode for 2 seconds: a request for shield fails the 3
    // second minimum, so shield becomes pending and m_Mode stays range. A running skill postpones
    // the change whatever the time.
    if (usingSkill || (p_Mode == kRange && m_ModeTime < kMinRangeModeTime) ||
        (isClose(p_Mode) && m_ModeTime < kMinCloseModeTime))
    {
      m_PendingMode = p_Mode;
      return;
    }
  }
  if (usingSkill && !teamActive)
    return;
  // Asking for the mode already in force cancels a different pending one. Without this, chooseMode
  // would still carry out the older request later.
  if (teamActive && p_Mode == m_Mode && p_Mode != m_PendingMode)
    m_PendingMode = m_Mode;
  // A repeated request stops here, so it neither restarts the mode time nor queues another event.
  if (p_Mode == m_Mode)
    return;
  const uint8_t previous = m_Mode;
  m_Mode = p_Mode;
  // Keeping the pending mode equal to the new mode tells chooseMode that nothing is left to carry
  // out.
  if (teamActive)
    m_PendingMode = p_Mode;

  m_ModeTime = 0.0f;
  // Actor, shield child and gear piece may each be absent. The mode change stands regardless, and
  // the parts that depend on them are skipped.
  GameObject* actor = getActorGameObject();
  GameObject* shield = actor != nullptr ? actor->getChildByName(EnemyAIBehaviorNewGovernmentPatrol::kShieldPieceName) : nullptr;
  auto* piece = shield != nullptr ? shield->findComponent<Tessel::Core::CombatGearPieceComponent>() : nullptr;
  if (p_Mode == kShield)
  {
    if (piece != nullptr)
      piece->setStateFlags(piece->getStateFlags() | kShieldPieceFlags);
    if (auto* skeleton = actor != nullptr ? actor->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr)
      skeleton->setAnimationSelectorActionHint(EnemyAIBehaviorNewGovernmentPatrol::kShieldActionHint);
  }
  else if (piece != nullptr)
    piece->setStateFlags(0u);
  // The event carries the previous mode as an int32. The new one is already in m_Mode at this
  // point, so a handler can compare the two.
  if (actor != nullptr)
    actor->queueEvent(EnemyAIBehaviorNewGovernmentPatrol::kModeChangedEvent,
                      new Tessel::Core::AnyEventArgs(actor, Tessel::Foundation::NonRTTIAny(static_cast<int32_t>(previous),
                                                                                           Name32("Int"))),
                      0.0f);
}

// The enable value handed to the base is worked out here and p_Enabled is not consulted. The actor
// must see its enemy and either attack a live target or idle with a follow target. The side offset
// counts in range mode and is 0 in the close modes.
void EnemyAIBehaviorDataNewGovernmentPatrol::updateTargetVisibility(bool p_Enabled, float p_Seconds, float p_SideOffset)
{
  ActorControllerComponent* controller = getActorController();
  const bool watching = (m_EnemyFlags & eEnemyAction::kCanSeeCurrentEnemy) != 0u &&
                        ((getState() == eEnemyState::Attack && hasLiveTarget()) ||
                         (getState() == eEnemyState::Idle && controller != nullptr && controller->getFollowTarget() != nullptr));
  EnemyAIBehaviorDataAggressive::updateTargetVisibility(watching, p_Seconds, m_Mode == kRange ? p_SideOffset : 0.0f);
}

// ---------------------------------------------------------------------------------------
// The behaviour.

EnemyAIBehaviorNewGovernmentPatrol::EnemyAIBehaviorNewGovernmentPatrol(const Tessel::Core::ObjectDesc* p_Desc)
    : EnemyFamilyBehavior(p_Desc)
{
  if (p_Desc != nullptr)
    copyOwnFields(*p_Desc);
}

void EnemyAIBehaviorNewGovernmentPatrol::copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc)
{
  // A description of another type fails the cast and leaves both distances as they were, so the
  // constructor and initFromDescription can pass in whatever they receive.
  if (const auto* desc = dynamic_cast<const EnemyAIBehaviorDescNewGovernmentPatrol*>(&p_Desc))
  {
    m_RangeModeDistance = desc->m_RangeModeDistance;
    m_CloseModeDistance = desc->m_CloseModeDistance;
  }
}

void EnemyAIBehaviorNewGovernmentPatrol::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorAggressive::addPropertiesToList(p_List);
  using C = EnemyAIBehaviorNewGovernmentPatrol;
  static Tessel::Core::GenericProperty<C, float> s_Range(Name32(0xF0C0EFD2u), &C::setRangeModeDistance,
                                                         &C::getRangeModeDistance);
  static Tessel::Core::GenericProperty<C, float> s_Close(Name32(0xF6A78A49u), &C::setCloseModeDistance,
                                                         &C::getCloseModeDistance);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Range, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Close, 0u});
}

bool EnemyAIBehaviorNewGovernmentPatrol::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const bool result = EnemyAIBehaviorAggressive::initFromDescription(p_Desc);
  // Own fields are copied whatever the base reports; its result is still what the caller gets.
  copyOwnFields(p_Desc);
  return result;
}

bool EnemyAIBehaviorNewGovernmentPatrol::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  EnemyAIBehaviorAggressive::saveToDescription(p_Desc);
  // The type name is written after the base has saved, so the name of this class is the one that
  // remains.
  if (auto* header = dynamic_cast<Tessel::Core::AIBehaviorDesc*>(&p_Desc))
    header->setTypeName(getTypeName());
  if (auto* desc = dynamic_cast<EnemyAIBehaviorDescNewGovernmentPatrol*>(&p_Desc))
  {
    desc->m_RangeModeDistance = m_RangeModeDistance;
    desc->m_CloseModeDistance = m_CloseModeDistance;
  }
  return true;
}

bool EnemyAIBehaviorNewGovernmentPatrol::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  const bool result = EnemyAIBehaviorAggressive::init(p_Component, p_Data);
  // Goes through setMode, so its rules hold here too: during a skill, or in a team before the
  // minimum time, range mode is not taken at once.
  if (auto* data = familyData(p_Data))
    data->setMode(kRange);
  return result;
}

bool EnemyAIBehaviorNewGovernmentPatrol::postInit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  BaseEnemyAIBehavior::postInit(p_Component, p_Data);
  Data* data = asEnemyData(p_Data);
  // The controller is given the follow distance that fits the mode and team state at this moment;
  // a later mode change in setMode does not write it again.
  if (ActorControllerComponent* controller = data != nullptr ? data->getActorController() : nullptr)
    controller->setFollowDistance(getFollowDistance(p_Component, data));
  return true;
}

// Works in a fixed order: add the time, choose by distance when outside a team, replace a pending
// mode that is no longer allowed, then carry out the pending mode when in a team.
void EnemyAIBehaviorNewGovernmentPatrol::chooseMode(EnemyAIBehaviorDataNewGovernmentPatrol& p_Data, float p_Seconds)
{
  p_Data.m_ModeTime += p_Seconds;
  ActorControllerComponent* controller = p_Data.getActorController();
  const uint32_t actorState = controller != nullptr ? controller->getActorState() : 0u;
  if (!p_Data.teamActive && p_Data.getState() != eEnemyState::Transition &&
      actorState != EnemyActorState::kLineRideFinished && p_Data.hasLiveTarget())
  {
    // The close limit is inclusive and the range limit below is exclusive. With the defaults, 550
    // units triggers the close modes, 1000 changes nothing and 1001 triggers range.
    if (p_Data.getDistanceToTarget() <= m_CloseModeDistance && p_Data.m_CloseAllowed &&
        p_Data.m_ModeTime >= kMinCloseModeTime)
    {
      // The shield needs permission and durability above 0. An actor whose shield breaks while the
      // target is near thus falls to no-shield mode, once 3 seconds have passed since the last
      // change.
      if (!p_Data.m_ShieldAllowed || p_Data.ShieldCurrentDurability <= 0.0f)
        p_Data.setMode(kNoShield);
      else if (p_Data.m_Mode != kShield)
        p_Data.setMode(kShield);
    }
    // A switch made just above has set m_ModeTime to 0, so this test can't reverse it in the same
    // update, even if the distances were set to overlap.
    if (p_Data.getDistanceToTarget() > m_RangeModeDistance && p_Data.m_Mode != kRange && p_Data.m_RangeAllowed &&
        p_Data.m_ModeTime >= kMinRangeModeTime)
      p_Data.setMode(kRange);
  }
  // Falls back from range to shield to no shield. Range goes to shield only if the shield is
  // allowed, so one pass is enough to settle it.
  if (p_Data.m_PendingMode == kShield && !p_Data.m_ShieldAllowed)
    p_Data.m_PendingMode = kNoShield;
  else if (p_Data.m_PendingMode == kRange && !p_Data.m_RangeAllowed)
    p_Data.m_PendingMode = p_Data.m_ShieldAllowed ? kShield : kNoShield;
  // Skipped during a skill, since setMode would merely store the same pending mode again.
  if (p_Data.teamActive && p_Data.getState() != eEnemyState::Transition &&
      actorState != EnemyActorState::kExecutingSkill && p_Data.m_Mode != p_Data.m_PendingMode)
  {
    if (p_Data.m_PendingMode == kRange)
    {
      if (p_Data.m_ModeTime < kMinRangeModeTime)
        return;
      p_Data.setMode(kRange);
    }
    if (isClose(p_Data.m_PendingMode) && p_Data.m_ModeTime >= kMinCloseModeTime)
      p_Data.setMode(p_Data.m_PendingMode);
  }
}

void EnemyAIBehaviorNewGovernmentPatrol::handleStateAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds,
                                                           bool p_KeepStrikeWait)
{
  // The mode is settled before the base attack step, so values looked up by mode during that step
  // match the new mode.
  if (auto* data = familyData(p_Data))
    chooseMode(*data, p_Seconds);
  EnemyAIBehaviorAggressive::handleStateAttack(p_Component, p_Data, p_Seconds, p_KeepStrikeWait);
}

// Picks one of three values by mode. Missing data or data of another type is turned into 0xFF,
// which matches no case and gives 0.
float EnemyAIBehaviorNewGovernmentPatrol::byMode(const Data* p_Data, float p_Range, float p_Shield, float p_NoShield)
{
  const auto* data = dynamic_cast<const EnemyAIBehaviorDataNewGovernmentPatrol*>(p_Data);
  switch (data != nullptr ? data->m_Mode : 0xFFu)
  {
  case kRange:
    return p_Range;
  case kShield:
    return p_Shield;
  case kNoShield:
    return p_NoShield;
  default:
    return 0.0f;
  }
}

float EnemyAIBehaviorNewGovernmentPatrol::getFollowSpeed(AIComponent* p_Component, Data* p_Data)
{
  return byMode(p_Data, 313.0f, 146.0f, 201.0f);
}

float EnemyAIBehaviorNewGovernmentPatrol::getFollowDistance(AIComponent* p_Component, Data* p_Data)
{
  // In a team the distance ignores the mode. A follower with a close distance of 450 gets 450, one
  // with 0 gets 300, and a member that isn't a follower gets 300 in either case.
  if (p_Data != nullptr && p_Data->teamActive)
    return p_Data->teamFollower && p_Data->m_CloseFollowDistance > 1e-6f ? p_Data->m_CloseFollowDistance : 300.0f;
  const auto* data = dynamic_cast<const EnemyAIBehaviorDataNewGovernmentPatrol*>(p_Data);
  return data != nullptr && data->m_Mode == kRange ? 7500.0f : 300.0f;
}

uint32_t EnemyAIBehaviorNewGovernmentPatrol::getBehaviorFlags(AIComponent* p_Component, Data* p_Data)
{
  const auto* data = dynamic_cast<const EnemyAIBehaviorDataNewGovernmentPatrol*>(p_Data);
  // For a known mode these flags replace those of the base instead of adding to them; the base
  // answers when the data or the mode is unknown.
  if (data == nullptr || data->m_Mode > kNoShield)
    return EnemyAIBehaviorAggressive::getBehaviorFlags(p_Component, p_Data);
  return data->m_Mode == kRange ? 8u : 0u;
}

float EnemyAIBehaviorNewGovernmentPatrol::getMaxStrikeDistance(AIComponent* p_Component, Data* p_Data)
{
  return byMode(p_Data, 2500.0f, 1500.0f, 1500.0f);
}

float EnemyAIBehaviorNewGovernmentPatrol::getSkillCheckParameter(AIComponent* p_Component, Data* p_Data)
{
  return byMode(p_Data, 60.0f, 75.0f, 75.0f);
}

float EnemyAIBehaviorNewGovernmentPatrol::getStrikeIntervalMax(AIComponent* p_Component, Data* p_Data)
{
  // Must stay at or above getStrikeIntervalMin for the same mode. The pairs are 0.75 to 1.25 at
  // range, 1.5 to 2.5 with the shield and 0.75 to 1.75 without it.
  return byMode(p_Data, 1.25f, 2.5f, 1.75f);
}

float EnemyAIBehaviorNewGovernmentPatrol::getStrikeIntervalMin(AIComponent* p_Component, Data* p_Data)
{
  return byMode(p_Data, 0.75f, 1.5f, 0.75f);
}

float EnemyAIBehaviorNewGovernmentPatrol::getTrackingDistance(AIComponent* p_Component, Data* p_Data)
{
  return byMode(p_Data, 1000.0f, 400.0f, 700.0f);
}

float EnemyAIBehaviorNewGovernmentPatrol::getTrackingSpeed(AIComponent* p_Component, Data* p_Data)
{
  return byMode(p_Data, 130.0f, 146.0f, 201.0f);
}
} // namespace Vantrel
