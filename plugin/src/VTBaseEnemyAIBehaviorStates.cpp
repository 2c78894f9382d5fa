// The enemy's per-frame update and its state switch, with the small state handlers, the
// death handling and the periodic test whether the target can be reached.

#include "VTBaseEnemyAIBehavior.h"
#include "VTAIStateReport.h"

#include "VTAppModuleAccess.h"
#include "VTApplicationModule.h"

#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreSpawnedObjectPool.h"
#include "VTBaseEnemyAIBehaviorActions.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

namespace
{
// How long a dead body without a die sequence lies before it is despawned.
constexpr float kDespawnDelay = 5.0f;

const Name32 kReturnToBaseSequence(0x6101438Fu);
const Name32 kMainGameState(0x2EB9C399u);
const Name32 kFightStanceHint("combat");
const Name32 kPlainStanceHint("none");

// The animation selector of the actor, when it has one.
Tessel::Core::SkeletalAnimationComponent* stanceSelectorOf(GameObject* p_Actor)
{
  return p_Actor != nullptr ? p_Actor->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr;
}

float randomBetween(const glm::vec2& p_Range)
{
  return p_Range.x + (p_Range.y - p_Range.x) * SkillBasedAIBehavior::randomUnit();
}

float squaredObjectDistance(const GameObject* p_A, const GameObject* p_B)
{
  const glm::vec3 offset = p_A->getWorldPosition() - p_B->getWorldPosition();
  return glm::dot(offset, offset);
}

// One inform message per actor and behaviour type at a time: while the last one is still
// out, the enemy does not inform its allies again.
Name32 informMessageName(const GameObject* p_Actor, Name32 p_TypeName)
{
  // The actor's hash is mixed with that of the behaviour type, so a different actor or a different
  // type leads to a different name. The same pair gives the same name each time, which is what
  // lets informMessageOut find an earlier message.
  const uint32_t hash = p_Actor->getName().getHash();
  return Name32(hash ^ (p_TypeName.getHash() + 0x9E3779B9u + (hash << 6) + (hash >> 2)));
}

bool informMessageOut(Name32 p_Name)
{
  return Tessel::Core::GameMessageManager::getInstance()->findMessage(p_Name) != nullptr;
}

void postInformMessage(const EnemyInformMessage& p_Message, GameObject* p_Actor, Name32 p_Name)
{
  Tessel::Core::GameMessageDesc desc;
  desc.name = p_Name;
  desc.creator = p_Actor->findComponent<AIComponent>();
  desc.owner = p_Actor;
  desc.type = p_Message.kind;
  desc.typeBits = p_Message.typeBits;
  desc.position = p_Message.position;
  std::copy(std::begin(p_Message.radii), std::end(p_Message.radii), std::begin(desc.ranges));
  desc.count = p_Message.count;
  Tessel::Core::GameMessageManager::getInstance()->create(desc);
}
} // namespace

