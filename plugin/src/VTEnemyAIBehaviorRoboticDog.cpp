/*
 * Drives a four-legged enemy: tilts its body to the floor, moves it around its target in timed
 * strafing segments, lets takedowns pre-empt ordinary skills and reports gear pieces as they wear
 * out. Tuning values travel from the description classes into the behavior and its data object
 * through initFromDescription, and back through saveToDescription. The behavior holds the probe
 * offsets and piece names, while the data object holds what changes during play, such as the
 * strafe speed, backstab cooldown and broken flags. onActivate must run before state changes can
 * arrive, because it registers the behavior as the controller's state listener.
 */
#include "VTEnemyAIBehaviorRoboticDog.h"

#include "VTActorStates.h"
#include "VTEnemyAIBehaviorAgile.h"

#include "TesselCoreCombat.h"
#include "TesselCoreInterpolator.h"
#include "TesselCorePhysics.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreTaskManager.h"
#include "TesselMath2Util.h"

#include <cfloat>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::SkillInstance;
using Tessel::Foundation::Name32;

const Name32 EnemyAIBehaviorRoboticDog::kSnoutPart(0x2FE74FC1u);
const Name32 EnemyAIBehaviorRoboticDog::kHeadPart(0x18E203C0u);
const Name32 EnemyAIBehaviorRoboticDog::kRestPoseProperty(0x45160C45u);
const Name32 EnemyAIBehaviorRoboticDog::kCrouchAlias(0xEF1DC8FDu);

namespace
{
// Tested on the sending skill instance of an incoming attack; onGameMessage keeps such an attack
// from the base behavior.
constexpr uint32_t kUnansweredInstance = 0x40u;
// Tested on the skill, not on the instance: with this bit set, the instance keeps the speed factor
// it already had.
constexpr uint32_t kSkillKeepsSpeedFactor = 0x80u;
// Probes start above the point so that floor lying higher than the dog's own, as on an uphill
// slope, is still found.
constexpr float kProbeLift = 250.0f;
constexpr float kProbeDepth = 500.0f;
// A limit on height difference, not on angle. With the default offsets the pitch probes are 250
// apart, so about 31 degrees is the steepest pitch accepted; the roll probes are 100 apart, which
// allows about 56.
constexpr float kSteepestStep = 150.0f;

// Demands the registered type name as well as the C++ type. A class derived from the dog
// description under another type name is therefore refused, and the static_casts that follow a
// true result are valid.
bool isDogDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const Tessel::Core::AIBehaviorDesc*>(&p_Desc);
  return desc != nullptr && desc->getTypeName() == Name32(EnemyAIBehaviorDescRoboticDog::kTypeName) &&
         dynamic_cast<const EnemyAIBehaviorDescRoboticDog*>(&p_Desc) != nullptr;
}

// The same double check for the data object's description, relied on by both its loading and its
// saving.
bool isDogDataDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const Tessel::Core::AIBehaviorDataDesc*>(&p_Desc);
  return desc != nullptr && desc->getTypeName() == Name32(EnemyAIBehaviorDataRoboticDogDesc::kTypeName) &&
         dynamic_cast<const EnemyAIBehaviorDataRoboticDogDesc*>(&p_Desc) != nullptr;
}

// The floor height under a point, probed from above; 0 when no floor is found.
float floorBelow(const glm::vec3& p_Point)
{
  float height = 0.0f;
  if (!Tessel::Core::PhysXHelper::findNearestFloorBelow(p_Point + glm::vec3(0.0f, kProbeLift, 0.0f), height, kProbeDepth,
                                                        1u, nullptr))
    return 0.0f;
  return height;
}

// Turns a local axis into a unit direction in the horizontal plane, so probe offsets measure
// ground distance however far the body is already tilted. An axis pointing straight up or down has
// no horizontal part and comes back close to zero instead of being divided by a tiny length; both
// probes then fall on practically the same spot.
glm::vec3 horizontalAxis(const GameObject& p_Actor, const glm::vec3& p_Local)
{
  glm::vec3 axis = p_Actor.getWorldOrientation() * p_Local;
  axis.y = 0.0f;
  const float length = glm::length(axis);
  return length > 1e-8f ? axis / length : axis;
}
} // namespace

