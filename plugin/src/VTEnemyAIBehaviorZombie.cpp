/*
 * Drives an enemy that stays idle until the player comes close, then faces them for a while and
 * attacks, and gives up when the player gets too far away. Sighting messages start the waking
 * phase or an immediate attack, the per-frame update runs the waking countdown and the leash
 * check, and state changes reset the timers both rely on. The behavior object keeps no per-enemy
 * state here: flags, distances, timers and the player pointer live in the data object passed to
 * each call. Activation must store the player pointer first, because waking and leashing are
 * skipped while it is null.
 */
#include "VTEnemyAIBehaviorZombie.h"

#include "VTEnemyAIBehaviorAggressive.h"

#include "TesselCoreAnimationPlaybackInfo.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSoundLoop.h"

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

const Name32 EnemyAIBehaviorZombie::kWakeAnimation(0xBCF0495Bu);
const Name32 EnemyAIBehaviorZombie::kSettleAnimation(0x46F5C7B4u);
const Name32 EnemyAIBehaviorZombie::kReturnAnswerSkill(0xDCCA2F7Du);

namespace
{
// Bits tested with a mask against the message type, so one message may carry both.
constexpr uint32_t kPlayerSighted = 0x2u;
constexpr uint32_t kPlayerAnswer = 0x80u;

// Does nothing when the actor is null or has no skeletal animation component, so callers need no
// checks of their own.
void playOn(GameObject* p_Actor, Name32 p_Animation)
{
  if (auto* skeleton = p_Actor != nullptr ? p_Actor->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr)
    skeleton->playAnimation(p_Animation, Name32::Blank, Tessel::Core::AnimationPlaybackInfo::DEFAULT, true);
}

// A pointer dynamic_cast gives null for an unrelated description instead of throwing, and the type
// name is then compared, so a description of another behavior type is refused.
bool isZombieDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const Tessel::Core::AIBehaviorDesc*>(&p_Desc);
  return desc != nullptr && desc->getTypeName() == Name32(EnemyAIBehaviorDescZombie::kTypeName);
}

// The data methods below static_cast to the zombie description on the strength of this check, so
// it has to run before those casts.
bool isZombieDataDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const Tessel::Core::AIBehaviorDataDesc*>(&p_Desc);
  return desc != nullptr && desc->getTypeName() == Name32(EnemyAIBehaviorDataZombieDesc::kTypeName);
}
} // namespace

void EnemyAIBehaviorDataZombieDesc::setToDefault()
{
  // The three distances are nested, wake inside notice inside leash. Update and the sighting
  // handler test the wake and notice bands on that assumption, so keep the order when changing a
  // value.
  EnemyFamilyDesc::setToDefault();
  m_Flags = 0u;
  m_WakeDistance = 200.0f;
  m_NoticeDistance = 400.0f;
  m_LeashDistance = 600.0f;
}

void EnemyAIBehaviorDataZombieDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  // The order of these calls fixes the field order in the stream. Reordering them or inserting a
  // field changes the layout for data already written.
  BaseEnemyAIBehaviorDataDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_Flags);
  p_Serializer.serialize(m_WakeDistance);
  p_Serializer.serialize(m_NoticeDistance);
  p_Serializer.serialize(m_LeashDistance);
}

bool EnemyAIBehaviorDataZombie::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  if (!isZombieDataDescription(p_Desc))
    return false;
  BaseEnemyAIBehaviorData::initFromDescription(p_Desc);
  const auto& desc = static_cast<const EnemyAIBehaviorDataZombieDesc&>(p_Desc);
  // Two booleans are unpacked from the single flags byte; saveToDescription packs the same two
  // bits again. The wake countdown and leash timer are not part of the description.
  m_Waking = (desc.m_Flags & kFlagWaking) != 0u;
  m_WakeOnSight = (desc.m_Flags & kFlagWakeOnSight) != 0u;
  m_WakeDistance = desc.m_WakeDistance;
  m_NoticeDistance = desc.m_NoticeDistance;
  m_LeashDistance = desc.m_LeashDistance;
  return true;
}

bool EnemyAIBehaviorDataZombie::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  if (!isZombieDataDescription(p_Desc))
    return false;
  BaseEnemyAIBehaviorData::saveToDescription(p_Desc);
  auto& desc = static_cast<EnemyAIBehaviorDataZombieDesc&>(p_Desc);
  desc.m_Flags = static_cast<uint8_t>((m_Waking ? kFlagWaking : 0u) | (m_WakeOnSight ? kFlagWakeOnSight : 0u));
  desc.m_WakeDistance = m_WakeDistance;
  desc.m_NoticeDistance = m_NoticeDistance;
  desc.m_LeashDistance = m_LeashDistance;
  return true;
}