// Timers and upkeep come first, then the checks that end the frame early (dead, out of health,
// paused), and only then the state handler. Death is tested before BehaviorPaused, so a paused
// enemy still dies, and the charge and state timers go on while it is paused. When actions are not
// allowed, the state handler is skipped and only the tail of the method runs.
void BaseEnemyAIBehavior::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  Data* data = asEnemyData(p_Data);
  if (data == nullptr || p_Seconds < 1e-6f)
    return;
  data->aliveTime += p_Seconds;
  GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : data->getActorGameObject();

  if (hasFlag(SkillBasedFlags::kCanTeamUpOtherEnemies) && (data->m_EnemyFlags & eEnemyAction::kNotJoiningAIGroups) == 0u)
  {
    data->teamUpTimer += p_Seconds;
    ActorControllerComponent* controller = data->getActorController();
    if (data->teamUpTimer > 0.25f &&
        (controller == nullptr || controller->getActorState() != EnemyActorState::kDead))
    {
      tryTeamUpOtherEnemies(data);
      // The remainder stays in the timer, so the calls average four a second at normal frame
      // rates: at 0.26 the call is made and 0.01 is carried over. There is at most one call per
      // frame.
      data->teamUpTimer -= 0.25f;
    }
  }

  if (data->getActorController() == nullptr && actor != nullptr)
  {
    data->actorController = actor->getComponent<ActorControllerComponent>();
    data->ownStats = actor->getComponent<Tessel::Core::CharacterStatsComponent>();
  }
  ActorControllerComponent* controller = data->getActorController();
  if (controller == nullptr)
    return;

  // A changed navigation mesh may have left the base where the actor cannot walk: it moves
  // to the spawn point, or onto the mesh near the actor. Without a mesh point the repair waits
  // for the next frame.
  if (controller->m_NavigationRefreshPending && data->m_HomeCaptured && actor != nullptr)
  {
    Tessel::Core::PathFinder* finder = Tessel::Core::PathFinder::getInstance();
    glm::vec3 nearest = actor->getWorldPosition();
    if (finder->findNearestPointOnNavmesh(actor->getWorldPosition(), nearest))
    {
      // A home that is still on the mesh is left alone. The pending flag is cleared in either
      // case, but only after a mesh point near the actor was found.
      if (!finder->isOnNavmesh(data->m_HomePosition))
      {
        if (data->m_HasFallbackHome)
        {
          data->m_HomePosition = data->m_FallbackHomePosition;
          data->m_HomeOrientation = data->m_FallbackHomeOrientation;
        }
        else
        {
          data->m_HomePosition = nearest;
        }
      }
      controller->m_NavigationRefreshPending = false;
    }
  }

  // Actor-state watch, kept per actor.
  const auto actorState = static_cast<int32_t>(controller->getActorState());
  // Runs once per change of actor state. The two tests on kFollowing exclude each other, since the
  // new state differs from the last one: m_TargetOutOfStrikeRange is set when the actor starts to
  // follow a target beyond the tracking distance, and cleared when the following ends.
  if (actorState != data->lastActorState)
  {
    if (actorState == static_cast<int32_t>(EnemyActorState::kExecutingSkill))
      data->sharedRandomDraw = -1.0f;
    GameObject* target = data->getTargetGameObject();
    const float tracking = getTrackingDistance(p_Component, data);
    if (actorState == static_cast<int32_t>(EnemyActorState::kFollowing) && target != nullptr && actor != nullptr &&
        tracking > getFollowDistance(p_Component, data) && squaredObjectDistance(actor, target) > tracking * tracking)
      data->m_TargetOutOfStrikeRange = true;
    if (data->lastActorState == static_cast<int32_t>(EnemyActorState::kFollowing))
      data->m_TargetOutOfStrikeRange = false;
    data->lastActorState = actorState;
  }

  if (data->attackChargeTimer > 0.0f)
    data->attackChargeTimer -= p_Seconds;
  // Gives at most one charge per frame. With room for 2 charges, none left, the timer at 0 and a
  // recharge time of 3 s, the first comes at once and the second 3 s later. At the maximum the
  // timer runs out and then rests at or below 0.
  if (data->attackChargeTimer <= 0.0f && data->m_AttackChainCharges < m_MaxAttackChainCharges)
  {
    ++data->m_AttackChainCharges;
    data->attackChargeTimer = m_AttackChainRechargeTime;
  }

  data->timeInState += p_Seconds;
  data->timeSinceSkillHit += p_Seconds;

  // A dead player is no target to fight or to chase home.
  if (GameObject* target = data->getTargetGameObject())
  {
    auto* targetController = target->findComponent<ActorControllerComponent>();
    if (target->_isPlayer() && targetController != nullptr &&
        targetController->getActorState() == EnemyActorState::kDead)
    {
      // The target is dropped in any state, and the code further down already works without it. A
      // running skill is not cut off: in that case only the target goes and the state is left as
      // it is.
      data->targetNode = Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>();
      if ((data->getState() == eEnemyState::Attack || data->getState() == eEnemyState::ReturnToBase) &&
          controller->getActorState() != EnemyActorState::kExecutingSkill)
        changeState(data, eEnemyState::Idle, p_Component);
    }
  }

  if (controller->getActorState() == EnemyActorState::kDead)
  {
    handleDeathState(p_Component, data);
    return;
  }

  GameObject* target = data->getTargetGameObject();
  if (controller->getActorState() != EnemyActorState::kExecutingSkill && allowsActions(controller) &&
      target != nullptr && actor != nullptr)
  {
    const float distance = squaredObjectDistance(actor, target);
    // A maximum of 0 means no upper limit, expressed by the largest float. The limits are squared
    // because the measured distance is: limits of 100 and 400 let the timer run between 10000 and
    // 160000.
    const float upper = m_RangeTimerMaxDistance <= 1e-6f ? 3.4028235e38f : m_RangeTimerMaxDistance * m_RangeTimerMaxDistance;
    if (m_RangeTimerMinDistance * m_RangeTimerMinDistance <= distance && distance <= upper)
      data->m_StrikeTimer += p_Seconds;
  }
  if (Tessel::Core::CharacterStatsComponent* stats = data->ownStats.getLive())
  {
    // Health can reach 0 before the actor's own state is kDead; until then the frame ends here and
    // no state handler runs.
    if (stats->getHealth() <= 0.0f)
    {
      changeState(data, eEnemyState::Dead, p_Component);
      return;
    }
  }
  if (data->BehaviorPaused)
    return;

  // Moves the leash override from leashBlendFrom to leashBlendTo and then puts back the value that
  // onEnterAttack saved. From 6500 to 5000 over 30 s, the override is 5750 after 15 s. The end is
  // tested before the mix is computed, so t stays below 1 there.
  if (data->leashBlendActive)
  {
    data->leashBlendProgress += p_Seconds / data->leashBlendDuration;
    if (data->leashBlendProgress >= 1.0f)
    {
      data->leashBlendActive = false;
      data->m_MaxEngageDistanceOverride = data->leashSaved;
    }
    else
    {
      const float t = data->leashBlendProgress;
      data->m_MaxEngageDistanceOverride = (1.0f - t) * data->leashBlendFrom + t * data->leashBlendTo;
    }
  }

  if (allowsActions(controller))
  {
    // A limit of 0 or less switches this off. The chase timer is reset after the call, or the same
    // overrun would send the enemy home again as soon as it left ReturnToBase.
    const float limit = getChaseLimit(data);
    if (limit > 0.0f && data->chaseTimer > limit && data->getState() != eEnemyState::ReturnToBase)
    {
      onReturnToBase(p_Component, data, false, true);
      data->chaseTimer = 0.0f;
    }
    // Reachability comes before the state handler, so the handler reads a targetPosReachable that
    // is up to date for this frame. Sight comes after it and so goes by the state the handler has
    // just chosen.
    updateTargetReachability(data, m_TargetCheckInterval);
    runStateHandler(p_Component, data, p_Seconds);
    updateLineOfSight(data, p_Seconds);
    SkillBasedAIBehavior::update(p_Component, p_Data, p_Seconds);
    return;
  }

  // No state handler runs while actions are not allowed, so the end of a line ride has to be
  // noticed here as well; otherwise the actor would stay in UsingLine for as long as that lasts.
  if (data->getState() == eEnemyState::UsingLine &&
      controller->getActorState() == EnemyActorState::kLineRideFinished)
    leaveLine(data, p_Component);
  else if (data->defensiveReactionPending && controller->isBeingHit())
    SkillBasedAIBehavior::update(p_Component, p_Data, p_Seconds);
  // Keep at least the minimum interval (and a little) between a hit and the next strike.
  if (StrikeIntervalMin > data->m_TimeToNextStrike && data->strikeDelay > 0.0f &&
      data->strikeDelay >= StrikeIntervalMin)
    data->m_StrikeTimer = data->strikeDelay - StrikeIntervalMin - 0.1f;
}