void EnemyAIBehaviorDescRoboticDog::setOwnDefaults()
{
  // Offsets are signed positions along one axis, with negative values behind the dog or on its
  // other side. Each pair needs its second probe position greater than its first, because
  // slopeAngle takes their difference as the run: 150 - (-100) = 250.
  m_PitchProbeForward = 150.0f;
  m_PitchProbeBackward = -100.0f;
  m_RollProbeSideA = -50.0f;
  m_RollProbeSideB = 50.0f;
  m_GearPieceA = Name32::Blank;
  m_GearPieceB = Name32::Blank;
  m_GearPieceC = Name32::Blank;
}

void EnemyAIBehaviorDescRoboticDog::setToDefault()
{
  EnemyFamilyDesc::setToDefault();
  setOwnDefaults();
}

void EnemyAIBehaviorDescRoboticDog::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseEnemyAIBehaviorDesc::serialize(p_Serializer);
  // Values go to the serializer without names, so the order of these calls is the layout of the
  // stored data. Reordering them or inserting one in the middle changes how existing data is read.
  p_Serializer.serialize(m_PitchProbeForward);
  p_Serializer.serialize(m_PitchProbeBackward);
  p_Serializer.serialize(m_RollProbeSideA);
  p_Serializer.serialize(m_RollProbeSideB);
  p_Serializer.serialize(m_GearPieceA);
  p_Serializer.serialize(m_GearPieceB);
  p_Serializer.serialize(m_GearPieceC);
}

void EnemyAIBehaviorDataRoboticDogDesc::setOwnDefaults()
{
  m_ParryStanceChance = 0.25f;
  m_GearPieceCThreshold = 0.5f;
  m_GearPieceCEvent = Name32::Blank;
  // One threshold and one event serve both piece A and piece B; piece C has its own pair.
  m_GearPieceABThreshold = 0.5f;
  m_GearPieceABEvent = Name32::Blank;
}

void EnemyAIBehaviorDataRoboticDogDesc::setToDefault()
{
  EnemyFamilyDesc::setToDefault();
  setOwnDefaults();
}

void EnemyAIBehaviorDataRoboticDogDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseEnemyAIBehaviorDataDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_ParryStanceChance);
  p_Serializer.serialize(m_GearPieceCThreshold);
  p_Serializer.serialize(m_GearPieceCEvent);
  p_Serializer.serialize(m_GearPieceABThreshold);
  p_Serializer.serialize(m_GearPieceABEvent);
}

bool EnemyAIBehaviorDataRoboticDog::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  // A description of another type is refused before the base class sees it, so a failed call
  // changes nothing.
  if (!isDogDataDescription(p_Desc))
    return false;
  BaseEnemyAIBehaviorData::initFromDescription(p_Desc);
  const auto& desc = static_cast<const EnemyAIBehaviorDataRoboticDogDesc&>(p_Desc);
  // The broken flags are not loaded here or saved below, as they are play state that onActivate
  // resets.
  m_ParryStanceChance = desc.m_ParryStanceChance;
  m_GearPieceCThreshold = desc.m_GearPieceCThreshold;
  m_GearPieceCEvent = desc.m_GearPieceCEvent;
  m_GearPieceABThreshold = desc.m_GearPieceABThreshold;
  m_GearPieceABEvent = desc.m_GearPieceABEvent;
  return true;
}

bool EnemyAIBehaviorDataRoboticDog::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  if (!isDogDataDescription(p_Desc))
    return false;
  BaseEnemyAIBehaviorData::saveToDescription(p_Desc);
  auto& desc = static_cast<EnemyAIBehaviorDataRoboticDogDesc&>(p_Desc);
  desc.m_ParryStanceChance = m_ParryStanceChance;
  desc.m_GearPieceCThreshold = m_GearPieceCThreshold;
  desc.m_GearPieceCEvent = m_GearPieceCEvent;
  desc.m_GearPieceABThreshold = m_GearPieceABThreshold;
  desc.m_GearPieceABEvent = m_GearPieceABEvent;
  return true;
}