void EnemyAIBehaviorDataZombie::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseEnemyAIBehaviorData::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataZombie;
  // Function-local statics are built on the first call and shared by all instances, so the
  // pointers put in the list stay valid after this returns. The waking flag and the countdown are
  // read-only because the behavior's own logic drives them.
  static Tessel::Core::GenericProperty<D, bool> s_WakeOnSight(Name32(0x5C9934D8u), &D::setWakeOnSight, &D::getWakeOnSight);
  static Tessel::Core::GenericReadOnlyProperty<D, bool> s_Waking(Name32(0xF48F675Au), &D::isWaking);
  static Tessel::Core::GenericReadOnlyProperty<D, float> s_Countdown(Name32(0x265BEEB0u), &D::getWakeCountdown);
  static Tessel::Core::GenericProperty<D, float> s_Notice(Name32(0xC10027A4u), &D::setNoticeDistance,
                                                          &D::getNoticeDistance);
  static Tessel::Core::GenericProperty<D, float> s_Wake(Name32(0xC1082992u), &D::setWakeDistance, &D::getWakeDistance);
  static Tessel::Core::GenericProperty<D, float> s_Leash(Name32(0x3FC8E432u), &D::setLeashDistance, &D::getLeashDistance);
  for (Tessel::Core::Property* property : std::initializer_list<Tessel::Core::Property*>{
           &s_WakeOnSight, &s_Waking, &s_Countdown, &s_Notice, &s_Wake, &s_Leash})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

EnemyAIBehaviorZombie::EnemyAIBehaviorZombie(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc, false)
{
  // The enemy base constructor has applied the description already; a second pass reads
  // only a zombie's own description.
  if (p_Desc != nullptr && isZombieDescription(*p_Desc))
    BaseEnemyAIBehavior::initFromDescription(*p_Desc);
}

bool EnemyAIBehaviorZombie::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  if (!isZombieDescription(p_Desc))
    return false;
  BaseEnemyAIBehavior::initFromDescription(p_Desc);
  return true;
}

bool EnemyAIBehaviorZombie::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  if (!isZombieDescription(p_Desc))
    return false;
  BaseEnemyAIBehavior::saveToDescription(p_Desc);
  return true;
}

void EnemyAIBehaviorZombie::onActivate(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  // The player is looked up before the base activation runs, and is null when no application
  // instance exists. Update and attack read this stored pointer rather than asking the application
  // again.
  if (auto* data = familyData(p_Data))
    data->m_Player = Tessel::Core::Application::hasInstance() ? Tessel::Core::Application::getInstance()->getPlayer(0u)
                                                              : nullptr;
  if (auto* controller = EnemyFamily::actorComponent<ActorControllerComponent>(p_Component))
    controller->setTurnSpringSmoothTime(0.4f);
  BaseEnemyAIBehavior::onActivate(p_Component, p_Data);
}

bool EnemyAIBehaviorZombie::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  // A component whose AI is already active is activated here, ahead of the base init, so the
  // player pointer is set by then.
  if (p_Component != nullptr && p_Component->getAIActive())
    onActivate(p_Component, p_Data);
  auto* gear = EnemyFamily::actorComponent<Tessel::Core::CombatGearComponent>(p_Component);
  GameObject* weapon = gear != nullptr ? gear->getMainWeaponObject() : nullptr;
  auto* sound = weapon != nullptr ? weapon->findComponent<Tessel::Core::SoundComponent>() : nullptr;
  // Only a loop with a valid name is touched, and the bit is OR-ed in so the loop's other flags
  // survive.
  if (Tessel::Core::SoundLoop* loop = sound != nullptr ? sound->getSoundLoop(0u) : nullptr; loop != nullptr && loop->getName().valid())
    loop->setSoundLoopFlags(loop->getSoundLoopFlags() | 0x1u);
  const bool result = BaseEnemyAIBehavior::init(p_Component, p_Data);
  if (auto* data = familyData(p_Data))
  {
    if (ActorControllerComponent* controller = data->getActorController())
      controller->m_FollowSpeed = controller->getFollowSpeed();
  }
  return result;
}

// Ignores height and skips the square root, so results must be compared with squared distances. An
// offset of (3, 10, 4) gives 9 + 16 = 25, a ground distance of 5. Both pointers must be non-null.
float EnemyAIBehaviorZombie::groundDistanceSquared(const GameObject* p_A, const GameObject* p_B)
{
  const glm::vec3 offset = p_A->getWorldPosition() - p_B->getWorldPosition();
  return offset.x * offset.x + offset.z * offset.z;
}

