/*
 * Drives a melee enemy that dodges, holds a parry stance, blocks, and replaces a requested skill
 * with a backstab or riposte when the target's position allows it. Settings live in the behaviour,
 * while timers and flags live in a per-actor data object that the behaviour looks up in its
 * callbacks. Skill callbacks on the data raise a dodge request, and the attack state later
 * consumes it once no skill is running. The per-frame update advances the cool-downs, stance and
 * low-health reaction before handing over to the base class. Activation registers the behaviour as
 * the actor's state listener, and deactivation must remove it again.
 */
#include "VTEnemyAIBehaviorAgile.h"

#include "VTCombatHelper.h"
#include "VTWorldFrame.h"

#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInterpolator.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselMath2Util.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::CharacterControllerComponent;
using Tessel::Core::GameObject;
using Tessel::Core::PerceptionComponent;
using Tessel::Core::SkeletalAnimationComponent;
using Tessel::Core::SkillInstance;
using Tessel::Foundation::Name32;

const Name32 EnemyAIBehaviorAgile::kTeleportBehindEvent(0x90AEEF35u);
const Name32 EnemyAIBehaviorAgile::kDodgeSkill(0xD2B9ABA5u);
// Used twice by the backstab: to ask the skill selector which skill supplies the angle limit, and
// to activate the skill itself.
const Name32 EnemyAIBehaviorAgile::kBackstabSkill(0xAA0F9F49u);
const Name32 EnemyAIBehaviorAgile::kRiposteSkill(0xC8C499D7u);
const Name32 EnemyAIBehaviorAgile::kParryStanceHint(0x94453F6Eu);
const Name32 EnemyAIBehaviorAgile::kLeaveParryStanceHint(0x06B0B5D4u);

namespace
{
// The special skill: no block cool-down after it, no dodge, and a lowered perception height
// while it runs.
const Name32 kCrouchAlias(0xEF1DC8FDu);
const Name32 kSlowAlias(0x9113ACC8u);
const Name32 kNoBlockReactionSkill(0x93A0FD69u);
const Name32 kRestPoseProperty(0x45160C45u);
const Name32 kBackstabEvent(0xD7BC12BEu);
const Name32 kBackstabAttackerSequence(0x5A94851Au);
const Name32 kBackstabTargetSequence(0xC9377707u);
// A target whose name as a child equals this is refused as a backstab victim before any geometry
// is tested.
const Name32 kNeverBackstabbed(0x25BD29B8u);
const Name32 kRiposteEvent(0xDAE27D50u);
const Name32 kRiposteAttackerSequence(0xCD94D55Du);
const Name32 kRiposteTargetSequence(0x6CFD8247u);
const Name32 kRiposteApproachProperty(0xB1F68F0Eu);
// A skill with this flag bit keeps its own speed factor when it starts; the others on the default
// path are given AttackSpeedModifier.
constexpr uint32_t kSkillKeepsSpeedFactor = 0x80u;
// Both bodies of a takedown are put into this one group before the attacker is moved close to the
// victim.
constexpr uint32_t kTakedownCollisionGroup = 31u;

float drawUnit()
{
  return Tessel::Math2::Util::randomFloat(0.0f, 1.0f);
}

// Accepts a null instance or an instance without a skill and gives Blank for both, so callers can
// compare the result without checking first.
Name32 cooldownAliasOf(const SkillInstance* p_Instance)
{
  const Tessel::Core::Skill* skill = p_Instance != nullptr ? p_Instance->getSkill() : nullptr;
  return skill != nullptr ? skill->getCooldownAlias() : Name32::Blank;
}

// Brings an angle in radians into [-pi, pi] by whole turns; exactly pi or -pi stays as it is. For
// example 1.5 pi becomes -0.5 pi. One turn is removed per pass, so it suits angles that are only a
// few turns out.
float wrapAngle(float p_Angle)
{
  while (p_Angle > kPi)
    p_Angle -= 2.0f * kPi;
  while (p_Angle < -kPi)
    p_Angle += 2.0f * kPi;
  return p_Angle;
}

// The yaw of an orientation about the vertical axis.
float yawOf(const glm::quat& p_Orientation)
{
  const float x = p_Orientation.x;
  const float y = p_Orientation.y;
  const float z = p_Orientation.z;
  const float w = p_Orientation.w;
  // These two terms are the x and z of the rotated +Z axis, so yaw 0 looks along +Z and pi/2 along
  // +X, which matches yawRotation and forwardOf.
  return std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
}

// The difference of two wrapped yaws, within [0, pi].
float yawDifference(float p_First, float p_Second)
{
  float second = p_Second;
  if (second - p_First > kPi)
    second -= 2.0f * kPi;
  else if (p_First - second > kPi)
    second += 2.0f * kPi;
  float difference = std::fabs(second - p_First);
  while (difference > kPi)
    difference -= kPi;
  return difference;
}

glm::quat yawRotation(float p_Yaw)
{
  return glm::angleAxis(p_Yaw, glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::vec3 forwardOf(const GameObject& p_Object)
{
  return p_Object.getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
}

// Turns an actor to the yaw: its object, its desired yaw and its turn.
void turnTo(GameObject& p_Object, ActorControllerComponent& p_Controller, float p_Yaw)
{
  // The orientation is rebuilt from the yaw alone, so any pitch or roll is dropped. The yaw comes
  // in as radians, while the controller's desired yaw is set in degrees.
  p_Object.setWorldOrientation(yawRotation(p_Yaw));
  p_Controller.setDesiredYaw(glm::degrees(p_Yaw));
  // Must follow setDesiredYaw, so that the current yaw is synchronised after the new goal is in
  // place and not with the old one.
  p_Controller.syncCurrentYaw();
  p_Controller.updateTurnDirection(true);
}

// Goes straight to the controller and not through the behaviour's activateSkill overrides. Those
// overrides try a takedown first, so a takedown that used them would call itself again. A null
// result means that nothing started, and the takedowns then leave both actors untouched.
Tessel::Core::SkillInstance* activateByName(ActorControllerComponent& p_Controller, Name32 p_Skill)
{
  Tessel::Core::Skill* skill = Tessel::Core::SkillManager::getInstance()->getSkillByName(p_Skill);
  return p_Controller.activateSkill(skill, false, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, nullptr);
}

// The absolute yaw at which the actor faces the object.
float absoluteYawToFace(const ActorControllerComponent& p_Controller, const GameObject& /*p_Actor*/, const GameObject& p_Target)
{
  // Starts at zero so that the wrapped result is defined even if the call below writes nothing.
  float yaw = 0.0f;
  p_Controller.getYawToFace(&p_Target, yaw, 0u, true);
  return wrapAngle(yaw);
}
} // namespace

// ---------------------------------------------------------------------------------------
// Descriptions.

void EnemyAIBehaviorDescAgile::setOwnDefaults()
{
  m_DodgeChance = 0.5f;
  m_ParryStanceRampTime = 0.25f;
  // With a threshold of 0 the low-health skill stays off unless health drops below zero, because
  // the test in update is a strict less-than.
  m_LowHealthThreshold = 0.0f;
  // Counted from one: update subtracts 1, so 8 selects entry index 7. The value is unsigned and
  // has to be at least 1.
  m_LowHealthSkillEntry = 8u;
}

void EnemyAIBehaviorDescAgile::setToDefault()
{
  EnemyFamilyDesc::setToDefault();
  setOwnDefaults();
}

// The fields are passed without names, so their order here is the order in the data. Moving a line
// or inserting a field in the middle changes how existing data is read.
void EnemyAIBehaviorDescAgile::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseEnemyAIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_DodgeChance);
  p_Serializer.serialize(m_ParryStanceRampTime);
  p_Serializer.serialize(m_LowHealthThreshold);
  p_Serializer.serialize(m_LowHealthSkillEntry);
}