void EnemyAIBehaviorDataRoboticDog::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseEnemyAIBehaviorData::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataRoboticDog;
  // The property objects are static: they are built on the first call and shared by every
  // instance, which works because they hold member function pointers and no object. The broken
  // flags are exposed read-only, so they can't be set through the property list.
  static Tessel::Core::GenericProperty<D, float> s_Parry(Name32(0xB9D52197u), &D::setParryStanceChance,
                                                         &D::getParryStanceChance);
  static Tessel::Core::GenericProperty<D, bool> s_SlowStrafe(Name32(0x6BF53F7Cu), &D::setAllowSlowStrafe,
                                                             &D::getAllowSlowStrafe);
  static Tessel::Core::GenericReadOnlyProperty<D, bool> s_CBroken(Name32(0xC1D4B885u), &D::getGearPieceCBroken);
  static Tessel::Core::GenericProperty<D, float> s_CThreshold(Name32(0x99AC2B7Du), &D::setGearPieceCThreshold,
                                                              &D::getGearPieceCThreshold);
  static Tessel::Core::GenericPropertyConstRef<D, Name32> s_CEvent(Name32(0x1355DAC0u), &D::setGearPieceCEvent,
                                                                   &D::getGearPieceCEvent);
  static Tessel::Core::GenericReadOnlyProperty<D, bool> s_ABroken(Name32(0x0F72036Au), &D::getGearPieceABroken);
  static Tessel::Core::GenericReadOnlyProperty<D, bool> s_BBroken(Name32(0x22906119u), &D::getGearPieceBBroken);
  static Tessel::Core::GenericProperty<D, float> s_ABThreshold(Name32(0xAEF6943Fu), &D::setGearPieceABThreshold,
                                                               &D::getGearPieceABThreshold);
  static Tessel::Core::GenericPropertyConstRef<D, Name32> s_ABEvent(Name32(0x8A350882u), &D::setGearPieceABEvent,
                                                                    &D::getGearPieceABEvent);
  for (Tessel::Core::Property* property : std::initializer_list<Tessel::Core::Property*>{
           &s_Parry, &s_SlowStrafe, &s_CBroken, &s_CThreshold, &s_CEvent, &s_ABroken, &s_BBroken, &s_ABThreshold,
           &s_ABEvent})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

bool EnemyAIBehaviorDataRoboticDog::onSkillInstanceStarted(SkillInstance* p_Instance)
{
  // Unlike the plain data, the strike timer keeps running: the dog's strikes are paced by
  // its movement segments.
  const Tessel::Core::Skill* skill = p_Instance != nullptr ? p_Instance->getSkill() : nullptr;
  // The attack speed is applied to the instance, leaving the shared skill unchanged. A null
  // instance or one without a skill is passed over, and the call still returns true.
  if (skill != nullptr && (skill->m_Flags & kSkillKeepsSpeedFactor) == 0u)
    p_Instance->m_SpeedFactor = AttackSpeedModifier;
  return true;
}

bool EnemyAIBehaviorDataRoboticDog::onSkillInstanceFinished(SkillInstance* p_Instance)
{
  // Undoes the turn smoothing that onActorStateChanged may have set to 0.4 or 0.2 during the
  // skill, returning to the 0.3 used on activation.
  if (ActorControllerComponent* controller = getActorController())
    controller->setTurnSpringSmoothTime(0.3f);
  return BaseEnemyAIBehaviorData::onSkillInstanceFinished(p_Instance);
}

EnemyAIBehaviorRoboticDog::EnemyAIBehaviorRoboticDog(const Tessel::Core::ObjectDesc* p_Desc)
    : EnemyFamilyBehavior(p_Desc, false)
{
  // The enemy base constructor has applied the description; a dog's own description is
  // applied again with the dog's fields.
  if (p_Desc != nullptr && isDogDescription(*p_Desc))
  {
    // Repeats the two steps of initFromDescription, whose type check has already been made in the
    // condition above.
    BaseEnemyAIBehavior::initFromDescription(*p_Desc);
    copyOwnFields(static_cast<const EnemyAIBehaviorDescRoboticDog&>(*p_Desc));
  }
}

// Shared by the constructor and initFromDescription. A new description field has to be added here
// and also in setOwnDefaults, serialize and saveToDescription, or its value is lost on one of
// those paths.
void EnemyAIBehaviorRoboticDog::copyOwnFields(const EnemyAIBehaviorDescRoboticDog& p_Desc)
{
  m_PitchProbeForward = p_Desc.m_PitchProbeForward;
  m_PitchProbeBackward = p_Desc.m_PitchProbeBackward;
  m_RollProbeSideA = p_Desc.m_RollProbeSideA;
  m_RollProbeSideB = p_Desc.m_RollProbeSideB;
  m_GearPieceA = p_Desc.m_GearPieceA;
  m_GearPieceB = p_Desc.m_GearPieceB;
  m_GearPieceC = p_Desc.m_GearPieceC;
}