// Route and Dead have no case: the route is stepped from updateNavigation, and death is dealt with
// before this call.
void BaseEnemyAIBehavior::runStateHandler(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  switch (p_Data->getState())
  {
  case eEnemyState::Idle:
    handleStateIdle(p_Component, p_Data, p_Seconds);
    break;
  case eEnemyState::Attack:
    handleStateAttack(p_Component, p_Data, p_Seconds, true);
    break;
  case eEnemyState::ReturnToBase:
    handleStateReturnToBase(p_Component, p_Data, p_Seconds);
    break;
  case eEnemyState::Relaxed:
    handleStateRelaxed(p_Component, p_Data, p_Seconds);
    break;
  case eEnemyState::TargetUnreachable:
    handleStateTargetUnreachable(p_Component, p_Data, p_Seconds);
    break;
  case eEnemyState::ReturnToValidNavmesh:
    handleStateReturnToValidNavmesh(p_Component, p_Data, p_Seconds);
    break;
  case eEnemyState::WaitingForLine:
    handleStateWaitingForLine(p_Component, p_Data, p_Seconds);
    break;
  case eEnemyState::UsingLine:
    handleStateUsingLine(p_Component, p_Data, p_Seconds);
    break;
  case eEnemyState::Transition:
    handleStateTransition(p_Component, p_Data, p_Seconds);
    break;
  default:
    break;
  }
}

// Sight is checked only in Attack, with a live target and the flag set. Time without sight counts
// only in follow mode 1 and while the actor neither runs a skill nor follows; once it reaches
// kLostSightFollowDelay, the controller is asked every frame to follow the target.
void BaseEnemyAIBehavior::updateLineOfSight(Data* p_Data, float p_Seconds)
{
  const bool wasVisible = p_Data->CanSeeCurrentEnemy;
  const bool checkSight = (p_Data->m_EnemyFlags & eEnemyAction::kCanSeeCurrentEnemy) != 0u &&
                          p_Data->getState() == eEnemyState::Attack && p_Data->hasLiveTarget();
  p_Data->updateTargetVisibility(checkSight, p_Seconds, TargetVisibilitySideOffset);
  ActorControllerComponent* controller = p_Data->getActorController();
  if (!checkSight || controller == nullptr || controller->m_FollowMode != 1u)
    return;
  const uint32_t state = controller->getActorState();
  if (state == EnemyActorState::kExecutingSkill || state == EnemyActorState::kFollowing)
    return;
  if (p_Data->CanSeeCurrentEnemy)
  {
    p_Data->lostSightTime = 0.0f;
    // The strike timer starts again from zero when the target comes back into view, so time
    // gathered while it was hidden does not count towards the next strike.
    if (!wasVisible)
      p_Data->m_StrikeTimer = 0.0f;
  }
  else
  {
    p_Data->lostSightTime += p_Seconds;
    if (p_Data->lostSightTime >= kLostSightFollowDelay)
      controller->tryToFollowTarget();
  }
}