void EnemyAIBehaviorDataAgileDesc::setToDefault()
{
  EnemyFamilyDesc::setToDefault();
  m_ParryStanceChance = 0.25f;
}

void EnemyAIBehaviorDataAgileDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseEnemyAIBehaviorDataDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_ParryStanceChance);
}

// ---------------------------------------------------------------------------------------
// Per-actor data.

bool EnemyAIBehaviorDataAgile::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  BaseEnemyAIBehaviorData::initFromDescription(p_Desc);
  // A description of another type is accepted too: the cast gives null, the parry chance keeps its
  // present value and the call still reports success.
  if (const auto* desc = dynamic_cast<const EnemyAIBehaviorDataAgileDesc*>(&p_Desc))
    m_ParryStanceChance = desc->m_ParryStanceChance;
  return true;
}

bool EnemyAIBehaviorDataAgile::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  BaseEnemyAIBehaviorData::saveToDescription(p_Desc);
  if (auto* desc = dynamic_cast<EnemyAIBehaviorDataAgileDesc*>(&p_Desc))
    desc->m_ParryStanceChance = m_ParryStanceChance;
  return true;
}

void EnemyAIBehaviorDataAgile::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseEnemyAIBehaviorData::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataAgile;
  // The property objects are function statics, shared by all instances, so the pointers put in the
  // list stay valid after the call. They hold member function pointers and no actor's state.
  static Tessel::Core::GenericProperty<D, float> s_ParryChance(Name32(0xB9D52197u), &D::setParryStanceChance,
                                                               &D::getParryStanceChance);
  static Tessel::Core::GenericProperty<D, bool> s_SlowStrafe(Name32(0x6BF53F7Cu), &D::setAllowSlowStrafe,
                                                             &D::getAllowSlowStrafe);
  // Read-only because the stance must change through enterParryStance and leaveParryStance, which
  // keep the animation hint and the timers in step with the flag.
  static Tessel::Core::GenericReadOnlyProperty<D, bool> s_InStance(Name32(0xB1C68A04u), &D::getInParryStance);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_ParryChance, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_SlowStrafe, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_InStance, 0u});
}

// Decides whether to ask for a dodge; it only raises m_DodgeRequested and starts nothing. The
// target must be nearer than 300, the actor's state at most 9, and no blocked duration may be left
// on the controller. handleStateAttack later acts on the request and clears it.
void EnemyAIBehaviorDataAgile::rollDodge(SkillInstance* p_Instance)
{
  if (cooldownAliasOf(p_Instance) == kCrouchAlias || getDistanceToTarget() >= 300.0f)
    return;
  ActorControllerComponent* controller = getActorController();
  GameObject* actor = getActorGameObject();
  auto* ai = actor != nullptr ? actor->findComponent<AIComponent>() : nullptr;
  if (ai == nullptr || controller == nullptr || controller->getActorState() > 9u ||
      controller->_getTargetBlockedDuration() >= 0.000001f)
    return;
  const auto* behavior = dynamic_cast<const EnemyAIBehaviorAgile*>(ai->getAIBehavior());
  // A draw equal to the chance counts as a hit, so a chance of 1 succeeds on each roll that gets
  // this far.
  if (behavior != nullptr && drawUnit() <= behavior->m_DodgeChance)
    m_DodgeRequested = true;
}