bool EnemyAIBehaviorRoboticDog::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  if (!isDogDescription(p_Desc))
    return false;
  BaseEnemyAIBehavior::initFromDescription(p_Desc);
  copyOwnFields(static_cast<const EnemyAIBehaviorDescRoboticDog&>(p_Desc));
  return true;
}

bool EnemyAIBehaviorRoboticDog::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  if (!isDogDescription(p_Desc))
    return false;
  BaseEnemyAIBehavior::saveToDescription(p_Desc);
  auto& desc = static_cast<EnemyAIBehaviorDescRoboticDog&>(p_Desc);
  desc.m_PitchProbeForward = m_PitchProbeForward;
  desc.m_PitchProbeBackward = m_PitchProbeBackward;
  desc.m_RollProbeSideA = m_RollProbeSideA;
  desc.m_RollProbeSideB = m_RollProbeSideB;
  desc.m_GearPieceA = m_GearPieceA;
  desc.m_GearPieceB = m_GearPieceB;
  desc.m_GearPieceC = m_GearPieceC;
  return true;
}

void EnemyAIBehaviorRoboticDog::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseEnemyAIBehavior::addPropertiesToList(p_List);
  using C = EnemyAIBehaviorRoboticDog;
  static Tessel::Core::GenericProperty<C, float> s_PitchForward(Name32(0x6EB5E5CDu), &C::setPitchProbeForward,
                                                                &C::getPitchProbeForward);
  static Tessel::Core::GenericProperty<C, float> s_PitchBackward(Name32(0x61297A37u), &C::setPitchProbeBackward,
                                                                 &C::getPitchProbeBackward);
  static Tessel::Core::GenericProperty<C, float> s_RollA(Name32(0xC403A3F5u), &C::setRollProbeSideA,
                                                         &C::getRollProbeSideA);
  static Tessel::Core::GenericProperty<C, float> s_RollB(Name32(0x9E503AB8u), &C::setRollProbeSideB,
                                                         &C::getRollProbeSideB);
  static Tessel::Core::GenericPropertyConstRef<C, Name32> s_PieceA(Name32(0x02B26A81u), &C::setGearPieceA,
                                                                   &C::getGearPieceA);
  static Tessel::Core::GenericPropertyConstRef<C, Name32> s_PieceB(Name32(0x5F562198u), &C::setGearPieceB,
                                                                   &C::getGearPieceB);
  static Tessel::Core::GenericPropertyConstRef<C, Name32> s_PieceC(Name32(0x776B3B76u), &C::setGearPieceC,
                                                                   &C::getGearPieceC);
  for (Tessel::Core::Property* property : std::initializer_list<Tessel::Core::Property*>{
           &s_PitchForward, &s_PitchBackward, &s_RollA, &s_RollB, &s_PieceA, &s_PieceB, &s_PieceC})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

bool EnemyAIBehaviorRoboticDog::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  // A component that is already active gets its activation work here, before the base init runs,
  // so the listener is registered and the broken flags are clear by then. An inactive one is left
  // for a later onActivate.
  if (p_Component != nullptr && p_Component->getAIActive())
    onActivate(p_Component, p_Data);
  return BaseEnemyAIBehavior::init(p_Component, p_Data);
}

bool EnemyAIBehaviorRoboticDog::deinit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget)
{
  BaseEnemyAIBehavior::deinit(p_Component, p_Data, p_KeepTarget);
  return true;
}

void EnemyAIBehaviorRoboticDog::onActivate(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (auto* controller = EnemyFamily::actorComponent<ActorControllerComponent>(p_Component))
  {
    controller->setTurnSpringSmoothTime(0.3f);
    // From here on the controller reports state changes to onActorStateChanged, until onDeactivate
    // clears the listener.
    controller->setActorStateListener(this);
  }
  if (auto* data = familyData(p_Data))
  {
    // Each activation starts with all three pieces counted as intact, so each can fire its event
    // once more.
    data->m_GearPieceABroken = false;
    data->m_GearPieceBBroken = false;
    data->m_GearPieceCBroken = false;
  }
}