namespace
{
// Restores the looker's line-of-sight mask however the test ends.
class LineOfSightMaskScope
{
public:
  // Clears the bit of the actor's own collision group, so that its own body does not stop the ray:
  // group 3 clears bit 3, which is the value 8. The & 31 keeps the shift inside 32 bits. Without a
  // body the mask stays as it was. The actor has to outlive the scope, since the destructor writes
  // to it.
  explicit LineOfSightMaskScope(GameObject* p_Actor)
      : m_Actor(p_Actor), m_Saved(p_Actor->getLineOfSightCheckCollisionGroupMask())
  {
    if (auto* body = p_Actor->findComponent<Tessel::Core::CharacterControllerComponent>())
      p_Actor->setLineOfSightCheckCollisionGroupMask(m_Saved & ~(1u << (body->getCollisionGroup() & 31u)));
  }
  ~LineOfSightMaskScope() { m_Actor->setLineOfSightCheckCollisionGroupMask(m_Saved); }
  // A copy would restore the mask a second time when it is destroyed, so copying is ruled out.
  LineOfSightMaskScope(const LineOfSightMaskScope&) = delete;
  LineOfSightMaskScope& operator=(const LineOfSightMaskScope&) = delete;

private:
  GameObject* m_Actor;
  uint32_t m_Saved;
};

// A ray stopped by the target itself counts as seeing it, because the point can lie inside or
// behind the target's body.
bool seesPoint(const GameObject* p_Actor, const GameObject* p_Target, const glm::vec3& p_Point,
               const glm::vec3& p_EyeOffset)
{
  GameObject* hit = nullptr;
  return p_Actor->canSee(p_Point, p_EyeOffset, &hit) || (hit != nullptr && hit == p_Target);
}
} // namespace

// Without an offset a single check from eye to eye decides. With one, two parallel rays to the
// left and right of that line must both get through, so a target behind a gap narrower than the
// pair counts as hidden.
bool BaseEnemyAIBehaviorData::canSeeTarget(GameObject* p_Object, float p_SideOffset)
{
  GameObject* actor = getActorGameObject();
  if (actor == nullptr || p_Object == nullptr)
    return false;
  LineOfSightMaskScope maskScope(actor);
  const glm::vec3 eye(0.0f, 100.0f, 0.0f);
  if (p_SideOffset <= 1e-6f)
    return actor->canSee(p_Object, eye, eye);
  // The sideways vector is the flat direction turned by 90 degrees and scaled to the offset. For a
  // target at (300, 0, 400) from the actor and an offset of 50, length is 500 and side is (-400,
  // 0, 300) * 0.1 = (-40, 0, 30), which is 50 long and square to the direction.
  const glm::vec3 point = p_Object->getWorldPosition() + eye;
  glm::vec3 direction = point - actor->getWorldPosition();
  direction.y = 0.0f;
  const float length = glm::length(direction);
  // Straight above or below the actor there is no sideways direction; both rays then
  // start at the eye.
  const glm::vec3 side =
      length > 1e-6f ? glm::vec3(-direction.z, 0.0f, direction.x) * (p_SideOffset / length) : glm::vec3(0.0f);
  return seesPoint(actor, p_Object, point + side, glm::vec3(side.x, 100.0f, side.z)) &&
         seesPoint(actor, p_Object, point - side, glm::vec3(-side.x, 100.0f, -side.z));
}

// Called every frame while the actor is dead. handleDeath lets the real work run once: it is
// cleared when the die sequence is started or the lying time is over, and later calls only make
// sure that the state is Dead.
void BaseEnemyAIBehavior::handleDeathState(AIComponent* p_Component, Data* p_Data)
{
  p_Data->targetNode = Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>();
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  if (!p_Data->handleDeath)
  {
    if (p_Data->getState() != eEnemyState::Dead)
      changeState(p_Data, eEnemyState::Dead, p_Component);
    return;
  }
  const Name32 sequence =
      p_Data->ActorDieActionSequenceName.valid() ? p_Data->ActorDieActionSequenceName : DieActionSequenceName;
  if (sequence.valid())
  {
    if (controller != nullptr)
      controller->setFollowTarget(nullptr);
    p_Data->handleDeath = false;
    if (actor != nullptr)
      Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(sequence, actor, 0u);
    return;
  }
  // Without a die sequence the body lies for a while before a spawned enemy is despawned.
  if (controller == nullptr || controller->m_StateTime <= kDespawnDelay)
    return;
  p_Data->handleDeath = false;
  controller->setFollowTarget(nullptr);
  GameObject* creator = actor != nullptr ? actor->getCreator() : nullptr;
  const Tessel::Core::WeakPtr<Tessel::Core::SpawnPointComponent> spawnPoint =
      creator != nullptr ? creator->getComponent<Tessel::Core::SpawnPointComponent>()
                         : Tessel::Core::WeakPtr<Tessel::Core::SpawnPointComponent>();
  if (spawnPoint.getLive() != nullptr)
  {
    // The request is queued and worked off later, so it carries the actor's name and a weak
    // pointer to the spawn point instead of raw pointers that might be stale by then.
    if (Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel())
      level->queueDespawnAction(Tessel::Core::Level::DespawnInfos{actor->getName(), spawnPoint});
    actor->fireEvent(EnemyEvents::kDespawned, new Tessel::Core::ObjectEventArgs(actor, creator, 0u));
  }
  else if (actor != nullptr && creator == nullptr &&
           (actor->getQueryFlags() & Tessel::Core::SpawnedObjectPool::kPooledQueryFlag) != 0u)
  {
    // A pooled body without a spawner goes back to its pool once it is out of view.
    if (VantrelAppModule* module = appModule())
      module->getDeferredDespawn().trackUnspawned(actor->getComponent<Tessel::Core::NodeComponent>());
  }
}