bool EnemyAIBehaviorDataAgile::onSkillInstanceUpdate(SkillInstance* p_Instance, float p_Seconds)
{
  ActorControllerComponent* controller = getActorController();
  SkillInstance* running = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
  // The window is read from the controller's current skill, not from p_Instance. Each call inside
  // the window rolls again, so the chance adds up: at 0.5, three calls raise the request with
  // probability 1 - 0.125 = 0.875.
  if (running != nullptr && running->isInDodgeTimeWindow())
    rollDodge(running);
  return SkillBasedAIBehaviorData::onSkillInstanceUpdate(p_Instance, p_Seconds);
}

bool EnemyAIBehaviorDataAgile::onSkillInstanceStarted(SkillInstance* p_Instance)
{
  const Tessel::Core::Skill* skill = p_Instance != nullptr ? p_Instance->getSkill() : nullptr;
  if (skill == nullptr)
    return true;
  // Starting any skill other than the dodge re-arms the evade. The dodge leaves the flag alone, so
  // one dodge can't lead directly to another through handleStateAttack.
  if (skill->getName() != EnemyAIBehaviorAgile::kDodgeSkill)
    m_DodgeIssued = false;
  const Name32 alias = skill->getCooldownAlias();
  GameObject* owner = p_Instance->getOwner();
  auto* perception = owner != nullptr ? owner->findComponent<PerceptionComponent>() : nullptr;
  if (alias == kSlowAlias)
    p_Instance->m_SpeedFactor = 0.8f;
  else if (alias == kCrouchAlias)
  {
    // The height is saved only while it is above zero. If the skill starts again before the height
    // was restored, the saved value is not overwritten with 0.
    if (perception != nullptr && perception->getTactilePerceptionHeight() > 0.0f)
    {
      m_SavedTactileHeight = perception->getTactilePerceptionHeight();
      perception->setTactilePerceptionHeight(0.0f);
    }
  }
  else if ((skill->m_Flags & kSkillKeepsSpeedFactor) == 0u)
    p_Instance->m_SpeedFactor = AttackSpeedModifier;
  return true;
}

bool EnemyAIBehaviorDataAgile::onSkillInstanceFinished(SkillInstance* p_Instance)
{
  // Rolls once more at the end of a skill, even when it had no dodge window. The request then
  // waits for the attack state, where no skill may be running.
  rollDodge(p_Instance);
  if (cooldownAliasOf(p_Instance) == kCrouchAlias)
  {
    GameObject* owner = getActorGameObject();
    auto* perception = owner != nullptr ? owner->findComponent<PerceptionComponent>() : nullptr;
    // Restores the height only if it is still zero, so a height that was set in the meantime wins
    // over the saved one.
    if (perception != nullptr && !(perception->getTactilePerceptionHeight() > 0.0f))
      perception->setTactilePerceptionHeight(m_SavedTactileHeight);
  }
  else
    m_BlockCooldown = std::max(m_BlockCooldown, 1.0f);
  if (ActorControllerComponent* controller = getActorController())
    controller->setTurnSpringSmoothTime(0.3f);
  return SkillBasedAIBehaviorData::onSkillInstanceFinished(p_Instance);
}

// ---------------------------------------------------------------------------------------
// The behaviour.

EnemyAIBehaviorAgile::EnemyAIBehaviorAgile(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc)
{
  if (p_Desc != nullptr)
    copyOwnFields(*p_Desc);
}

void EnemyAIBehaviorAgile::copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc)
{
  // Shared by the constructor and initFromDescription. A description of another type leaves the
  // four settings as they were.
  if (const auto* desc = dynamic_cast<const EnemyAIBehaviorDescAgile*>(&p_Desc))
  {
    m_DodgeChance = desc->m_DodgeChance;
    m_ParryStanceRampTime = desc->m_ParryStanceRampTime;
    m_LowHealthThreshold = desc->m_LowHealthThreshold;
    m_LowHealthSkillEntry = desc->m_LowHealthSkillEntry;
  }
}

void EnemyAIBehaviorAgile::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseEnemyAIBehavior::addPropertiesToList(p_List);
  using A = EnemyAIBehaviorAgile;
  static Tessel::Core::GenericProperty<A, float> s_Dodge(Name32(0x82ED3BC2u), &A::setDodgeChance, &A::getDodgeChance);
  static Tessel::Core::GenericProperty<A, float> s_Ramp(Name32(0x86FFDA01u), &A::setParryStanceRampTime,
                                                        &A::getParryStanceRampTime);
  static Tessel::Core::GenericProperty<A, float> s_LowHealth(Name32(0x688F269Bu), &A::setLowHealthThreshold,
                                                             &A::getLowHealthThreshold);
  static Tessel::Core::GenericProperty<A, unsigned int> s_LowHealthEntry(Name32(0x7C0FE6F5u), &A::setLowHealthSkillEntry,
                                                                         &A::getLowHealthSkillEntry);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Dodge, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Ramp, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_LowHealth, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_LowHealthEntry, 0u});
}

bool EnemyAIBehaviorAgile::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  BaseEnemyAIBehavior::initFromDescription(p_Desc);
  copyOwnFields(p_Desc);
  return true;
}

bool EnemyAIBehaviorAgile::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  BaseEnemyAIBehavior::saveToDescription(p_Desc);
  if (auto* desc = dynamic_cast<EnemyAIBehaviorDescAgile*>(&p_Desc))
  {
    desc->m_DodgeChance = m_DodgeChance;
    desc->m_ParryStanceRampTime = m_ParryStanceRampTime;
    desc->m_LowHealthThreshold = m_LowHealthThreshold;
    desc->m_LowHealthSkillEntry = m_LowHealthSkillEntry;
  }
  return true;
}