void EnemyAIBehaviorRoboticDog::onDeactivate(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (auto* controller = EnemyFamily::actorComponent<ActorControllerComponent>(p_Component))
    controller->setActorStateListener(nullptr);
}

// Without dog data nothing runs, not even the base update. Otherwise the order is cooldown,
// reaction pause, ground alignment and then the base update.
void EnemyAIBehaviorRoboticDog::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  auto* data = familyData(p_Data);
  if (data == nullptr)
    return;
  // Counted before the pause check, so the cooldown keeps running while the dog is held in a
  // reaction. It may end slightly below zero: 0.010 left and a frame of 0.016 gives -0.006, after
  // which it stays put.
  if (data->m_BackstabCooldown > 0.0f)
    data->m_BackstabCooldown -= p_Seconds;
  if (ActorControllerComponent* controller = data->getActorController())
  {
    // While the pause lasts, both the ground alignment and the base update are skipped for the
    // frame.
    if (EnemyFamily::runReactionPause(data, p_Seconds, false))
      return;
    // Pitch and roll take turns by the engine's frame count, so every dog corrects the same
    // axis in one frame.
    if (controller->getActorState() != EnemyActorState::kDead)
    {
      // Odd frames correct roll and even frames pitch, which limits the cost to three floor probes
      // per dog and frame. A dead dog keeps its last tilt but still reaches the base update.
      if ((Tessel::Core::TaskManager::getTotalFrameCounter() & 1u) != 0u)
        alignRollToGround(data);
      else
        alignPitchToGround(data);
    }
  }
  BaseEnemyAIBehavior::update(p_Component, p_Data, p_Seconds);
}

// Measures the floor between two offsets along an axis. The angle comes back unsigned and the rise
// signed, because pitch and roll turn the sign of the rise into a direction differently. A false
// result leaves p_Degrees untouched, and callers then keep the previous desired angle. The actor
// must not be null; both callers check that first.
bool EnemyAIBehaviorRoboticDog::slopeAngle(Data* p_Data, const glm::vec3& p_Axis, float p_Near, float p_Far,
                                           float& p_Degrees, float& p_Rise) const
{
  const GameObject* actor = p_Data->getActorGameObject();
  const glm::vec3 position = actor->getWorldPosition();
  const float nearHeight = floorBelow(position + p_Near * p_Axis);
  const float farHeight = floorBelow(position + p_Far * p_Axis);
  // The height under the dog itself serves just to spot dips and crests. With 30 at the near
  // probe, 0 under the dog and 40 at the far one, the result is level, not the slight slope the
  // outer probes alone would give. This test comes before the step limit, so a dip between very
  // uneven sides also counts as level.
  const float ownHeight = floorBelow(position);
  const float rise = farHeight - nearHeight;
  p_Rise = rise;
  // Standing in a dip or on a crest, or on a flat floor: level.
  if ((ownHeight < nearHeight && ownHeight < farHeight) || (ownHeight > nearHeight && ownHeight > farHeight) ||
      std::fabs(rise) <= 0.000001f)
  {
    p_Degrees = 0.0f;
    return true;
  }
  // A step this high is a wall or a ledge, not a slope.
  if (std::fabs(rise) > kSteepestStep)
    return false;
  const float run = p_Far - p_Near;
  // The cosine is run over slope length, and the factor converts radians to degrees. With a run of
  // 250 and a rise of 100, the slope length is about 269.3, the cosine 0.928 and the angle about
  // 21.8 degrees.
  p_Degrees = std::acos(run / std::sqrt(run * run + rise * rise)) * 57.29578f;
  return true;
}

void EnemyAIBehaviorRoboticDog::alignPitchToGround(Data* p_Data)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  const GameObject* actor = p_Data->getActorGameObject();
  // slopeAngle uses the actor without checking it, so this guard has to come first.
  if (controller == nullptr || actor == nullptr)
    return;
  const glm::vec3 forward = horizontalAxis(*actor, glm::vec3(0.0f, 0.0f, 1.0f));
  float degrees = 0.0f;
  float rise = 0.0f;
  // The far probe is the front one: a floor rising ahead pitches the nose up (negative).
  if (!slopeAngle(p_Data, forward, m_PitchProbeBackward, m_PitchProbeForward, degrees, rise))
    return;
  // A floor 100 higher at the front probe than at the back one, with the default offsets, sets a
  // pitch of about -21.8; the same drop sets +21.8.
  controller->setDesiredPitch(rise > 0.0f ? -degrees : degrees);
}