// ---------------------------------------------------------------------------------------
// The state switch.

bool BaseEnemyAIBehavior::changeState(Data* p_Data, eEnemyState p_State, AIComponent* p_Component)
{
  // The order is: shared switches, leaving the old state, writing the state fields, sending the
  // change event, entering the new state. The exit work therefore still finds the old state in the
  // data, and the entry work finds the new one. Asking for the current state returns false, but
  // still restarts timeInState and ends a wait for a strike.
  const eEnemyState current = p_Data->getState();
  GameObject* actor = p_Data->getActorGameObject();
  ActorControllerComponent* controller = p_Data->getActorController();
  if (p_State != current)
    applyStateSwitches(p_Data, p_State, p_Component);
  p_Data->timeInState = 0.0f;
  p_Data->m_WaitingForStrike = false;
  if (p_State == current)
    return false;

  Tessel::Core::AIGroupBehaviorManager* groups = Tessel::Core::AIGroupBehaviorManager::getInstance();
  // A group spot belongs to Attack: it is given back on leaving, and the pointer is cleared only
  // after the call that needs it. Leaving and entering Attack cannot meet in one call, since equal
  // states have returned above, so the else is enough.
  if (current == eEnemyState::Attack)
  {
    if (p_Data->m_GroupController != nullptr)
    {
      p_Data->m_GroupController->unregister(actor, p_Data);
      p_Data->m_GroupController = nullptr;
    }
  }
  else if (p_State == eEnemyState::Attack)
  {
    if (hasFlag(SkillBasedFlags::kCanJoinGroups) && (p_Data->m_EnemyFlags & eEnemyAction::kNotJoiningAIGroups) == 0u)
      groups->requestSpotInGroup(actor, p_Data, p_Data->getTargetGameObject());
    if (actor != nullptr)
      actor->fireEvent(EnemyEvents::kEnteredAttack, nullptr);
  }
  if (current == eEnemyState::Relaxed && actor != nullptr)
    actor->fireEvent(EnemyEvents::kLeftRelaxed, nullptr);
  // exitLine may replace the requested state, so it has to run before p_State is stored, reported
  // and used by the switch below.
  if (current == eEnemyState::UsingLine)
    p_State = exitLine(p_Data, p_State);
  // The way home has its own sequence (a look back, a call); it ends with the way home.
  if (current == eEnemyState::ReturnToBase)
  {
    Tessel::Core::TimedActionSequenceManager* sequences = Tessel::Core::TimedActionSequenceManager::getInstance();
    sequences->cancelActionSequence(sequences->getActionSequenceInstance(kReturnToBaseSequence, actor));
  }

  p_Data->m_PreviousState = static_cast<uint8_t>(current);
  p_Data->m_CurrentState = static_cast<uint8_t>(p_State);
  reportAIState(actor, kEnemyStateNames, static_cast<uint8_t>(p_State));
  if (actor != nullptr)
    actor->fireEvent(Tessel::Core::AIBehavior::EventAIBehaviorStateChanged,
                     new Tessel::Core::AIBehaviorStateChangedEventArgs(actor, p_Data, static_cast<uint8_t>(current),
                                                                     static_cast<uint8_t>(p_State)));

  switch (p_State)
  {
  case eEnemyState::Idle:
    p_Data->m_RoamCountdown = randomBetween(m_RoamPauseRange);
    p_Data->notifyTargetChange(nullptr);
    if (controller != nullptr)
      controller->stop(true, true);
    // The fight's stance ends with the fight; another stance the actor holds stays.
    if (auto* selector = stanceSelectorOf(actor); selector != nullptr && selector->getAnimationSelectorActionHint() == kFightStanceHint)
      selector->setAnimationSelectorActionHint(kPlainStanceHint);
    break;
  case eEnemyState::Attack:
    onEnterAttack(p_Data, current);
    break;
  case eEnemyState::ReturnToBase:
    // onEnterAttack posts under the same name, so a message from the start of the fight that is
    // still out also holds this one back.
    if ((p_Data->m_EnemyFlags & eEnemyAction::kInformOthers) != 0u && actor != nullptr &&
        !informMessageOut(informMessageName(actor, getTypeName())))
    {
      informMessage.typeBits = 0x1000u;
      informMessage.position = actor->getWorldPosition();
      informMessage.radii[0] = informMessage.radii[1] = 2500.0f;
      informMessage.count = 2u;
      postInformMessage(informMessage, actor, informMessageName(actor, getTypeName()));
    }
    return true;
  case eEnemyState::Dead:
    // update returns early for a dead actor and would never finish a running leash blend, so the
    // blend is ended here.
    p_Data->m_MaxEngageDistanceOverride = p_Data->leashSaved;
    p_Data->leashBlendActive = false;
    p_Data->leashBlendFrom = p_Data->leashBlendTo = p_Data->leashBlendDuration = p_Data->leashBlendProgress = 0.0f;
    break;
  case eEnemyState::Route:
    // attackEventPending is set on entering Attack and cleared here, so the event goes out once
    // for the first return to the route after a fight and not each time the route is resumed, for
    // instance after ReturnToValidNavmesh.
    if (p_Data->attackEventPending)
    {
      p_Data->attackEventPending = false;
      if (actor != nullptr)
        actor->queueEvent(EnemyEvents::kRouteAfterAttack, new Tessel::Core::ObjectEventArgs(actor, p_Data, 0u), 0.0f);
    }
    break;
  default:
    break;
  }
  return true;
}