bool EnemyAIBehaviorAgile::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  // A component that is already active is run through onActivate here, so the listener and the
  // per-actor flags are in place before the base class initialises.
  if (p_Component != nullptr && p_Component->getAIActive())
    onActivate(p_Component, p_Data);
  if (auto* data = familyData(p_Data))
    data->m_InParryStance = false;
  return BaseEnemyAIBehavior::init(p_Component, p_Data);
}

void EnemyAIBehaviorAgile::onActivate(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (auto* controller = EnemyFamily::actorComponent<ActorControllerComponent>(p_Component))
  {
    controller->setTurnSpringSmoothTime(0.3f);
    // The controller is given a pointer to this behaviour, so onDeactivate has to reset it before
    // the behaviour goes away.
    controller->setActorStateListener(this);
  }
  if (auto* data = familyData(p_Data))
  {
    data->m_DodgeRequested = false;
    // The first update compares the health with 1.0. An actor activated at 0.2 with a threshold of
    // 0.3 therefore counts as having just lost health and triggers the low-health skill.
    data->m_LastHealth = 1.0f;
    data->m_LowHealthTriggered = false;
  }
}

void EnemyAIBehaviorAgile::onDeactivate(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (auto* controller = EnemyFamily::actorComponent<ActorControllerComponent>(p_Component))
    controller->setActorStateListener(nullptr);
}

void EnemyAIBehaviorAgile::getEventList(Tessel::Core::AIEventList& p_List) const
{
  BaseEnemyAIBehavior::getEventList(p_List);
  p_List.add(kTeleportBehindEvent);
}

bool EnemyAIBehaviorAgile::onEvent(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                   Tessel::Core::EventArgs& p_Args)
{
  auto* data = familyData(p_Data);
  if (p_Args.getName() == kTeleportBehindEvent && data != nullptr && data->getActorController() != nullptr)
  {
    GameObject* target = data->getTargetGameObject();
    GameObject* actor = data->getActorGameObject();
    if (target != nullptr && actor != nullptr)
    {
      const glm::quat orientation = target->getWorldOrientation();
      // The actor takes the target's orientation and is placed 150 behind it. With the target at
      // the origin facing +Z, the actor lands at (0, 0, -150), also facing +Z, and so looks at the
      // target's back. The move needs a character controller; the turn doesn't.
      actor->setWorldOrientation(orientation);
      if (auto* body = actor->findComponent<CharacterControllerComponent>())
        body->setCharacterControllerPosition(target->getWorldPosition() + orientation * glm::vec3(0.0f, 0.0f, -150.0f));
    }
  }
  // The base class receives the teleport event as well, whether or not the actor was moved.
  return BaseEnemyAIBehavior::onEvent(p_Component, p_Data, p_Args);
}

void EnemyAIBehaviorAgile::enterParryStance(EnemyAIBehaviorDataAgile* p_Data)
{
  // Makes a repeated entry harmless: the hint isn't sent again and the ramp timer isn't restarted.
  if (p_Data->m_InParryStance)
    return;
  GameObject* actor = p_Data->getActorGameObject();
  if (auto* skeleton = actor != nullptr ? actor->findComponent<SkeletalAnimationComponent>() : nullptr)
    skeleton->setAnimationSelectorActionHint(kParryStanceHint);
  p_Data->m_ParryStancePending = false;
  p_Data->m_ParryStanceDelay = 0.0f;
  p_Data->m_InParryStance = true;
  // Restarts the ramp, which update counts up until it reaches m_ParryStanceRampTime.
  p_Data->m_ParryStanceTime = 0.0f;
}

void EnemyAIBehaviorAgile::leaveParryStance(EnemyAIBehaviorDataAgile* p_Data)
{
  if (!p_Data->m_InParryStance)
    return;
  GameObject* actor = p_Data->getActorGameObject();
  if (auto* skeleton = actor != nullptr ? actor->findComponent<SkeletalAnimationComponent>() : nullptr)
    skeleton->setAnimationSelectorActionHint(kLeaveParryStanceHint);
  p_Data->m_ParryStancePending = false;
  p_Data->m_ParryStanceDelay = 0.0f;
  p_Data->m_InParryStance = false;
  // Set to the full ramp time so that update stops counting; the next entry puts it back to zero.
  p_Data->m_ParryStanceTime = m_ParryStanceRampTime;
}