void EnemyAIBehaviorRoboticDog::alignRollToGround(Data* p_Data)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  const GameObject* actor = p_Data->getActorGameObject();
  if (controller == nullptr || actor == nullptr)
    return;
  const glm::vec3 side = horizontalAxis(*actor, glm::vec3(1.0f, 0.0f, 0.0f));
  float degrees = 0.0f;
  float rise = 0.0f;
  if (!slopeAngle(p_Data, side, m_RollProbeSideA, m_RollProbeSideB, degrees, rise))
    return;
  // The sign rule is the reverse of pitch: floor rising toward the local +x side gives a positive
  // roll. A rise of 50 across the default 100 sets about +26.6 degrees, and a fall of 50 sets
  // -26.6.
  controller->setDesiredRoll(rise < 0.0f ? -degrees : degrees);
}

// Returns the current speed and, unless p_ReportOnly is set, first starts a new strafing segment
// when the old one has run out or no speed has been chosen yet. Report-only calls leave the
// segment as it is, so asking for the speed can't change the dog's course.
float EnemyAIBehaviorRoboticDog::getMoveSpeed(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data, bool p_ReportOnly)
{
  auto* data = familyData(p_Data);
  if (data == nullptr)
    return 0.0f;
  if (!p_ReportOnly && (data->moveDirectionTime > data->moveDirectionDuration || data->m_StrafeSpeed <= 0.000001f))
  {
    // The direction is chosen while m_StrafeSpeed still holds the previous segment's value, which
    // chooseStrafeDirection reads for its slow-segment test. Swapping these two steps would change
    // which segments side-step.
    chooseStrafeDirection(p_Component, data);
    data->m_StrafeSpeed = getTrackingSpeed(p_Component, data);
    // A speed of zero would make the next call start another segment at once, so a positive
    // fallback takes its place.
    if (data->m_StrafeSpeed < 0.000001f)
      data->m_StrafeSpeed = 150.0f;
    // With the direction locked, the time can never exceed the duration, so a segment doesn't
    // expire by time.
    data->moveDirectionDuration = hasFlag(SkillBasedFlags::kTrackDirectionLocked) ? FLT_MAX : 2.5f;
  }
  // The modifier is applied on the way out and not stored, so a change to it takes effect in the
  // middle of a segment, and a modifier of zero doesn't trigger a new one.
  return data->getMoveSpeedModifier() * data->m_StrafeSpeed;
}

void EnemyAIBehaviorRoboticDog::chooseStrafeDirection(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data)
{
  auto* data = familyData(p_Data);
  if (data == nullptr)
    return;
  const uint32_t bits = getAllowedTrackingDirections(data);
  GameObject* actor = data->getActorGameObject();
  GameObject* target = data->getTargetGameObject();
  // Bit 1 permits a straight approach, taken when the target is beyond three quarters of the
  // tracking distance. With a tracking distance of 400, the dog closes in from anywhere past 300
  // and considers circling from 300 inward.
  if ((bits & 1u) != 0u && target != nullptr && actor != nullptr &&
      glm::length(target->getWorldPosition() - actor->getWorldPosition()) > 0.75f * getTrackingDistance(p_Component, data))
  {
    data->moveDirection = glm::vec3(0.0f, 0.0f, -1.0f);
    return;
  }
  // Bits 4 and 8 must both be set for circling; with one or neither, the choice falls to
  // findFreeDirections at the end.
  if ((bits & 12u) == 12u)
  {
    // The random value counts just when the target or the actor is missing; otherwise the position
    // test below replaces it.
    int32_t side = Tessel::Math2::Util::randomInt(0, 3);
    if (target != nullptr && actor != nullptr)
    {
      // The side of the dog as its target sees it: it keeps circling the way it stands.
      const glm::vec3 targetRight = target->getWorldOrientation() * glm::vec3(1.0f, 0.0f, 0.0f);
      // Example: a target at the origin whose right is +x, with the dog at x = -200. The
      // difference is +200 along x, the dot product is positive and side becomes 1. A dog exactly
      // in line with the target also gets 1.
      side = glm::dot(target->getWorldPosition() - actor->getWorldPosition(), targetRight) >= 0.0f ? 1 : 0;
    }
    glm::vec3 vector(0.0f);
    // Any side other than 0 or 1 leaves the vector at zero, so the dog gets no direction for this
    // segment.
    if (side == 0)
      vector = glm::vec3(1.0f, 0.0f, -0.75f);
    else if (side == 1)
      vector = glm::vec3(-1.0f, 0.0f, -0.75f);
    // A slow segment side-steps without closing in.
    if (data->m_StrafeSpeed < 300.0f)
      vector.z = 0.0f;
    // Normalizing keeps diagonal movement from being faster than straight movement: (1, 0, -0.75)
    // has length 1.25 and becomes (0.8, 0, -0.6). The zero vector is left out, since normalizing
    // it would divide by zero.
    if (side != 2 && glm::length(vector) > 1e-8f)
      vector = glm::normalize(vector);
    data->moveDirection = vector;
    return;
  }
  findFreeDirections(p_Component, data);
}