// Takes up what onLineAssigned saved, clears it, and chooses the state to go on with. With a
// route, a lift leads to Route, while another line leads to Idle, from where handleStateIdle
// starts the route again at step 0. With neither a route nor a live target the result is
// ReturnToBase; otherwise the request stands.
eEnemyState BaseEnemyAIBehavior::exitLine(Data* p_Data, eEnemyState p_Requested)
{
  static const Name32 kLeftLift(0x3C22C0E2u);
  static const Name32 kLeftExoLine(0x3C2AC2CBu);
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  // Has to be read before m_TransportKind is set to 0 below, because the return value depends on
  // it as well.
  const bool lift = controller != nullptr && controller->m_TransportKind == 4;
  if (p_Data->lineObject != nullptr && controller != nullptr && level != nullptr)
  {
    if (GameObject* trigger = level->getByName(controller->m_LastTransportationTriggerName))
    {
      GameObject* subject = lift ? trigger : p_Data->lineObject;
      trigger->queueEvent(lift ? kLeftLift : kLeftExoLine, new Tessel::Core::ObjectEventArgs(subject, subject, 0u),
                          0.0f);
    }
  }
  if (controller != nullptr)
  {
    GameObject* follow = level != nullptr && p_Data->savedFollowTargetName.valid()
                             ? level->getByName(p_Data->savedFollowTargetName)
                             : nullptr;
    controller->setFollowTarget(follow);
    controller->setNextLinkName(Name32::Blank);
    p_Data->setTargetByName(p_Data->savedFollowTargetName);
    controller->m_TransportKind = 0;
  }
  p_Data->lineObject = nullptr;
  p_Data->lineTriggerTimer = -1.0f;
  p_Data->savedFollowTargetName = Name32::Blank;
  if (actor != nullptr && level != nullptr &&
      actor->findComponent<Tessel::Core::CharacterControllerComponent>() != nullptr)
    Tessel::Core::PathFinder::getInstance()->placeAgent(actor, actor->getWorldPosition(), -1.0f);
  if (controller != nullptr && controller->getFollowTarget() == nullptr)
    controller->createPath(p_Data->savedPathTarget);
  p_Data->savedPathTarget = glm::vec3(0.0f);
  if (p_Data->m_Route != nullptr)
    return lift ? eEnemyState::Route : eEnemyState::Idle;
  if (!p_Data->hasLiveTarget())
    return eEnemyState::ReturnToBase;
  return p_Requested;
}

// Called before the state fields are written, so it has to go by p_State and not by getState().
// The combat mark is left off only for Idle and Dead, which means it is also set on the way home
// and on a route.
void BaseEnemyAIBehavior::applyStateSwitches(Data* p_Data, eEnemyState p_State, AIComponent* p_Component)
{
  static const Name32 kAnimationCombat(0x06B0B5D4u);
  GameObject* actor = p_Data->getActorGameObject();
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* secondary = controller != nullptr ? controller->m_SecondaryGameObject : nullptr;
  auto* skeleton =
      secondary != nullptr ? secondary->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr;
  if (skeleton != nullptr)
    skeleton->playAnimation(p_State == eEnemyState::Attack ? kAnimationCombat : kAnimationIdle, Name32::Blank,
                            Tessel::Core::SkeletalAnimationInstance::PlaybackInfo(), false);
  if (auto* body = actor != nullptr ? actor->findComponent<Tessel::Core::CharacterControllerComponent>() : nullptr)
    body->m_InCombat = p_State != eEnemyState::Idle && p_State != eEnemyState::Dead ? 1u : 0u;
  if (p_State == eEnemyState::Attack)
    p_Data->registerDestructionGameMessage(p_Component, 80.0f);
  else
    p_Data->unregisterDestructionGameMessage(p_Component);
}