// The order matters. The backstab, ramp and stance timers advance before the reaction pause, so
// they keep running while the actor is paused. Block cool-down, low-health check and base update
// come after it and are skipped during a pause.
void EnemyAIBehaviorAgile::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  auto* data = familyData(p_Data);
  if (data == nullptr)
    return;
  if (data->m_BackstabCooldown > 0.0f)
    data->m_BackstabCooldown -= p_Seconds;
  if (data->m_ParryStanceTime < m_ParryStanceRampTime)
    data->m_ParryStanceTime += p_Seconds;
  // A requested stance begins only after 0.05 seconds. With steps of 0.02 the delay reads 0.02,
  // 0.04, 0.06, so the stance is entered in the third update.
  if (data->m_ParryStancePending && data->m_ParryStanceDelay < 0.05f)
  {
    data->m_ParryStanceDelay += p_Seconds;
    if (data->m_ParryStanceDelay >= 0.05f)
      enterParryStance(data);
  }
  ActorControllerComponent* controller = data->getActorController();
  if (controller != nullptr)
  {
    if (EnemyFamily::runReactionPause(data, p_Seconds, false))
      return;
    // Drained at twice real time, so a value of 2.0 lasts about one second. State 18 sets it again
    // only after the previous cool-down has run out, not while it is still counting.
    if (data->m_BlockCooldown > 0.0f)
      data->m_BlockCooldown -= 2.0f * p_Seconds;
    else if (controller->getActorState() == 18u)
      data->m_BlockCooldown = 2.0f;
    // The stance lasts only as long as the actor is waiting for its strike; once that wait ends,
    // it is dropped here.
    if ((data->m_ParryStancePending || data->m_InParryStance) && !data->m_WaitingForStrike)
      leaveParryStance(data);
    if (Tessel::Core::CharacterStatsComponent* stats = data->ownStats.getLive())
    {
      const float health = stats->getHealth();
      // Needs a drop since the last update as well as a value under the threshold. Health that
      // merely stays low doesn't trigger again, but each further loss below the threshold does.
      if (data->m_LastHealth - health > 0.000001f && health < m_LowHealthThreshold)
        data->m_LowHealthTriggered = true;
      // The trigger is kept until no skill is running, so a hit taken in the middle of an attack
      // still leads to the reaction afterwards. It is cleared after one attempt, whether or not
      // the skill started.
      if (data->m_LowHealthTriggered && controller->getCurrentSkillInstance() == nullptr)
      {
        activateByName(*controller, getSkillEntryName(m_LowHealthSkillEntry - 1u));
        data->m_LowHealthTriggered = false;
      }
      // Has to come after the test above, or the drop would always compute as zero.
      data->m_LastHealth = health;
    }
  }
  BaseEnemyAIBehavior::update(p_Component, p_Data, p_Seconds);
}

// Returns the stored strafe speed times the current modifier, and picks a new movement when the
// old one has timed out or no speed is set. With p_ReportOnly it rolls nothing and changes no
// state, so the speed can be queried freely.
float EnemyAIBehaviorAgile::getMoveSpeed(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data, bool p_ReportOnly)
{
  auto* data = familyData(p_Data);
  if (data == nullptr)
    return 0.0f;
  if (!p_ReportOnly && (data->moveDirectionTime > data->moveDirectionDuration || data->m_StrafeSpeed <= 0.000001f))
  {
    findFreeDirections(p_Component, data);
    const float a = drawUnit();
    const float b = drawUnit();
    float speed = 0.0f;
    float duration = 0.0f;
    // The draws are independent and the parry is tested first. With a parry chance of 0.25, the
    // parry flag set and slow strafing allowed, the shares are 25% parry, 0.75 * 0.4 = 30% slow
    // strafe and 45% normal strafe.
    if (b < data->m_ParryStanceChance && hasFlag(SkillBasedFlags::kCanParryAndRiposte))
    {
      // A stance that is already pending keeps its elapsed delay; resetting it on each new roll
      // could postpone the entry.
      if (!data->m_ParryStancePending)
      {
        data->m_ParryStancePending = true;
        data->m_ParryStanceDelay = 0.0f;
      }
      speed = SkillBasedAIBehavior::getTrackingSpeed();
      duration = 5.0f;
    }
    else if (a < 0.4f && data->m_AllowSlowStrafe)
    {
      speed = SkillBasedAIBehavior::getTrackingSpeed();
      duration = 1.5f;
    }
    else
    {
      speed = TrackingSpeed;
      // Without a configured speed, the strafe follows the actor's size: 200 times its x scale, so
      // a scale of 1.5 gives 300.
      if (speed < 0.000001f)
      {
        GameObject* actor = data->getActorGameObject();
        speed = (actor != nullptr ? actor->getScale().x : 1.0f) * 200.0f;
      }
      duration = 2.0f;
    }
    data->m_StrafeSpeed = speed;
    // A locked track direction gets a duration that is never exceeded in practice, so a new choice
    // is then made only if the stored speed is practically zero.
    data->moveDirectionDuration = hasFlag(SkillBasedFlags::kTrackDirectionLocked) ? FLT_MAX : duration;
    data->strikeDelay = Tessel::Math2::Util::randomFloat(StrikeIntervalMin, StrikeIntervalMax);
  }
  // The modifier is applied here and not stored, so a change to it takes effect at once and isn't
  // multiplied in twice.
  return data->getMoveSpeedModifier() * data->m_StrafeSpeed;
}