// Any request for a skill is first a chance for a takedown. A backstab is tried before a riposte,
// and whichever succeeds is returned in place of the requested skill, so callers can't assume that
// the instance they get belongs to the skill they named.
SkillInstance* EnemyAIBehaviorRoboticDog::activateSkillByName(AIComponent* p_Component, Data* p_Data, Name32 p_Skill,
                                                              bool p_MarkChosen, bool p_SecondFlag, uint32_t p_Value,
                                                              GameObject* p_Target)
{
  if (auto* data = familyData(p_Data))
  {
    if (SkillInstance* backstab = AgileTakedown::tryBackstab(*this, data, data->m_BackstabCooldown))
      return backstab;
    if (SkillInstance* riposte = AgileTakedown::tryRiposte(*this, data))
      return riposte;
  }
  return BaseEnemyAIBehavior::activateSkillByName(p_Component, p_Data, p_Skill, p_MarkChosen, p_SecondFlag, p_Value,
                                                  p_Target);
}

// Makes the same substitution for callers that hold a skill pointer. The two entry points need the
// same order of attempts, or the outcome would depend on how a skill was requested.
SkillInstance* EnemyAIBehaviorRoboticDog::activateSkill(AIComponent* p_Component, Data* p_Data,
                                                        Tessel::Core::Skill* p_Skill, bool p_MarkChosen,
                                                        bool p_SecondFlag, uint32_t p_Value, GameObject* p_Target)
{
  if (auto* data = familyData(p_Data))
  {
    if (SkillInstance* backstab = AgileTakedown::tryBackstab(*this, data, data->m_BackstabCooldown))
      return backstab;
    if (SkillInstance* riposte = AgileTakedown::tryRiposte(*this, data))
      return riposte;
  }
  return BaseEnemyAIBehavior::activateSkill(p_Component, p_Data, p_Skill, p_MarkChosen, p_SecondFlag, p_Value, p_Target);
}

bool EnemyAIBehaviorRoboticDog::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                                 Tessel::Core::GameMessage* p_Message,
                                                 Tessel::Core::GameMessageHitEntry* p_Entry, SkillInstance* p_Skill,
                                                 Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  auto* data = dynamic_cast<EnemyAIBehaviorDataRoboticDog*>(EnemyFamily::victimData(p_Victim));
  GameObject* dog = p_Victim != nullptr ? p_Victim->getGameObject() : nullptr;
  const uint32_t zone = ActorControllerComponent::getHitZone(p_Attacker, dog, false, nullptr);
  // The part is renamed before the base handler runs, so both that handler and the gear piece
  // check treat the hit as one on the head part. Hits from other zones keep the snout part.
  if (p_Reaction.hitPartName == kSnoutPart && (zone == 1u || zone == 2u || zone == 4u))
    p_Reaction.hitPartName = kHeadPart;
  // This goes to SkillBasedAIBehavior by name, unlike the other overrides here, which call
  // BaseEnemyAIBehavior. Its result is not used, and the method reports true in every case.
  SkillBasedAIBehavior::handleHitMessage(p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction);
  // Runs after the base handler, so durability and part name are read as that call left them.
  if (data != nullptr && dog != nullptr)
    checkGearPiece(*data, *dog, p_Reaction.hitPartName);
  return true;
}