void BaseEnemyAIBehavior::onEnterAttack(Data* p_Data, eEnemyState p_Previous)
{
  p_Data->attackEventPending = true;
  GameObject* actor = p_Data->getActorGameObject();
  if ((p_Data->m_EnemyFlags & eEnemyAction::kInformOthers) != 0u && actor != nullptr && p_Data->hasLiveTarget() &&
      !informMessageOut(informMessageName(actor, getTypeName())))
  {
    informMessage.typeBits = 0x800u;
    informMessage.position = actor->getWorldPosition();
    informMessage.radii[0] = informMessage.radii[1] = p_Data->m_InformOthersRadius;
    informMessage.count = 2u;
    postInformMessage(informMessage, actor, informMessageName(actor, getTypeName()));
  }
  if (auto* selector = stanceSelectorOf(actor); selector != nullptr && selector->getAnimationSelectorActionHint() == kPlainStanceHint)
    selector->setAnimationSelectorActionHint(kFightStanceHint);
  if (p_Previous != eEnemyState::ReturnToBase || !p_Data->m_HomeCaptured)
    return;
  GameObject* target = p_Data->getTargetGameObject();
  if (target == nullptr)
    return;
  // Coming back from the way home far out: widen the leash for a while so the enemy does
  // not turn home again at once.
  const float reach = glm::length(target->getWorldPosition() - p_Data->m_HomePosition) + 500.0f;
  const float leash = getLeashDistance(nullptr, p_Data);
  // With a leash of 5000, a target 4400 from home gives a reach of 4900 and needs no widening; at
  // 6000 the reach is 6500 and the blend starts.
  if (reach <= leash)
    return;
  // A blend already running keeps its saved value and its end, and only the start and the clock
  // are new. Saving again would store a half-blended override as the value to restore.
  if (!p_Data->leashBlendActive)
  {
    p_Data->leashSaved = p_Data->m_MaxEngageDistanceOverride;
    p_Data->leashBlendTo = leash;
    p_Data->leashBlendActive = true;
  }
  p_Data->leashBlendDuration = 30.0f;
  p_Data->leashBlendProgress = 0.0f;
  p_Data->leashBlendFrom = reach;
}

// ---------------------------------------------------------------------------------------
// Small state handlers.

void BaseEnemyAIBehavior::handleStateIdle(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  // A route takes priority over roaming. The step is set to 0 so that the route is taken up from
  // its start step, where runRouteStep decides by the route's name whether the old waypoint is
  // resumed.
  if (p_Data->m_Route != nullptr)
  {
    changeState(p_Data, eEnemyState::Route, p_Component);
    p_Data->m_RouteStep = 0;
    return;
  }
  if (!hasFlag(SkillBasedFlags::kRoamWhileIdle) || (p_Component != nullptr && !p_Component->getAIActive()) ||
      (p_Data->m_EnemyFlags & eEnemyAction::kRoaming) == 0u)
    return;
  // A range of (0, 0) switches roaming off. The countdown is held at 0, so a walk can start
  // without a pause once a range is set.
  if (m_RoamDistanceRange.x == 0.0f && m_RoamDistanceRange.y == 0.0f)
  {
    p_Data->m_RoamCountdown = 0.0f;
    return;
  }
  float timer = p_Data->m_RoamCountdown;
  // The countdown has three ranges: -1 or less draws a new pause without moving, above 0 counts
  // down, and from 0 to just above -1 starts a walk. With 0.01 s left, a frame of 0.016 s takes it
  // to -0.006 and the walk starts in the next frame. If the game state prevents the walk, a new
  // pause is drawn all the same.
  if (timer <= -1.0f)
    timer = randomBetween(m_RoamPauseRange);
  else if (timer > 0.0f)
    timer -= p_Seconds;
  else
  {
    // Roaming is for the running game; menus and cutscenes on top hold it.
    ActorControllerComponent* controller = p_Data->getActorController();
    if (controller != nullptr && Tessel::Core::GameStateManager::hasInstance() &&
        Tessel::Core::GameStateManager::getInstance()->getTopGameStateName() == kMainGameState)
      controller->moveAway(randomBetween(m_RoamDistanceRange), m_WalkSpeed, false, 3.0f);
    timer = randomBetween(m_RoamPauseRange);
  }
  p_Data->m_RoamCountdown = timer;
}

void BaseEnemyAIBehavior::handleStateRelaxed(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  GameObject* actor = p_Data->getActorGameObject();
  auto* skeleton = actor != nullptr ? actor->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr;
  if (p_Data->getActorController() == nullptr || skeleton == nullptr)
  {
    changeState(p_Data, eEnemyState::Idle, p_Component);
    return;
  }
  // The relaxed stance ends once the combat idle has fully taken over.
  const Name32 combatIdle =
      skeleton->m_HasAnimationSelector ? skeleton->getAnimationSelection(Name32("idle"), Name32("combat")) : Name32::Blank;
  const Tessel::Core::SkeletalAnimationInstance* idle =
      combatIdle.valid() ? skeleton->isAnimationPlaying(combatIdle) : nullptr;
  // The idle is still taking over while it has played for less than its blend time, and it does
  // not count either when it is already fading out. Without a selector or a playing combat idle
  // the Relaxed state goes on.
  const bool blending =
      idle != nullptr && (idle->getPlayedTime() < idle->m_Playback.blendTime || idle->isBlendingOut());
  if (idle != nullptr && !blending)
    changeState(p_Data, p_Data->hasLiveTarget() ? eEnemyState::Attack : eEnemyState::Idle, p_Component);
}