// Resolves a hit on this actor in three steps: decide whether it is blocked, let CombatHelper work
// out the reaction, then handle block results and evade gain. p_Victim must not be null, whereas
// the skill and the per-actor data may be missing; a hit without that data can't be blocked here.
bool EnemyAIBehaviorAgile::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                            Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                                            SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  auto* data = dynamic_cast<EnemyAIBehaviorDataAgile*>(EnemyFamily::victimData(p_Victim));
  const uint32_t zone = ActorControllerComponent::getHitZone(p_Attacker, p_Victim->getGameObject(), false, nullptr);
  // Only hits from zone 1 can be blocked, and the remaining cool-down is passed on to canBlockHit
  // for its decision.
  const bool blocked = data != nullptr && zone == 1u &&
                       EnemyFamily::canBlockHit(*this, data, p_Victim, p_Attacker, p_Skill, data->m_BlockCooldown);
  // The flag has to be set before processHitMessage, which receives p_Reaction and returns the
  // reaction type.
  if (blocked)
    p_Reaction.flags |= EnemyFamily::kReactionFlagBlocked;
  CombatHelper::CombatantComponents attacker = CombatHelper::CombatantComponents::of(p_Attacker);
  CombatHelper::CombatantComponents victim = CombatHelper::CombatantComponents::of(p_Victim->getGameObject());
  p_Reaction.reactionType = CombatHelper::processHitMessage(p_Message, p_Entry, p_Skill, attacker, victim, p_Reaction);
  const Tessel::Core::Skill* skill = p_Skill != nullptr ? p_Skill->getSkill() : nullptr;
  // A hit without a skill takes this path too. Only the one named skill bypasses the blocked-hit
  // handling.
  if (skill == nullptr || skill->getName() != kNoBlockReactionSkill)
  {
    const int32_t result = p_Reaction.reactionType;
    if (result == 15 && data != nullptr)
      data->m_StrikeTimer = 99.0f;
    if (result == 7 || result == 9 || result == 15)
      EnemyFamily::processBlockedHit(p_Message, p_Skill, p_Attacker, p_Victim, p_Reaction);
  }
  if (skill != nullptr && skill->m_EvadeGain > 0.0f && data != nullptr)
  {
    // The gain is clamped to a probability: 0.9 with a multiplier of 2 and a gain of 0.1 would be
    // 1.1 and is stored as 1.0. It applies to blocked hits as well, and resetting the decay timer
    // starts the decay wait afresh.
    data->EvadeCurrentProbability = std::clamp(data->EvadeCurrentProbability + EvadeGainMultiplier * skill->m_EvadeGain,
                                               0.0f, 1.0f);
    data->evadeDecayTimer = 0.0f;
  }
  return true;
}

bool EnemyAIBehaviorAgile::onHitBlocked(Data* p_Data)
{
  if (auto* data = familyData(p_Data))
    data->m_BlockCooldown = 2.0f;
  return BaseEnemyAIBehavior::onHitBlocked(p_Data);
}

void EnemyAIBehaviorAgile::handleStateAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds,
                                             bool p_KeepStrikeWait)
{
  // The base runs first and may start a skill. In that case the check below leaves the request
  // standing for a later call.
  BaseEnemyAIBehavior::handleStateAttack(p_Component, p_Data, p_Seconds, p_KeepStrikeWait);
  auto* data = familyData(p_Data);
  ActorControllerComponent* controller = p_Data->getActorController();
  if (data == nullptr || controller == nullptr || controller->getCurrentSkillInstance() != nullptr ||
      !data->m_DodgeRequested)
    return;
  // A second request without another skill in between is dropped: the evade isn't started, but the
  // request is still cleared below.
  if (!data->m_DodgeIssued)
  {
    activateBackwardEvade(data);
    data->m_DodgeIssued = true;
  }
  data->m_DodgeRequested = false;
}

// Backstab has priority over riposte. Null means that neither applied, and the caller goes on with
// the skill it was asked for.
SkillInstance* EnemyAIBehaviorAgile::tryTakedown(AIComponent* p_Component, Data* p_Data)
{
  auto* data = familyData(p_Data);
  if (data == nullptr)
    return nullptr;
  if (SkillInstance* backstab = tryBackstab(p_Component, data))
    return backstab;
  return tryRiposte(p_Component, data);
}

SkillInstance* EnemyAIBehaviorAgile::activateSkillByName(AIComponent* p_Component, Data* p_Data, Name32 p_Skill,
                                                         bool p_MarkChosen, bool p_SecondFlag, uint32_t p_Value,
                                                         GameObject* p_Target)
{
  // A takedown replaces the requested skill, so the returned instance can belong to a different
  // skill than the one named by the caller.
  if (SkillInstance* takedown = tryTakedown(p_Component, p_Data))
    return takedown;
  return BaseEnemyAIBehavior::activateSkillByName(p_Component, p_Data, p_Skill, p_MarkChosen, p_SecondFlag, p_Value,
                                                  p_Target);
}

SkillInstance* EnemyAIBehaviorAgile::activateSkill(AIComponent* p_Component, Data* p_Data, Tessel::Core::Skill* p_Skill,
                                                   bool p_MarkChosen, bool p_SecondFlag, uint32_t p_Value,
                                                   GameObject* p_Target)
{
  if (SkillInstance* takedown = tryTakedown(p_Component, p_Data))
    return takedown;
  return BaseEnemyAIBehavior::activateSkill(p_Component, p_Data, p_Skill, p_MarkChosen, p_SecondFlag, p_Value, p_Target);
}

float EnemyAIBehaviorAgile::getFacingMismatch(AIComponent* p_Component, EnemyAIBehaviorDataAgile* p_Data) const
{
  return AgileTakedown::getFacingMismatch(p_Data);
}

SkillInstance* EnemyAIBehaviorAgile::tryBackstab(AIComponent* p_Component, EnemyAIBehaviorDataAgile* p_Data)
{
  // The cool-down is passed by reference: the helper both tests it and restarts it on success,
  // while update counts it down.
  return AgileTakedown::tryBackstab(*this, p_Data, p_Data->m_BackstabCooldown);
}

SkillInstance* EnemyAIBehaviorAgile::tryRiposte(AIComponent* p_Component, EnemyAIBehaviorDataAgile* p_Data)
{
  return AgileTakedown::tryRiposte(*this, p_Data);
}