// Fires a piece's event the first time a hit finds its durability under the threshold. A part
// without a matching child or without a gear piece component is ignored.
void EnemyAIBehaviorRoboticDog::checkGearPiece(EnemyAIBehaviorDataRoboticDog& p_Data, GameObject& p_Dog, Name32 p_Part)
{
  GameObject* child = p_Dog.getChildByName(p_Part);
  auto* piece = child != nullptr ? child->findComponent<Tessel::Core::CombatGearPieceComponent>() : nullptr;
  if (piece == nullptr)
    return;
  const Name32 name = child->getNameAsChild();
  const float durability = piece->getDurability();
  bool* broken = nullptr;
  float threshold = 0.0f;
  Name32 event;
  // The broken flag is tested along with the name, so a piece already reported matches no branch
  // and the method ends without an event. If A and B were given the same name, the first
  // qualifying hit would mark A and the next one B.
  if (!p_Data.m_GearPieceABroken && name == m_GearPieceA)
  {
    broken = &p_Data.m_GearPieceABroken;
    threshold = p_Data.m_GearPieceABThreshold;
    event = p_Data.m_GearPieceABEvent;
  }
  else if (!p_Data.m_GearPieceBBroken && name == m_GearPieceB)
  {
    broken = &p_Data.m_GearPieceBBroken;
    threshold = p_Data.m_GearPieceABThreshold;
    event = p_Data.m_GearPieceABEvent;
  }
  else if (!p_Data.m_GearPieceCBroken && name == m_GearPieceC)
  {
    broken = &p_Data.m_GearPieceCBroken;
    threshold = p_Data.m_GearPieceCThreshold;
    event = p_Data.m_GearPieceCEvent;
  }
  // The comparison is strict: with a threshold of 0.5, a durability of 0.5 does nothing and 0.49
  // counts as broken.
  if (broken == nullptr || !(durability < threshold))
    return;
  *broken = true;
  // The flag is already set when the event goes out, so a handler that leads back here won't fire
  // it a second time.
  p_Dog.fireEvent(event, nullptr);
}

bool EnemyAIBehaviorRoboticDog::onGameMessage(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                              Tessel::Core::GameMessage* p_Message)
{
  // Returning false here means the base behavior never learns of the attack and can't react to it.
  // An incoming attack without a sending instance is passed on as usual.
  if (p_Message != nullptr && p_Message->getMessageType() == kIncomingAttack && p_Message->m_SendingInstance != nullptr &&
      (p_Message->m_SendingInstance->m_Flags & kUnansweredInstance) != 0u)
    return false;
  return BaseEnemyAIBehavior::onGameMessage(p_Component, p_Data, p_Message);
}

// Called by the controller through the listener set in onActivate. It adjusts animation and
// turning as a side effect and returns false on every path.
bool EnemyAIBehaviorRoboticDog::onActorStateChanged(ActorControllerComponent* p_Actor, uint32_t p_State, uint32_t p_Other,
                                                    SkillInstance* p_Skill)
{
  GameObject* dog = p_Actor != nullptr ? p_Actor->getGameObject() : nullptr;
  if (dog == nullptr)
    return false;
  if (p_State == 0u)
  {
    // animate may return no interpolator, so the clock is cleared just when there is one.
    if (Tessel::Core::Interpolator* pose = dog->animate(kRestPoseProperty, 0.3f, 0.35f, 0u))
      pose->setClock(nullptr);
  }
  else if (p_State == 10u)
    p_Actor->setTurnSpringSmoothTime(0.4f);
  else if (p_State == 9u && p_Skill != nullptr && p_Skill->getSkill() != nullptr &&
           p_Skill->getSkill()->_getCooldownAlias() == kCrouchAlias)
  {
    // The same name serves as the skill's cooldown alias and as the property whose animation is
    // stopped. The shorter smoothing time makes the dog turn faster during this skill, until
    // onSkillInstanceFinished restores 0.3.
    dog->stopAnimatingProperty(kCrouchAlias);
    p_Actor->setTurnSpringSmoothTime(0.2f);
  }
  return false;
}
} // namespace Vantrel