void EnemyAIBehaviorZombie::attack(AIComponent* p_Component, EnemyAIBehaviorDataZombie& p_Data)
{
  // Goes through this class's changeState, which restarts the leash timer when coming from idle or
  // from returning to base. With no player stored, the target name is blank.
  changeState(&p_Data, eEnemyState::Attack, p_Component);
  p_Data.setTargetByName(p_Data.m_Player != nullptr ? p_Data.m_Player->getName() : Name32::Blank);
}

void EnemyAIBehaviorZombie::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  auto* data = familyData(p_Data);
  if (data == nullptr || EnemyFamily::runReactionPause(data, p_Seconds, true))
    return;
  GameObject* actor = data->getActorGameObject();
  GameObject* player = data->m_Player;
  // The timer is set to 5 seconds on entering the attack, which gives a grace period before the
  // first check; after that the check repeats every 0.5 seconds. The distance measured is between
  // enemy and player, not from home: with the default of 600, a squared distance above 360000
  // sends the enemy back.
  if (data->getState() == eEnemyState::Attack && actor != nullptr && player != nullptr && data->m_LeashCheckTime > 0.0f)
  {
    data->m_LeashCheckTime -= p_Seconds;
    if (data->m_LeashCheckTime <= 0.0f)
    {
      data->m_LeashCheckTime = 0.5f;
      if (groundDistanceSquared(player, actor) > data->m_LeashDistance * data->m_LeashDistance && p_Component != nullptr)
        p_Component->returnToBase(false, true);
    }
  }
  // Read after the leash check so that a state change made by returnToBase is already seen here.
  const eEnemyState state = data->getState();
  // The waking phase, for enemies that do not attack on sight. It needs the waking flag, which the
  // sighting handler sets.
  if (!data->getWakeOnSight() && state != eEnemyState::Attack && state != eEnemyState::Relaxed && data->isWaking() &&
      actor != nullptr && player != nullptr)
  {
    if (ActorControllerComponent* controller = data->getActorController())
    {
      float yaw = 0.0f;
      if (controller->getYawToFace(player, yaw, 0u, true))
      {
        // The yaw is converted from radians to degrees for the controller. The turn runs on each
        // waking frame, so the enemy keeps tracking a moving player.
        controller->setDesiredYaw(glm::degrees(yaw));
        controller->updateTurnDirection(true);
        controller->animateTowardsDesiredYaw(p_Seconds, 0.33f, true);
      }
    }
    const float distance = groundDistanceSquared(player, actor);
    // The player has left the notice range: waking ends, the settle animation plays and the
    // countdown returns to a full 5 seconds for the next sighting.
    if (distance > data->m_NoticeDistance * data->m_NoticeDistance)
    {
      data->setWaking(false);
      playOn(actor, kSettleAnimation);
      data->m_WakeCountdown = 5.0f;
    }
    else if (distance >= data->m_WakeDistance * data->m_WakeDistance)
    {
      if (data->m_WakeCountdown > 0.0f)
      {
        data->m_WakeCountdown -= p_Seconds;
        if (data->m_WakeCountdown <= 0.0f)
        {
          // A negative value marks the countdown as spent. Until something resets it to 5, the
          // next sighting while idle attacks at any distance.
          data->m_WakeCountdown = -1.0f;
          data->setWaking(false);
          data->setTargetByName(player->getName());
          changeState(data, eEnemyState::Attack, p_Component);
        }
        // While the countdown runs, the base update is skipped, including on the frame in which it
        // expires.
        return;
      }
    }
    else
    {
      data->setTargetByName(player->getName());
      changeState(data, eEnemyState::Attack, p_Component);
    }
  }
  BaseEnemyAIBehavior::update(p_Component, p_Data, p_Seconds);
}