// Measures how far the two are from standing face to face, from 0 to pi. 99 means that there is no
// actor or target, or that the target is behind the actor; it lies above any real angle, so a
// limit check rejects it.
float AgileTakedown::getFacingMismatch(BaseEnemyAIBehaviorData* p_Data)
{
  GameObject* actor = p_Data->getActorGameObject();
  GameObject* target = p_Data->getTargetGameObject();
  if (actor == nullptr || target == nullptr)
    return 99.0f;
  glm::vec3 toTarget = target->getWorldPosition() - actor->getWorldPosition();
  glm::vec2 flat(toTarget.x, toTarget.z);
  const float length = glm::length(flat);
  // Guards against dividing by zero when both stand at the same spot on the ground plane.
  if (length > 1e-8f)
    flat /= length;
  const glm::vec3 forward = forwardOf(*actor);
  // Rounding can push the dot product slightly past 1, where acos gives NaN. A NaN fails the
  // comparison and would let the check pass, hence the clamp.
  if (std::acos(std::clamp(forward.x * flat.x + forward.z * flat.y, -1.0f, 1.0f)) > kPi * 0.5f)
    return 99.0f;
  // The actor's yaw is turned by half a circle first, so opposite directions give 0. Actor yaw 0
  // and target yaw pi give 0; both at yaw 0 give pi, as the actor then looks at the target's back.
  return yawDifference(wrapAngle(yawOf(actor->getWorldOrientation()) + kPi), wrapAngle(yawOf(target->getWorldOrientation())));
}

// All conditions are checked before anything changes, and the skill is activated before either
// actor is moved. A null return therefore leaves positions, speeds, collision groups and the
// cool-down as they were.
SkillInstance* AgileTakedown::tryBackstab(const SkillBasedAIBehavior& p_Behavior, BaseEnemyAIBehaviorData* p_Data,
                                          float& p_Cooldown)
{
  GameObject* target = p_Data->getTargetGameObject();
  GameObject* actor = p_Data->getActorGameObject();
  ActorControllerComponent* controller = p_Data->getActorController();
  if (!p_Behavior.hasFlag(SkillBasedFlags::kCanBackstab) || target == nullptr || actor == nullptr || controller == nullptr)
    return nullptr;
  if (target->getNameAsChild() == kNeverBackstabbed)
    return nullptr;
  if (controller->getActorState() == EnemyActorState::kExecutingSkill || p_Cooldown > 0.0f)
    return nullptr;
  glm::vec3 toTarget = target->getWorldPosition() - actor->getWorldPosition();
  // Height is ignored for the direction test, so a target on a slope or step still counts as in
  // front. The distance test further down does include height.
  toTarget.y = 0.0f;
  if (glm::length(toTarget) > 1e-8f)
    toTarget = glm::normalize(toTarget);
  if (std::acos(std::clamp(glm::dot(forwardOf(*actor), toTarget), -1.0f, 1.0f)) > kPi * 0.5f)
    return nullptr;
  // A quarter turn is the fallback limit; the skill chosen by the selector replaces it when it can
  // be found.
  float angleLimit = kPi * 0.5f;
  if (Tessel::Core::SkillSelector* selector = controller->getSkillSelector())
  {
    const Name32 selected = selector->getSkillName(EnemyAIBehaviorAgile::kBackstabSkill, controller->getSkillSelectorHint());
    if (const Tessel::Core::Skill* skill = Tessel::Core::SkillManager::getInstance()->getSkillByName(selected))
      angleLimit = skill->getAngleLimit();
  }
  // Here the yaws are compared directly, without the half turn used for the riposte: a small
  // difference means that both face the same way, so the actor in front of whom the target stands
  // is at its back.
  if (yawDifference(wrapAngle(yawOf(actor->getWorldOrientation())), wrapAngle(yawOf(target->getWorldOrientation()))) >
      angleLimit)
    return nullptr;
  const glm::vec3 between = target->getWorldPosition() - actor->getWorldPosition();
  // Compares squares to avoid a root: 160000 is 400 squared.
  if (glm::dot(between, between) > 160000.0f)
    return nullptr;
  auto* victim = target->findComponent<ActorControllerComponent>();
  if (victim == nullptr)
    return nullptr;
  // A victim that is invulnerable in its current skill, in a state above 9, or with perception
  // switched off can't be backstabbed.
  if (SkillInstance* running = victim->getCurrentSkillInstance(); running != nullptr && running->isCurrentlyInvulnerable())
    return nullptr;
  if (victim->getActorState() > 9u)
    return nullptr;
  if (auto* perception = target->findComponent<PerceptionComponent>(); perception != nullptr && !perception->getPerceptionEnabled())
    return nullptr;

  SkillInstance* instance = activateByName(*controller, EnemyAIBehaviorAgile::kBackstabSkill);
  if (instance == nullptr)
    return nullptr;
  // Only targets that carry an AI component are sent the event; the placement and animation below
  // apply to the others too.
  if (target->findComponent<AIComponent>() != nullptr)
    target->fireEvent(kBackstabEvent, new Tessel::Core::ObjectEventArgs(target, actor, 0u));
  // In seconds, since update subtracts the plain frame time from it.
  p_Cooldown = 6.0f;
  // One yaw is used for both actors, so the victim ends up turned away from the attacker and the
  // paired animations line up.
  const float yaw = absoluteYawToFace(*controller, *actor, *target);
  turnTo(*actor, *controller, yaw);
  // Must follow turnTo, because the move direction is read from the new orientation.
  controller->_setDesiredMoveDirectionWorldSpace(forwardOf(*actor));
  controller->m_CurrentMoveSpeed = 0.0f;
  controller->setDesiredSpeed(0.0f);
  turnTo(*target, *victim, yaw);
  victim->m_CurrentMoveSpeed = 0.0f;
  victim->setDesiredSpeed(0.0f);
  victim->stop(true, true);
  // While this duration lasts, rollDodge refuses to request a dodge if the victim has this same
  // kind of data.
  victim->_setTargetBlockedDuration(4.0f);
  victim->_setDesiredMoveDirectionWorldSpace(forwardOf(*target));
  auto* targetBody = target->findComponent<CharacterControllerComponent>();
  auto* actorBody = actor->findComponent<CharacterControllerComponent>();
  if (targetBody != nullptr)
    targetBody->setCollisionGroup(kTakedownCollisionGroup);
  if (actorBody != nullptr)
  {
    actorBody->setCollisionGroup(kTakedownCollisionGroup);
    // Uses the target's orientation after its turn. With the target at (0, 0, 500) and yaw 0, the
    // attacker is placed at (0, 0, 359.195), right behind it. Placing it before the turn would use
    // the old facing.
    actorBody->setCharacterControllerPosition(target->getWorldPosition() +
                                              target->getWorldOrientation() * glm::vec3(0.0f, 0.0f, -140.805f));
  }
  Tessel::Core::TimedActionSequenceManager* sequences = Tessel::Core::TimedActionSequenceManager::getInstance();
  // Started last, when both actors have their final orientation and the attacker has been placed.
  sequences->playActionSequence(kBackstabAttackerSequence, actor, 0u);
  sequences->playActionSequence(kBackstabTargetSequence, target, 0u);
  return instance;
}