void BaseEnemyAIBehavior::handleStateTargetUnreachable(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  if (controller == nullptr || actor == nullptr)
    return;
  Tessel::Core::TimedActionSequenceManager* sequences = Tessel::Core::TimedActionSequenceManager::getInstance();
  // While the sequence plays, nothing is tested or started, so even a target that has become
  // reachable is taken up only after its end.
  if (m_UnreachableSequenceName.valid() && sequences->isActionSequencePlaying(m_UnreachableSequenceName))
    return;
  bool reachable = true;
  // The stored flag is consulted only while the actor follows; in other actor states the path
  // finder's answer below decides alone.
  if (controller->getActorState() == EnemyActorState::kFollowing)
    reachable = p_Data->targetPosReachable;
  GameObject* follow = controller->getFollowTarget();
  Tessel::Core::PathFinder* finder = Tessel::Core::PathFinder::getInstance();
  if (reachable && follow != nullptr && finder->isReachable(actor->getWorldPosition(), follow->getWorldPosition()))
  {
    changeState(p_Data, eEnemyState::Attack, p_Component);
    p_Data->targetPosReachable = true;
    controller->m_LookAtTarget = nullptr;
    return;
  }
  // Reached only when the sequence is not playing, so it starts again after each run for as long
  // as the target stays out of reach.
  if (m_UnreachableSequenceName.valid())
  {
    if (const auto* sequence = sequences->getByName(m_UnreachableSequenceName))
      sequences->_playActionSequence(sequence, actor, 0u);
    else
      sequences->playActionSequence(m_UnreachableSequenceName, actor, 0u);
  }
  if (follow != nullptr)
  {
    // Give up only once the target has been out of reach for the timeout and is not even
    // in sight.
    const glm::vec3 eye(0.0f, 100.0f, 0.0f);
    if (p_Data->timeInState >= m_UnreachableSequenceDelay && !actor->canSee(follow, eye, eye))
      onReturnToBase(p_Component, p_Data, false, true);
    return;
  }
  onReturnToBase(p_Component, p_Data, false, true);
}

void BaseEnemyAIBehavior::handleStateTransition(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  GameObject* actor = p_Data->getActorGameObject();
  auto* skeleton = actor != nullptr ? actor->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr;
  if (skeleton == nullptr)
    return;
  // A transition that is fading out counts as finished, so the next state already begins during
  // the blend.
  const Tessel::Core::SkeletalAnimationInstance* transition = skeleton->isAnimationPlaying(p_Data->m_TransitionAnimation);
  if (transition != nullptr && !transition->isBlendingOut())
    return;
  p_Data->m_TransitionAnimation = Name32::Blank;
  changeState(p_Data, p_Data->hasLiveTarget() ? eEnemyState::Attack : p_Data->getLastState(), p_Component);
  if (skeleton->getAnimationSystem().getPlayingAnimationCount() == 1u)
    skeleton->playAnimation(kAnimationIdle, Name32::Blank, Tessel::Core::SkeletalAnimationInstance::PlaybackInfo(), false);
}

// ---------------------------------------------------------------------------------------
// Reachability.

void BaseEnemyAIBehavior::updateTargetReachability(Data* p_Data, float p_Interval)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* target = p_Data->getTargetGameObject();
  GameObject* actor = p_Data->getActorGameObject();
  // An interval of 0 or less switches the test off, and an actor whose follow target is this
  // target is left out.
  if (p_Interval <= 0.0f || controller == nullptr || target == nullptr || actor == nullptr ||
      controller->getFollowTarget() == target)
    return;
  const float now = getEngineSeconds();
  // Intervals below 0.1 s are replaced by 0.5 s. The random part added to the check time at the
  // end keeps enemies from all testing in the same frame: with an interval of 0.5, a check at 10 s
  // and a draw of 0.4, the stored time is 10.6 and the next test comes after 11.1 s.
  if (now <= p_Data->reachabilityCheckTime + (p_Interval >= 0.1f ? p_Interval : 0.5f))
    return;
  // Only one request is out at a time. While it is pending the check time stays untouched, so it
  // is looked at again in the next frame; a finished path is released before another one is
  // requested.
  if (p_Data->navigationPath)
  {
    if (p_Data->navigationPath->getState() == Tessel::Core::PathFinderPath::State::Pending)
      return;
    p_Data->releaseNavigationPath();
  }
  const glm::vec3 goal = target->getWorldPosition();
  const glm::vec3 start = actor->getWorldPosition();
  Tessel::Core::PathFinder* finder = Tessel::Core::PathFinder::getInstance();
  const glm::vec3 goalOffset = glm::abs(goal - p_Data->lastPathGoal);
  const glm::vec3 startOffset = glm::abs(start - p_Data->lastPathStart);
  // Compared axis by axis with the ends of the last request, not of the last check. Both ends must
  // have stayed within their limits, 100 for the goal and 66.6 for the start. The stored ends are
  // not updated on a repeat, so slow movement adds up until a new request is made.
  const bool repeats = goalOffset.x <= 100.0f && goalOffset.y <= 100.0f && goalOffset.z <= 100.0f &&
                       startOffset.x <= 66.6f && startOffset.y <= 66.6f && startOffset.z <= 66.6f;
  if (!finder->isReachable(start, goal) || repeats)
  {
    p_Data->targetPosReachable = false;
  }
  else
  {
    p_Data->navigationPath = finder->requestPath(start, goal);
    p_Data->lastPathGoal = goal;
    p_Data->lastPathStart = start;
  }
  p_Data->reachabilityCheckTime = now + 1.5f * randomUnit();
}
} // namespace Vantrel