bool EnemyAIBehaviorZombie::onGameMessage(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                          Tessel::Core::GameMessage* p_Message)
{
  auto* data = familyData(p_Data);
  const bool fromPlayer = p_Message != nullptr && p_Message->m_Source != nullptr && p_Message->m_Source->_isPlayer();
  GameObject* actor = data != nullptr ? data->getActorGameObject() : nullptr;
  if (data != nullptr && fromPlayer && (p_Message->getMessageType() & kPlayerSighted) != 0u)
  {
    // Update already handles an enemy that is waking, so further sightings are consumed here
    // without an event or a call to the base.
    if (data->isWaking())
      return true;
    bool attacked = false;
    bool passOn = true;
    if (data->getWakeOnSight() || data->getState() != eEnemyState::Idle)
    {
      if (data->getWakeOnSight() && data->getState() == eEnemyState::Idle)
      {
        attack(p_Component, *data);
        attacked = true;
      }
      else if (data->getState() == eEnemyState::ReturnToBase && data->m_HomeCaptured && actor != nullptr)
      {
        // A positive override in the data replaces the behavior's own engage distance.
        const float reach = data->m_MaxEngageDistanceOverride > 0.0f ? data->m_MaxEngageDistanceOverride
                                                                       : m_MaxEngageDistance;
        const glm::vec3 fromHome = actor->getWorldPosition() - data->m_HomePosition;
        // 0.8649 is 0.93 squared, so a returning enemy turns back to the player only within 93
        // percent of its reach from home. With a reach of 1000 that means 930 or less, which keeps
        // it from re-engaging right at the edge.
        if (fromHome.x * fromHome.x + fromHome.z * fromHome.z <= reach * reach * 0.8649f)
        {
          attack(p_Component, *data);
          attacked = true;
        }
      }
    }
    else if (actor != nullptr)
    {
      const float distance = groundDistanceSquared(p_Message->m_Source, actor);
      // Distance is taken to the message source. Close range or a spent countdown attacks
      // directly; strictly between the two ranges only the waking phase starts.
      if (distance < data->m_WakeDistance * data->m_WakeDistance || data->m_WakeCountdown <= 0.0f)
      {
        attack(p_Component, *data);
        attacked = true;
      }
      else if (distance > data->m_WakeDistance * data->m_WakeDistance && distance < data->m_NoticeDistance * data->m_NoticeDistance)
      {
        data->setWaking(true);
        playOn(actor, kWakeAnimation);
      }
      // An idle enemy that did not attack keeps the message from the base handler, though the
      // spotted event below is still fired.
      passOn = attacked;
    }
    fireEvent(EnemyAIBehaviorAggressive::EventPlayerSpotted, new Tessel::Core::EventArgs(actor, Name32::Blank, 0u));
    if (!passOn)
      return true;
  }
  // The state is read again here, so an attack begun above by the same message can already have
  // ended the return.
  if (data != nullptr && fromPlayer && (p_Message->getMessageType() & kPlayerAnswer) != 0u &&
      data->getState() == eEnemyState::ReturnToBase)
  {
    if (Tessel::Core::Skill* answer = Tessel::Core::SkillManager::getInstance()->getSkillByName(kReturnAnswerSkill))
      activateSkill(p_Component, data, answer, true, true, 0u, nullptr);
  }
  return BaseEnemyAIBehavior::onGameMessage(p_Component, p_Data, p_Message);
}

bool EnemyAIBehaviorZombie::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                             Tessel::Core::GameMessage* p_Message,
                                             Tessel::Core::GameMessageHitEntry* p_Entry,
                                             Tessel::Core::SkillInstance* p_Skill,
                                             Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  EnemyFamily::handleHitWithPlainReaction(*this, p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction);
  // Reports the hit as handled in every case; the reaction is left to the shared family helper.
  return true;
}

float EnemyAIBehaviorZombie::getFollowSpeed(AIComponent* p_Component, Data* p_Data)
{
  return EnemyFamily::plainFollowSpeed(*this, p_Data);
}

bool EnemyAIBehaviorZombie::changeState(Data* p_Data, eEnemyState p_State, AIComponent* p_Component)
{
  if (auto* data = familyData(p_Data))
  {
    // The old state has to be read before the base call below replaces it. The timers are
    // therefore set before the base reports its result.
    const eEnemyState from = data->getState();
    if (from == eEnemyState::ReturnToBase)
    {
      // Arriving home restores the full countdown, so a spent one no longer triggers an attack at
      // any distance.
      if (p_State == eEnemyState::Idle)
        data->m_WakeCountdown = 5.0f;
      else if (p_State == eEnemyState::Attack)
        data->m_LeashCheckTime = 5.0f;
    }
    else if (from == eEnemyState::Relaxed)
    {
      GameObject* actor = data->getActorGameObject();
      // Leaving the relaxed state sets the three low perception bits, whichever state comes next.
      if (auto* perception = actor != nullptr ? actor->findComponent<Tessel::Core::PerceptionComponent>() : nullptr)
        perception->setPerceptionFlags(7u);
    }
    else if (p_State == eEnemyState::Attack)
      data->m_LeashCheckTime = 5.0f;
  }
  return BaseEnemyAIBehavior::changeState(p_Data, p_State, p_Component);
}
} // namespace Vantrel