// The frontal counterpart of the backstab. It has no cool-down of its own and depends on the
// victim being in state 26, within 300 including height, and turned at most a quarter circle away
// from face to face. As with the backstab, nothing is changed until the skill has started.
SkillInstance* AgileTakedown::tryRiposte(const SkillBasedAIBehavior& p_Behavior, BaseEnemyAIBehaviorData* p_Data)
{
  GameObject* target = p_Data->getTargetGameObject();
  GameObject* actor = p_Data->getActorGameObject();
  ActorControllerComponent* controller = p_Data->getActorController();
  if (!p_Behavior.hasFlag(SkillBasedFlags::kCanParryAndRiposte) || target == nullptr || actor == nullptr ||
      controller == nullptr || getFacingMismatch(p_Data) > kPi * 0.5f)
    return nullptr;
  if (glm::length(target->getWorldPosition() - actor->getWorldPosition()) > 300.0f)
    return nullptr;
  auto* victim = target->findComponent<ActorControllerComponent>();
  if (victim == nullptr || victim->getActorState() != 26u)
    return nullptr;
  SkillInstance* instance = activateByName(*controller, EnemyAIBehaviorAgile::kRiposteSkill);
  if (instance == nullptr)
    return nullptr;
  if (target->findComponent<AIComponent>() != nullptr)
    target->fireEvent(kRiposteEvent, new Tessel::Core::ObjectEventArgs(target, actor, 0u));
  const float yaw = absoluteYawToFace(*controller, *actor, *target);
  turnTo(*actor, *controller, yaw);
  // The victim is turned to face the attacker. The sum can leave the range and is wrapped: 2.5 +
  // pi is about 5.64 and becomes about -0.64.
  turnTo(*target, *victim, wrapAngle(yaw + kPi));
  auto* targetBody = target->findComponent<CharacterControllerComponent>();
  auto* actorBody = actor->findComponent<CharacterControllerComponent>();
  if (targetBody != nullptr)
    targetBody->setCollisionGroup(kTakedownCollisionGroup);
  if (actorBody != nullptr)
  {
    actorBody->setCollisionGroup(kTakedownCollisionGroup);
    // A point in front of the victim, read after its turn. With the victim at the origin and yaw
    // pi, it faces -Z and the point is about (0, 0, -190.805). The attacker is moved there by an
    // interpolator and not set at once as in the backstab.
    const glm::vec3 place = target->getWorldPosition() + target->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 190.805f);
    if (Tessel::Core::Interpolator* move =
            actorBody->animate(kRiposteApproachProperty, Tessel::Foundation::NonRTTIAny(place, Name32::Blank), 0.2f, 0u))
      move->setClock(nullptr);
  }
  Tessel::Core::TimedActionSequenceManager* sequences = Tessel::Core::TimedActionSequenceManager::getInstance();
  sequences->playActionSequence(kRiposteAttackerSequence, actor, 0u);
  sequences->playActionSequence(kRiposteTargetSequence, target, 0u);
  return instance;
}

// Receives the state changes because onActivate registers this behaviour as the listener. It
// adjusts pose and turn smoothing only, and returns false on all paths.
bool EnemyAIBehaviorAgile::onActorStateChanged(ActorControllerComponent* p_Actor, uint32_t p_State, uint32_t p_Other,
                                               SkillInstance* p_Skill)
{
  GameObject* actor = p_Actor != nullptr ? p_Actor->getGameObject() : nullptr;
  if (actor == nullptr)
    return false;
  if (p_State == 0u)
  {
    if (Tessel::Core::Interpolator* pose = actor->animate(kRestPoseProperty, 0.3f, 0.35f, 0u))
      pose->setClock(nullptr);
  }
  else if (p_State == 10u)
    p_Actor->setTurnSpringSmoothTime(0.4f);
  else if (p_State == 9u && p_Skill != nullptr && cooldownAliasOf(p_Skill) == kCrouchAlias)
  {
    // The alias value also serves as the name of an animated property, which is stopped when a
    // skill with that alias enters state 9. The quicker turning set here lasts until
    // onSkillInstanceFinished or another state change replaces it.
    actor->stopAnimatingProperty(kCrouchAlias);
    p_Actor->setTurnSpringSmoothTime(0.2f);
  }
  return false;
}
} // namespace Vantrel
