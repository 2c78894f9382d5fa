// The drone's state machine: the frame (updateNavigation), state changes with their exit
// and entry actions, the state handlers, skill choice, custom skills, the leash, the return
// to base and death.

#include "VTBaseDroneAIBehavior.h"
#include "VTAIStateReport.h"

#include "VTDroneModuleItemData.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreApexDestructibleComponent.h"
#include "TesselCoreAINavigation.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselMath2.h"
#include "TesselMath2Util.h"

#include <cmath>
#include <limits>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::LevelManager;
using Tessel::Foundation::Name32;
using Tessel::Foundation::ScopedCriticalSection;

namespace
{
// changeState sets the combat hint for Attack and Strike. It puts the other hint back only while
// the combat hint is still in place, so hints set elsewhere survive.
const Name32 kCombatHint("combat");
const Name32 kNoneHint("none");

uint8_t toByte(DroneState p_State)
{
  return static_cast<uint8_t>(p_State);
}

// Leaves out the height, so that hovering high above a point does not count as being far from it.
float horizontalDistanceSquared(const glm::vec3& p_A, const glm::vec3& p_B)
{
  const float dx = p_A.x - p_B.x;
  const float dz = p_A.z - p_B.z;
  return dx * dx + dz * dz;
}

float yawOf(const glm::quat& p_Orientation)
{
  return Tessel::Math2::getYaw(p_Orientation).valueRadians();
}

// The point beside the master that an offset in the master's frame names.
glm::vec3 besideMaster(const GameObject* p_Master, float p_X, float p_Y, float p_Z)
{
  // x and z turn with the master, while y is added along the world's up axis. A master at (100, 0,
  // 200) without rotation and an offset of (50, 150, -20) give (150, 150, 180).
  return p_Master->getWorldPosition() + p_Master->getWorldOrientation() * glm::vec3(p_X, 0.0f, p_Z) +
         glm::vec3(0.0f, p_Y, 0.0f);
}

bool masterIsDrone(const GameObject* p_Master)
{
  const AIComponent* component = p_Master != nullptr ? p_Master->findComponent<AIComponent>() : nullptr;
  return component != nullptr && component->getAIBehavior() != nullptr &&
         component->getAIBehavior()->getTypeID() == DroneConst::kTypeID;
}
} // namespace

// The state handlers do not move the drone themselves for ordinary travel: they write
// m_DesiredMove and the steering flags, and applyMovement uses them at the end. So everything a
// handler reads, such as the forward vector, the master and the probes, must be brought up to date
// before the switch.
void BaseDroneAIBehavior::updateNavigation(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                           float p_Seconds)
{
  BaseDroneAIBehaviorData* data = asDroneData(p_Data);
  // A step of almost no time is skipped before the queued events are flushed, so they wait for the
  // next real update.
  if (data == nullptr || p_Seconds < 1e-6f || data->m_Self == nullptr)
    return;
  data->flushQueuedEvents();
  // The job offered at the end of the last update answers now: paths and requests that came
  // in whenever a loaded machine let the worker finish would steer the drone differently from
  // run to run.
  Tessel::Core::Level::waitForAIJob(&data->m_PathJob);
  data->applyPathJobRequests();
  data->timeInState += p_Seconds;
  // Starts at zero on each update; most handlers add to it, so a leftover value would pile up.
  data->m_DesiredMove = glm::vec3(0.0f);
  ActorControllerComponent* actor = data->actorController.getLive();
  Tessel::Core::CharacterStatsComponent* ownStats = data->ownStats.getLive();
  if (actor == nullptr)
    return;

  const uint32_t actorState = actor->getActorState();
  // The actor's death is noticed here, and the method returns in each case, so a dead actor gets
  // no handler, no movement and no new path job.
  if (actorState == DroneConst::kDeadActorState)
  {
    if (data->getState() == DroneState::Dead)
      return;
    if (ownStats != nullptr && ownStats->getKillable())
      changeState(data, toByte(DroneState::Dead), p_Component);
    else
    {
      // A drone that may not die comes back with a sliver of health.
      if (ownStats != nullptr)
        ownStats->setHealth(1.0f);
      actor->setActorState(0u, true, Name32::Blank, nullptr, Name32::Blank);
    }
    return;
  }
  if (actorState == 1u || actorState == 4u)
    actor->setActorState(0u, true, Name32::Blank, nullptr, Name32::Blank);
  if (actor->getFollowTargetName().valid())
    actor->resetFollowTarget();

  // The path job reads what the game thread sees now; it is offered once this update has
  // followed the paths, so that it never writes them while they are read.
  data->snapshotPathJobInput();

  // The request stays pending while a skill runs and is taken up by the first update without one.
  // It is cleared after the change of state, and handleStateIdle does nothing while it is still
  // set.
  if (data->m_ReturnToBaseRequested.load(std::memory_order_acquire) && actor->getCurrentSkillInstance() == nullptr)
  {
    changeState(data, toByte(DroneState::ReturnToBase), p_Component);
    data->m_ReturnToBaseRequested.store(false, std::memory_order_release);
  }
  // The sight cone in canSeeObject and the forward probe read this, so it comes before both.
  data->m_Forward = data->m_Self->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  // A drone whose master is a player can't be attacked; one with another master, or with none,
  // can.
  if (ownStats != nullptr)
    ownStats->setAttackable(data->m_Master == nullptr || !data->m_Master->_isPlayer());

  // The master may not have been spawned yet, so the lookup is repeated on each update until the
  // spawn point names an object.
  if (data->m_Master == nullptr && data->m_MasterSpawnPointName.valid())
  {
    Tessel::Core::Level* level = LevelManager::getInstance()->getMainLevel();
    GameObject* spawner = level != nullptr ? level->getByName(data->m_MasterSpawnPointName) : nullptr;
    auto* spawnPoint = spawner != nullptr ? spawner->findComponent<Tessel::Core::SpawnPointComponent>() : nullptr;
    if (spawnPoint != nullptr && spawnPoint->getLastSpawnedObjectName().valid())
      data->setMasterName(spawnPoint->getLastSpawnedObjectName());
  }
  if (data->m_Master != nullptr)
  {
    const Name32 creator = data->m_Master->getCreator() != nullptr ? data->m_Master->getCreator()->getName() : Name32::Blank;
    // A master whose creator's name differs from the recorded one is dropped. A master without a
    // creator compares as Blank.
    if (creator != data->m_MasterCreatorName)
      data->setMasterName(Name32::Blank);
  }
  if (!data->isObedient())
  {
    // The counter is compared before it is raised, so from 0 the 60th pass sees 59 and refreshes,
    // then the count starts over. An obedient drone does not count at all.
    if (data->m_CandidateRefreshCounter++ == 59)
    {
      refreshTargetCandidates(data, true);
      data->m_CandidateRefreshCounter = 0;
    }
  }
  // Must come before the handlers: handleStateAttack derives the floor height from the down probe
  // of this same update.
  measureProbes(data);
  data->m_LastActorState = actor->getActorState();

  switch (data->getState())
  {
  case DroneState::Idle:
    handleStateIdle(p_Component, data, p_Seconds);
    break;
  case DroneState::Attack:
    handleStateAttack(p_Component, data, p_Seconds);
    break;
  case DroneState::Strike:
    handleStateStrike(p_Component, data, p_Seconds);
    break;
  case DroneState::Interact:
    handleStateInteract(p_Component, data, p_Seconds);
    break;
  case DroneState::Interacting:
    handleStateInteracting(p_Component, data, p_Seconds);
    break;
  case DroneState::PreparingCustomSkill:
    handleStatePreparingCustomSkill(p_Component, data, p_Seconds);
    break;
  case DroneState::CustomSkill:
    handleStateCustomSkill(p_Component, data, p_Seconds);
    break;
  case DroneState::SeekingOwner:
  case DroneState::SeekingEnemy:
    handleStateSeeking(p_Component, data, p_Seconds);
    break;
  case DroneState::ReturnToBase:
    handleStateReturnToBase(p_Component, data, p_Seconds);
    break;
  case DroneState::Route:
    handleStateRoute(p_Component, data, p_Seconds);
    break;
  default:
    // The other states are handed on with an index that starts at 12, so state 14 arrives as 2.
    handleStateCustom(static_cast<int32_t>(data->m_CurrentState) - 12, p_Component, data, p_Seconds);
    break;
  }
  // An inactive drone still runs its handler, so its timers and states go on, but it is not moved.
  if (data->m_Self->isActive())
    applyMovement(data, p_Seconds);
  if (Tessel::Core::Level* level = LevelManager::getInstance()->getMainLevel())
    level->tryEnqueueAIJob(&data->m_PathJob);
}

// Runs the exit actions, writes the new state, fires the event and then runs the entry actions. A
// change to the current state returns false and does nothing, so it can't restart the timer or
// repeat the entry actions. Callers that override a value set on entry must do so after this call.
bool BaseDroneAIBehavior::changeState(BaseDroneAIBehaviorData* p_Data, uint8_t p_NewState, AIComponent* p_Component)
{
  if (p_Data == nullptr || p_NewState == p_Data->m_CurrentState)
    return false;
  const DroneState next = static_cast<DroneState>(p_NewState);
  const DroneState old = p_Data->getState();
  GameObject* self = p_Data->m_Self;
  // The flag is dropped for a dead drone and for an idle one without a master; every other state
  // sets it.
  if (auto* controller = self != nullptr ? self->findComponent<Tessel::Core::CharacterControllerComponent>() : nullptr)
    controller->m_AIActiveFlag =
        (next == DroneState::Dead || (next == DroneState::Idle && p_Data->m_Master == nullptr)) ? 0u : 1u;

  // Exit actions.
  const bool wasFighting = old == DroneState::Attack || old == DroneState::Strike;
  const bool staysFighting = next == DroneState::Attack || next == DroneState::Strike;
  // Going back and forth between Attack and Strike keeps the spot in the group. It is given up
  // only when the fight ends.
  if (wasFighting && !staysFighting && p_Data->m_GroupController != nullptr && self != nullptr)
  {
    p_Data->m_GroupController->unregister(self, p_Data);
    p_Data->m_GroupController = nullptr;
  }
  // Let go on leaving Interacting, not on leaving Interact, because Interacting still has to watch
  // the same object.
  if (old == DroneState::Interacting)
    p_Data->m_InteractionTarget = Tessel::Core::WeakPtr<Tessel::Core::InteractionComponent>();

  p_Data->m_PreviousState = p_Data->m_CurrentState;
  p_Data->m_CurrentState = p_NewState;
  p_Data->timeInState = 0.0f;
  // The steering values go back to their defaults on every change, so that what one state turned
  // off does not leak into the next. The entry actions and handlers then turn off what they need
  // to, which is why this comes first.
  p_Data->m_SmoothingScale = 1.0f;
  p_Data->m_KeepHeight = true;
  p_Data->m_AvoidObstacles = true;
  // A companion's states follow its master and real time (its pop and recall), not the game's
  // frames: the report leaves them out, as it would differ from run to run.
  if (p_Data->m_Master == nullptr)
    reportAIState(self, kDroneStateNames, p_NewState);
  // Fired once the new state is stored but before its entry actions, so a listener that reads the
  // state finds the new one while the target may still be the old one.
  if (p_Component != nullptr && self != nullptr)
    self->fireEvent(Tessel::Core::AIBehavior::EventAIBehaviorStateChanged,
                    new Tessel::Core::AIBehaviorStateChangedEventArgs(self, p_Data, toByte(old), p_NewState));

  // Entry actions.
  switch (next)
  {
  case DroneState::Idle:
    p_Data->setTarget(nullptr, true);
    break;
  case DroneState::Attack:
    // Coming back from Strike continues the same fight, so the delay is not rolled again and the
    // group spot is kept. Otherwise the drone would delay its first strike over and over.
    if (old != DroneState::Strike)
    {
      const glm::vec2 range = p_Data->m_FirstStrikeDelayRange;
      // A range of (0, 0) means no delay. For (0.5, 1.5) the sum of squares is 2.5, well over the
      // limit, so a random time between the two is drawn.
      p_Data->m_PendingFirstStrikeDelay =
          range.x * range.x + range.y * range.y >= 1e-12f ? Tessel::Math2::Util::randomFloat(range.x, range.y) : 0.0f;
      if (p_Data->m_GroupBits != 0u && self != nullptr)
        p_Data->m_GroupController = Tessel::Core::AIGroupBehaviorManager::getInstance()->requestSpotInGroup(
            self, p_Data, p_Data->getTargetGameObject());
    }
    break;
  case DroneState::Strike:
    // Strike is a timed pause between attacks. handleStateAttack overwrites this duration when the
    // pause serves as the first strike delay.
    p_Data->m_StrikeDuration = Tessel::Math2::Util::randomFloat(StrikeIntervalMin, StrikeIntervalMax);
    p_Data->m_StrikeElapsed = 0.0f;
    break;
  case DroneState::Interact:
  case DroneState::Interacting:
  case DroneState::ReturnToBase:
    if (next != DroneState::ReturnToBase)
    {
      p_Data->setTarget(nullptr, true);
      p_Data->m_KeepHeight = false;
      p_Data->m_AvoidObstacles = false;
      break;
    }
    p_Data->setTarget(nullptr, true);
    // The point count is cleared for this state and the two seeking ones, all of which travel by
    // followPath.
    p_Data->m_FollowedPathPointCount = 0u;
    p_Data->m_KeepHeight = false;
    p_Data->m_AvoidObstacles = false;
    break;
  case DroneState::SeekingOwner:
  case DroneState::SeekingEnemy:
    // The node is captured on entry. handleStateSeeking later compares it with the target node to
    // tell which of the two searches is running.
    if (next == DroneState::SeekingOwner)
      p_Data->m_SeekNode = p_Data->m_Master != nullptr ? p_Data->m_Master->getComponent<Tessel::Core::NodeComponent>()
                                                       : Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>();
    else
      p_Data->m_SeekNode = p_Data->targetNode;
    p_Data->m_FollowedPathPointCount = 0u;
    p_Data->m_KeepHeight = false;
    p_Data->m_AvoidObstacles = false;
    break;
  case DroneState::Dead:
    onDeath(p_Data);
    break;
  default:
    break;
  }

  Tessel::Core::SkeletalAnimationComponent* skeleton = p_Data->m_SkeletalAnimation.getLive();
  if (next == DroneState::Attack || next == DroneState::Strike)
  {
    if (skeleton != nullptr)
      skeleton->setAnimationSelectorActionHint(kCombatHint);
    p_Data->registerDestructionGameMessage(p_Component, 50.0f);
  }
  else if (next == DroneState::CustomSkill)
    p_Data->registerDestructionGameMessage(p_Component, 50.0f);
  else if (p_NewState < toByte(DroneState::Custom0))
  {
    if (skeleton != nullptr && skeleton->getAnimationSelectorActionHint() == kCombatHint)
      skeleton->setAnimationSelectorActionHint(kNoneHint);
    p_Data->unregisterDestructionGameMessage(p_Component);
  }
  return true;
}

// Without a route the drone stays with its master: it keeps the follow distance while it can see
// the master and starts to seek when it can't. With neither route nor master it stays where it is.
void BaseDroneAIBehavior::handleStateIdle(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds)
{
  GameObject* self = p_Data->m_Self;
  p_Data->m_LastPosition = self->getWorldPosition();
  // A pending return to base holds the drone still until updateNavigation can act on it, so that
  // it does not start a route or a search first.
  if (p_Data->m_ReturnToBaseRequested.load(std::memory_order_acquire))
    return;
  if (p_Data->m_Route != nullptr)
  {
    changeState(p_Data, toByte(DroneState::Route), p_Component);
    // Step 0 makes handleStateRoute begin at the first waypoint instead of going on from where an
    // earlier run stopped.
    p_Data->m_RouteStep = 0;
    return;
  }
  GameObject* master = p_Data->m_Master;
  if (master == nullptr)
    return;
  const bool droneMaster = masterIsDrone(master);
  glm::vec3 offset = master->getWorldPosition() - self->getWorldPosition();
  // Behind another drone the height difference is part of the offset, so keeping the own hover
  // height would work against it. For other masters only the horizontal distance counts.
  p_Data->m_KeepHeight = !droneMaster;
  if (!droneMaster)
    offset.y = 0.0f;
  if (canSeeObject(p_Data, master, 150.0f, nullptr))
  {
    const float distance = glm::length(offset);
    // The pull is the error in distance, with its sign. For a follow distance of 200, a drone 350
    // away gets 150 towards the master and one 120 away gets 80 away from it.
    if (distance > 1e-8f)
      p_Data->m_DesiredMove += offset / distance * (distance - m_FollowDistance);
    // Between 250 and 300 the flag keeps its value, so a drone near the border does not switch
    // back and forth between the master's heading and looking at the master.
    if (distance < 250.0f)
      p_Data->m_NearMaster = true;
    else if (distance > 300.0f)
      p_Data->m_NearMaster = false;
    ActorControllerComponent* actor = p_Data->actorController.getLive();
    if (p_Data->m_NearMaster && !droneMaster && actor != nullptr)
    {
      actor->_setDesiredYaw(yawOf(master->getWorldOrientation()));
      actor->updateTurnDirection(true);
    }
    else
      turnTowards(p_Data, master->getWorldPosition(), false, false);
    return;
  }
  // 62500 is 250 squared. A hidden master closer than that is not searched for; the drone waits in
  // Idle.
  if (glm::dot(offset, offset) > 62500.0f)
    changeState(p_Data, toByte(DroneState::SeekingOwner), p_Component);
}

// Attack holds the drone while a skill is awaited or running. Once a skill has been activated and
// has ended, it hands over to Strike for the pause, which leads back here.
void BaseDroneAIBehavior::handleStateAttack(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds)
{
  if (p_Data->m_PendingFirstStrikeDelay > 1e-6f)
  {
    changeState(p_Data, toByte(DroneState::Strike), p_Component);
    // Set after changeState, whose entry action has just rolled a normal strike duration. Clearing
    // the pending delay then lets the return from Strike go on with the attack.
    p_Data->m_StrikeDuration = p_Data->m_PendingFirstStrikeDelay;
    p_Data->m_PendingFirstStrikeDelay = 0.0f;
    return;
  }
  checkLeash(p_Data);
  ActorControllerComponent* actor = p_Data->actorController.getLive();
  const bool skillRuns = actor != nullptr && actor->getCurrentSkillInstance() != nullptr;
  const DroneProbe& down = p_Data->m_Probes[DroneConst::kProbeDown];
  // A negative distance means that the down probe found no floor, so there is nothing to follow.
  if (skillRuns && down.distance >= 0.0f)
  {
    // The drone keeps its height above a floor that changes under it during the skill.
    const float floor = p_Data->m_Self->getWorldPosition().y - down.distance;
    // Limits the correction to 500 units per second. In a step of 0.02 seconds that is 10, so a
    // floor that rises by 30 lifts the drone by 10 in this update.
    const float limit = 500.0f * p_Seconds;
    const float rise = glm::clamp(floor - p_Data->m_SkillStartFloorHeight, -limit, limit);
    if (auto* controller = p_Data->m_CharacterController.getLive())
      controller->move(glm::vec3(0.0f, rise, 0.0f), 0u);
    p_Data->m_SkillStartFloorHeight = floor;
  }
  GameObject* target = p_Data->getTargetGameObject();
  Tessel::Core::CharacterStatsComponent* stats = p_Data->targetStats.getLive();
  if (target == nullptr || stats == nullptr)
  {
    changeState(p_Data, toByte(DroneState::Idle), p_Component);
    return;
  }
  // Until a skill has been activated and has ended, the drone leaves only for the target's sake:
  // to search for it when it is out of sight, or to go idle when it is dead or can't be attacked.
  if (skillRuns || !p_Data->m_SkillActivatedSinceStrike)
  {
    if (!canSeeObject(p_Data, target, 150.0f, nullptr))
      changeState(p_Data, toByte(DroneState::SeekingEnemy), p_Component);
    else if (stats->getHealth() <= 0.0f || !stats->getAttackable())
      changeState(p_Data, toByte(DroneState::Idle), p_Component);
    return;
  }
  // Cleared before the pause, so that the next round of Attack waits for a new skill instead of
  // going straight back to Strike.
  p_Data->m_SkillActivatedSinceStrike = false;
  changeState(p_Data, toByte(DroneState::Strike), p_Component);
}

// Only counts the time down. The target is not checked here; Attack does that when the pause is
// over.
void BaseDroneAIBehavior::handleStateStrike(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds)
{
  checkLeash(p_Data);
  p_Data->m_StrikeElapsed += p_Seconds;
  if (p_Data->m_StrikeDuration <= p_Data->m_StrikeElapsed)
    changeState(p_Data, toByte(DroneState::Attack), p_Component);
}

// Flies to within 130 units of the object (16900 is 130 squared), then performs the action once
// and moves on to Interacting. A running skill holds all of this up.
void BaseDroneAIBehavior::handleStateInteract(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                              float p_Seconds)
{
  Tessel::Core::InteractionComponent* interaction = p_Data->m_InteractionTarget.getLive();
  GameObject* object = interaction != nullptr ? interaction->getGameObject() : nullptr;
  if (object == nullptr)
  {
    changeState(p_Data, toByte(DroneState::Idle), p_Component);
    return;
  }
  ActorControllerComponent* actor = p_Data->actorController.getLive();
  if (actor != nullptr && actor->getCurrentSkillInstance() != nullptr)
    return;
  const glm::vec3 offset = object->getWorldPosition() - p_Data->m_Self->getWorldPosition();
  if (glm::dot(offset, offset) > 16900.0f)
  {
    turnTowards(p_Data, object->getWorldPosition(), false, false);
    p_Data->m_DesiredMove += offset;
    return;
  }
  // The change of state right after this keeps the event from being fired again in the next
  // update.
  interaction->fireEvent(Tessel::Core::InteractionComponent::EventActionPerformed,
                         new Tessel::Core::ObjectEventArgs(p_Data->m_Self, object, 0u));
  changeState(p_Data, toByte(DroneState::Interacting), p_Component);
}

// Waits as long as a sequence plays on the object. If none plays, or the object is gone, the drone
// goes idle at once.
void BaseDroneAIBehavior::handleStateInteracting(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                                 float p_Seconds)
{
  GameObject* object = p_Data->getInteractionTargetObject();
  if (object != nullptr)
  {
    for (const Tessel::Core::TimedActionSequenceInstance& instance :
         Tessel::Core::TimedActionSequenceManager::getInstance()->getInstances())
    {
      if (instance.getObject() == object && instance.isPlaying())
        return;
    }
  }
  changeState(p_Data, toByte(DroneState::Idle), p_Component);
}

// Brings the drone to its spot, then activates the requested skill and, where the drone's module
// names one, the master's matching skill.
void BaseDroneAIBehavior::handleStatePreparingCustomSkill(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                                          float p_Seconds)
{
  const DroneCustomSkillRequest& request = p_Data->m_CustomSkillRequest;
  GameObject* self = p_Data->m_Self;
  Tessel::Core::NodeComponent* targetNode = request.target.getLive();
  GameObject* target = targetNode != nullptr ? targetNode->getGameObject() : nullptr;
  // Only a request with flags[0] at 0 and a master flies to the spot first. Any other activates
  // the skill in this same update.
  if (request.flags[0] == 0u && p_Data->m_Master != nullptr)
  {
    p_Data->m_KeepHeight = false;
    p_Data->m_AvoidObstacles = false;
    p_Data->m_DesiredMove = (p_Data->m_CustomSkillPosition - self->getWorldPosition()) * 3.0f;
    if (target != nullptr)
    {
      glm::vec3 point = target->getWorldPosition();
      // The point is brought to the drone's own height, so a target above or below does not tilt
      // the turn.
      point.y = self->getWorldPosition().y;
      turnTowards(p_Data, point, false, false);
    }
    // The limit applies to the gap times 3: a length below 20 means the drone is less than about
    // 6.7 units from its spot. After two seconds the skill starts even if it has not got there.
    if (glm::dot(p_Data->m_DesiredMove, p_Data->m_DesiredMove) >= 400.0f && p_Data->timeInState < 2.0f)
      return;
  }
  ActorControllerComponent* actor = p_Data->actorController.getLive();
  if (target != nullptr)
  {
    // setTarget may switch the drone to Attack on its way, so the change to CustomSkill must come
    // after it to have the last word.
    p_Data->setTarget(target, true);
    if (actor != nullptr)
    {
      actor->setClosestTarget(target);
      actor->setFollowTarget(target);
    }
  }
  changeState(p_Data, toByte(DroneState::CustomSkill), p_Component);
  // The state has already changed, so if no skill can be activated the drone still spends the
  // request's duration in CustomSkill and then goes idle.
  if (actor == nullptr || request.skill == nullptr)
    return;
  Tessel::Core::SkillInstance* instance = actor->activateSkill(request.skill->getName(), false, request.hint,
                                                               request.variant, Name32::Blank, 1.0f, 1.0f, nullptr);
  if (instance == nullptr)
    return;
  if (auto* node = self->findComponent<Tessel::Core::NodeComponent>())
    p_Data->m_SkillStartFloorHeight = node->getWorldPositionOnFloor().y;
  // Adds up what each factor has above 1 instead of multiplying them: 1.2 and 1.5 give 1.7, not
  // 1.8.
  instance->m_DamageScale = request.value + request.scale - 1.0f;
  onCustomSkillActivated(p_Component, p_Data, instance);

  const auto* module = static_cast<const ItemDataDroneModule*>(p_Data->m_DroneItemType.getLive());
  GameObject* master = p_Data->m_Master;
  if (master == nullptr || module == nullptr || !module->getDesc().DroneSkillNameOwner.valid())
    return;
  const Name32 masterSkill = module->getDesc().DroneSkillNameOwner;
  ActorControllerComponent* masterActor = master->findComponent<ActorControllerComponent>();
  if (masterActor == nullptr)
    return;
  Tessel::Core::SkillInstance* running = masterActor->getCurrentSkillInstance();
  // A master busy with a different skill is not interrupted; the drone's own skill goes on alone.
  if (running != nullptr && running->getSkillName() != masterSkill)
    return;
  if (Tessel::Core::SkillInstance* masterInstance =
          masterActor->activateSkill(masterSkill, true, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, nullptr))
    masterInstance->m_DamageScale = instance->m_DamageScale;
}

// Waits for the skill to end, then stays beside the master for whatever is left of the duration.
void BaseDroneAIBehavior::handleStateCustomSkill(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                                 float p_Seconds)
{
  ActorControllerComponent* actor = p_Data->actorController.getLive();
  if (actor != nullptr && actor->getCurrentSkillInstance() != nullptr)
    return;
  const DroneCustomSkillRequest& request = p_Data->m_CustomSkillRequest;
  // timeInState also counts the time the skill took: with a duration of 5 and a skill of 2
  // seconds, the drone follows its master for 3 more.
  if (p_Data->timeInState >= request.duration)
  {
    if (actor != nullptr)
      actor->resetFollowTarget();
    changeState(p_Data, toByte(DroneState::Idle), p_Component);
    return;
  }
  GameObject* master = p_Data->m_Master;
  if (master == nullptr)
    return;
  {
    // The path is shared with the path job, hence the lock. The master may have moved since the
    // path was made, so its last point is set again to the spot beside the master; the sign of x
    // matches the first choice in prepareCustomSkill.
    ScopedCriticalSection lock(p_Data->m_PathLock);
    if (!p_Data->m_MasterPath.m_Points.empty())
      p_Data->m_MasterPath.m_Points.back() = besideMaster(master, -request.offset.x, request.offset.y, request.offset.z);
  }
  followPath(p_Data, p_Data->m_MasterPath, 100.0f, p_Seconds);
  p_Data->m_KeepHeight = false;
  p_Data->m_AvoidObstacles = false;
  if (actor != nullptr)
  {
    actor->_setDesiredYaw(yawOf(master->getWorldOrientation()));
    actor->updateTurnDirection(true);
  }
}

// Serves both searches. It ends when the sought object comes into sight or the path gives out, and
// the next state then decides what to do about an object that is still hidden.
void BaseDroneAIBehavior::handleStateSeeking(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds)
{
  // Only the chase after an enemy is held by the leash; the search for the master may lead any
  // distance from the base.
  if (p_Data->getState() == DroneState::SeekingEnemy)
    checkLeash(p_Data);
  ActorControllerComponent* actor = p_Data->actorController.getLive();
  if (actor != nullptr && actor->getCurrentSkillInstance() != nullptr)
    return;
  Tessel::Core::NodeComponent* seek = p_Data->m_SeekNode.getLive();
  if (seek != nullptr)
  {
    GameObject* sought = seek->getGameObject();
    // Once the object is seen, the drone keeps its direction for this one update and falls through
    // to the change of state at the end.
    if (canSeeObject(p_Data, sought, 0.0f, nullptr))
      p_Data->m_DesiredMove = p_Data->m_Speed * p_Data->m_MoveDirection;
    else
    {
      // Each path belongs to one goal, the master or the current target. If the target has changed
      // since the search began, neither may fit, and the drone stays in this state without moving.
      DronePath* path = nullptr;
      if (sought == p_Data->m_Master)
        path = &p_Data->m_MasterPath;
      else if (seek == p_Data->targetNode.getLive())
        path = &p_Data->m_TargetPath;
      if (path == nullptr)
        return;
      glm::vec3 second(0.0f);
      bool haveSecond = false;
      {
        // The point is copied under the lock, so turnTowards works on a value that can't change
        // under it.
        ScopedCriticalSection lock(p_Data->m_PathLock);
        if (path->m_Points.size() > 1u)
        {
          second = path->m_Points[1];
          haveSecond = true;
        }
      }
      if (haveSecond)
        turnTowards(p_Data, second, false, false);
      if (followPath(p_Data, *path, 100.0f, p_Seconds))
        return;
    }
  }
  // If both nodes are gone they compare equal as null and the drone goes to Attack, which drops to
  // Idle when it finds no target.
  const bool seekingTarget = p_Data->m_SeekNode.getLive() == p_Data->targetNode.getLive();
  changeState(p_Data, toByte(seekingTarget ? DroneState::Attack : DroneState::Idle), p_Component);
}

// Follows the base path until it ends, the master comes into sight or a target turns up close
// enough to the base.
void BaseDroneAIBehavior::handleStateReturnToBase(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                                  float p_Seconds)
{
  if (!p_Data->m_HasBase)
  {
    changeState(p_Data, toByte(DroneState::Idle), p_Component);
    return;
  }
  const glm::vec3 position = p_Data->m_Self->getWorldPosition();
  const float baseDistanceSquared = horizontalDistanceSquared(position, p_Data->m_BasePosition);
  size_t count = 0u;
  glm::vec3 second(0.0f);
  {
    ScopedCriticalSection lock(p_Data->m_PathLock);
    count = p_Data->m_BasePath.m_Points.size();
    if (count > 1u)
      second = p_Data->m_BasePath.m_Points[1];
  }
  ActorControllerComponent* actor = p_Data->actorController.getLive();
  if (count > 0u)
  {
    // Farther than 250 units from the base (62500 is 250 squared) the drone looks along its path.
    // Nearer, it already turns to the heading it will have at the base.
    if (count > 1u && baseDistanceSquared > 62500.0f)
      turnTowards(p_Data, second, false, false);
    else if (actor != nullptr)
    {
      actor->_setDesiredYaw(yawOf(p_Data->m_BaseOrientation));
      actor->updateTurnDirection(true);
    }
  }
  // False means that there is nothing left to follow, whether the drone has arrived or has no
  // path, so it does not wait here for one.
  if (!followPath(p_Data, p_Data->m_BasePath, 100.0f, p_Seconds))
  {
    changeState(p_Data, toByte(DroneState::Idle), p_Component);
    return;
  }
  if (p_Data->m_Master != nullptr && canSeeObject(p_Data, p_Data->m_Master, 150.0f, nullptr))
    changeState(p_Data, toByte(DroneState::Idle), p_Component);
  const float leash = getLeash(p_Data);
  // 0.49 is 0.7 squared: with a leash of 1000, targets are picked only within 700 of the base. The
  // margin keeps a new fight from tripping checkLeash at once.
  if (baseDistanceSquared <= 0.49f * leash * leash)
    pickTargetFromCandidates(p_Data);
}

// m_RouteStep drives the route: 0 sets it up, 1 lets one update pass, 2 flies to the waypoint and
// 6 waits there. A missing route ends the state before a step is read.
void BaseDroneAIBehavior::handleStateRoute(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds)
{
  Tessel::Core::Route* route = p_Data->m_Route;
  if (route == nullptr)
  {
    changeState(p_Data, toByte(DroneState::Idle), p_Component);
    return;
  }
  if (p_Data->m_RouteStep == 0)
  {
    p_Data->m_RouteWaypointIndex = 0u;
    p_Data->m_RouteDirection = 1;
    p_Data->m_RouteStep = 1;
  }
  else if (p_Data->m_RouteStep == 1)
    p_Data->m_RouteStep = 2;
  else if (p_Data->m_RouteStep == 2)
  {
    const Tessel::Core::RouteWaypoint* waypoint = route->getWaypointInfo(p_Data->m_RouteWaypointIndex);
    if (waypoint != nullptr)
    {
      glm::vec3 goal = waypoint->position;
      // Waypoints of a route on the nav mesh are raised by the hover height; other routes are
      // flown at the height of their points.
      if (route->getRouteOnNavMesh())
        goal.y += p_Data->m_HoverHeight;
      static constexpr float kSpeedScales[3] = {0.33f, 0.66f, 1.0f};
      // Move types 0, 1 and 2 give 0.33, 0.66 and 1. The test keeps a larger value from reading
      // past the table and gives it the full scale.
      p_Data->m_SmoothingScale = waypoint->moveType < 3u ? kSpeedScales[waypoint->moveType] : 1.0f;
      p_Data->m_AvoidObstacles = false;
      p_Data->m_PlayMovementAnimations = true;
      p_Data->m_KeepHeight = false;
      const glm::vec3 position = p_Data->m_Self->getWorldPosition();
      p_Data->m_DesiredMove += goal - position;
      turnTowards(p_Data, goal, false, false);
      const float h2 = horizontalDistanceSquared(goal, position);
      const glm::vec2 stay = waypoint->getTimeIntervalToStay();
      // A waypoint whose prerequisite is not met is passed over: with the timer at 0, step 6
      // selects the next one in the following update, and the waypoint's action is not run.
      if (!waypoint->isPrerequisiteMetForWaypoint())
      {
        p_Data->m_RouteStayTimer = 0.0f;
        p_Data->m_RouteStep = 6;
      }
      else if (stay.x <= 1e-6f && stay.y <= 1e-6f)
      {
        if (h2 < 10000.0f)
        {
          Tessel::Core::AIBehavior::executeRouteWaypointAction(p_Component, p_Data);
          Tessel::Core::AIBehavior::selectNextRouteWaypoint(p_Data);
        }
      }
      else
      {
        ActorControllerComponent* actor = p_Data->actorController.getLive();
        // With a time to stay, the drone takes the waypoint's heading from 100 units on, but must
        // come within 20 before the action runs and the wait begins.
        if (h2 < 10000.0f && actor != nullptr)
        {
          actor->_setDesiredYaw(yawOf(waypoint->rotation));
          actor->updateTurnDirection(true);
        }
        if (h2 < 400.0f)
        {
          Tessel::Core::AIBehavior::executeRouteWaypointAction(p_Component, p_Data);
          p_Data->m_RouteStayTimer = Tessel::Math2::Util::randomFloat(stay.x, stay.y);
          p_Data->m_RouteStep = 6;
        }
      }
    }
  }
  else if (p_Data->m_RouteStep == 6)
  {
    p_Data->m_RouteStayTimer -= p_Seconds;
    if (p_Data->m_RouteStayTimer <= 0.0f)
    {
      Tessel::Core::AIBehavior::selectNextRouteWaypoint(p_Data);
      p_Data->m_RouteStep = 2;
    }
  }
  // Reached in every step, the wait included, so the drone can break off its route for a target at
  // any point.
  pickTargetFromCandidates(p_Data);
}

// Draws one usable skill at random, weighted by probability. Null means either that no skill fits
// or that the group does not allow the one drawn; HasUsableSkill tells the two apart.
Tessel::Core::Skill* BaseDroneAIBehavior::chooseSkill(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                                      float p_SquaredDistance)
{
  updateSkillEntries(p_Data);
  struct Candidate
  {
    Tessel::Core::Skill* skill;
    float weight;
  };
  Candidate candidates[8];
  uint32_t count = 0u;
  float total = 0.0f;
  const uint32_t entries = SkillEntry.getElementsCount();
  // Stops at 8 candidates, the size of the array, so in a long list the earlier entries go first.
  for (uint32_t i = 0u; i < entries && count < 8u; ++i)
  {
    auto* entry = static_cast<AIBehaviorSkillEntry*>(SkillEntry.getElement(i));
    // Each entry has one bit in AllowedSkills. The bit number wraps at 32, so entry 33 shares the
    // bit of entry 1.
    if (entry == nullptr || (p_Data->AllowedSkills & (1u << (i % 32u))) == 0u || entry->skill == nullptr)
      continue;
    Tessel::Core::Skill* skill = entry->skill;
    const float low = skill->getTargetDistanceMin() * skill->getTargetDistanceMin();
    const float high = skill->getTargetDistanceMax() * skill->getTargetDistanceMax();
    // The distances are compared squared. A maximum of about 0 means no upper limit.
    if (p_SquaredDistance < low || (high >= 1e-6f && p_SquaredDistance > high))
      continue;
    // Entries without a positive probability are left out, so they can't be drawn, and the total
    // is above 0 whenever there is a candidate.
    if (!isSkillEntryUsable(p_Data, skill) || entry->getSkillProbability() <= 0.0f)
      continue;
    candidates[count++] = Candidate{skill, entry->getSkillProbability()};
    total += entry->getSkillProbability();
  }
  Tessel::Core::Skill* chosen = nullptr;
  if (count > 0u)
  {
    // With weights 1 and 3 the total is 4. A roll of 2.5 passes the first sum, 1, and stops at the
    // second, 4, so the second skill is chosen in about three of four draws.
    const float roll = Tessel::Math2::Util::randomFloat(0.0f, total);
    float sum = 0.0f;
    for (uint32_t i = 0u; i < count && chosen == nullptr; ++i)
    {
      sum += candidates[i].weight;
      if (sum >= roll)
        chosen = candidates[i].skill;
    }
    // Catches a roll that the running sum does not reach, so that a list with candidates always
    // yields a skill.
    if (chosen == nullptr)
      chosen = candidates[count - 1u].skill;
  }
  // Set before the group is asked, so it stays true when the group merely refuses the skill for
  // now.
  p_Data->HasUsableSkill = chosen != nullptr;
  if (chosen != nullptr && p_Data->m_GroupController != nullptr &&
      !p_Data->m_GroupController->isSkillAllowed(p_Data, chosen))
    return nullptr;
  return chosen;
}

// Stores the request, picks the spot from which the skill is used and starts the preparation.
// Without a master nothing is changed, not even a stored request.
void BaseDroneAIBehavior::prepareCustomSkill(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                             const DroneCustomSkillRequest& p_Request)
{
  GameObject* master = p_Data->m_Master;
  if (master == nullptr)
    return;
  p_Data->m_CustomSkillRequest = p_Request;
  const glm::vec3& offset = p_Request.offset;
  // Only an idle drone is sent to a spot beside its master. From any other state it uses the skill
  // where it is.
  if (p_Data->getState() == DroneState::Idle)
  {
    glm::vec3 position = besideMaster(master, -offset.x, offset.y, offset.z);
    Tessel::Core::NodeComponent* targetNode = p_Request.target.getLive();
    GameObject* target = targetNode != nullptr ? targetNode->getGameObject() : nullptr;
    // A spot is blocked if the ray meets geometry more than 250 units short of the target; a hit
    // nearer to the target is accepted. Without a target no spot is blocked.
    auto blocked = [&](const glm::vec3& p_From) {
      if (target == nullptr)
        return false;
      const glm::vec3 toTarget = target->getWorldPosition() - p_From;
      const float distance = glm::length(toTarget);
      float hit = 0.0f;
      return distance > 1e-8f && raycastStatic(p_Data, p_From, toTarget / distance, 0u, true, &hit) &&
             hit < distance - 250.0f;
    };
    // Tries one side of the master, then the other, then a point above. For an offset of (100,
    // 150, 0) these are (-100, 150, 0), (100, 150, 0) and (0, 250, 0). The last one is taken
    // without a test.
    if (blocked(position))
    {
      position = besideMaster(master, offset.x, offset.y, offset.z);
      if (blocked(position))
        position = besideMaster(master, 0.0f, std::fabs(offset.x) + offset.y, offset.z);
    }
    p_Data->m_CustomSkillPosition = position;
  }
  else
    p_Data->m_CustomSkillPosition = p_Data->m_Self->getWorldPosition();
  const auto* module = static_cast<const ItemDataDroneModule*>(p_Data->m_DroneItemType.getLive());
  if (module != nullptr && module->getDesc().DroneAnimationHint.valid())
  {
    ActorControllerComponent* actor = p_Data->actorController.getLive();
    GameObject* owner = actor != nullptr ? actor->getGameObject() : nullptr;
    // Set before changeState, which replaces only the combat hint and so leaves this one in place.
    if (auto* skeleton = owner != nullptr ? owner->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr)
      skeleton->setAnimationSelectorActionHint(module->getDesc().DroneAnimationHint);
  }
  changeState(p_Data, toByte(DroneState::PreparingCustomSkill), p_Component);
}

// An override above 0 wins for this drone; 0 or less falls back to the behavior's own distance.
float BaseDroneAIBehavior::getLeash(const BaseDroneAIBehaviorData* p_Data) const
{
  return p_Data->m_MaxDistanceFromBaseOverride > 0.0f ? p_Data->m_MaxDistanceFromBaseOverride : m_MaxDistanceFromBase;
}

// Only raises the request. updateNavigation makes the change at its next update, so the calling
// handler can finish without the state changing under it. While a skill runs the leash is not
// checked at all.
void BaseDroneAIBehavior::checkLeash(BaseDroneAIBehaviorData* p_Data)
{
  ActorControllerComponent* actor = p_Data->actorController.getLive();
  if (p_Data->m_ReturnToBaseRequested.load(std::memory_order_acquire) || !p_Data->m_HasBase ||
      (actor != nullptr && actor->getCurrentSkillInstance() != nullptr) || p_Data->m_Self == nullptr)
    return;
  const float leash = getLeash(p_Data);
  // Height does not count: a drone high above its base has not left it.
  if (horizontalDistanceSquared(p_Data->m_Self->getWorldPosition(), p_Data->m_BasePosition) > leash * leash)
    p_Data->m_ReturnToBaseRequested.store(true, std::memory_order_release);
}

// Returns true when the return was accepted, not when the drone has arrived. A teleport takes
// effect at once, while a flight is only requested and starts in a later update. A dead drone or
// one without a base is refused.
bool BaseDroneAIBehavior::onReturnToBase(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_Teleport,
                                         bool p_Flag2)
{
  BaseDroneAIBehaviorData* data = asDroneData(p_Data);
  if (data == nullptr)
    return false;
  if (data->getState() == DroneState::Dead)
    return false;
  if (!data->m_HasBase)
  {
    const Tessel::Foundation::String name =
        data->m_Self != nullptr ? Tessel::Foundation::String(data->m_Self->getName().getString()) : Tessel::Foundation::String();
    Tessel::Core::LogManager::getDefaultLog()->logMessage(
        "plugin/src/VTBaseDroneAIBehaviorStates.cpp", "Vantrel::BaseDroneAIBehavior::onReturnToBase", __LINE__, 2u,
        name + " can't return to base, base transform not set!");
    return false;
  }
  if (p_Teleport)
  {
    if (data->m_Self != nullptr)
    {
      data->m_Self->setWorldPosition(data->m_BasePosition);
      data->m_Self->setWorldOrientation(data->m_BaseOrientation);
    }
    if (ActorControllerComponent* actor = data->actorController.getLive())
    {
      // The actor holds a heading of its own, so it is set along with the object's orientation.
      actor->_setDesiredYaw(yawOf(data->m_BaseOrientation));
      actor->syncCurrentYaw();
    }
    changeState(data, toByte(DroneState::Idle), p_Component);
  }
  else if (data->getState() != DroneState::ReturnToBase)
    data->m_ReturnToBaseRequested.store(true, std::memory_order_release);
  return true;
}

// Acts only on a hit that has left the drone without health. It then returns true, even if the
// drone was dead already and changeState did nothing.
bool BaseDroneAIBehavior::onHitBySkill(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                       GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Skill,
                                       Tessel::Core::GameMessage* p_Message)
{
  BaseDroneAIBehaviorData* data = asDroneData(p_Data);
  Tessel::Core::CharacterStatsComponent* stats = data != nullptr ? data->ownStats.getLive() : nullptr;
  if (stats == nullptr || stats->getHealth() > 0.0f)
    return false;
  changeState(data, toByte(DroneState::Dead), p_Component);
  return true;
}

bool BaseDroneAIBehavior::onEvent(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                  Tessel::Core::EventArgs& p_Args)
{
  BaseDroneAIBehaviorData* data = asDroneData(p_Data);
  if (data != nullptr && p_Args.getName() == DroneEvents::EventStatScaling)
  {
    uint32_t level = 0u;
    if (const auto* any = dynamic_cast<const Tessel::Core::AnyEventArgs*>(&p_Args))
    {
      // The level may arrive as a signed or an unsigned number. Any other content leaves it at 0,
      // and onAssignLevel is still called.
      if (const int32_t* value = any->getValue().getPointer<int32_t>())
        level = static_cast<uint32_t>(*value);
      else if (const uint32_t* unsignedValue = any->getValue().getPointer<uint32_t>())
        level = *unsignedValue;
    }
    onAssignLevel(p_Component, data, level);
  }
  return false;
}

// Runs as the entry action of Dead, so the state is already set. It stops the sounds and lets go
// of target and master first, as these need no game object, and then breaks the shell, plays the
// death sequence and announces the loss.
void BaseDroneAIBehavior::onDeath(BaseDroneAIBehaviorData* p_Data)
{
  GameObject* self = p_Data->m_Self;
  if (auto* sound = self != nullptr ? self->findComponent<Tessel::Core::SoundComponent>() : nullptr)
  {
    for (uint32_t i = 0u; i < sound->getSoundLoopCount(); ++i)
    {
      Tessel::Core::SoundLoop* loop = sound->getSoundLoop(i);
      // Clears just this one bit; the loop keeps its other flags.
      loop->setSoundLoopFlags(loop->getSoundLoopFlags() & ~0x1u);
    }
  }
  Tessel::Core::SoundEventInstance::stop(p_Data->m_SoundEventInstance);
  p_Data->m_SoundEventInstance = Tessel::Foundation::Ref::Invalid;
  // Tells the old target, by its event, that it is no longer targeted. It has to come before the
  // actor's links are cut by the steps below.
  p_Data->setTarget(nullptr, true);
  p_Data->setMasterName(Name32::Blank);
  // Cleared along with the master's name, so that the lookup by spawn point in updateNavigation
  // can't bring the master back.
  p_Data->m_MasterSpawnPointName = Name32::Blank;
  if (self == nullptr)
    return;
  // The shell breaks apart from the middle of its box.
  if (GameObject* shell = self->getChildByName(DroneEvents::DestructibleShellChildName))
  {
    if (auto* destructible = shell->findComponent<Tessel::Core::ApexDestructibleComponent>())
    {
      glm::vec3 low(0.0f);
      glm::vec3 high(0.0f);
      const auto* node = shell->findComponent<Tessel::Core::NodeComponent>();
      if (node != nullptr)
      {
        low = node->getLocalBoundsMin();
        high = node->getLocalBoundsMax();
      }
      // The box starts inside out, so the first corner replaces both ends. Without a node, low and
      // high are both zero and the middle is the shell's own position.
      glm::vec3 worldLow(std::numeric_limits<float>::max());
      glm::vec3 worldHigh(-std::numeric_limits<float>::max());
      for (uint32_t corner = 0u; corner < 8u; ++corner)
      {
        // Each bit of the counter picks one axis: corner 5 is binary 101 and takes high x, low y
        // and high z. All eight corners are needed, because once the box is rotated any of them
        // can be the outermost.
        const glm::vec3 local((corner & 1u) != 0u ? high.x : low.x, (corner & 2u) != 0u ? high.y : low.y,
                              (corner & 4u) != 0u ? high.z : low.z);
        const glm::vec3 world = shell->getWorldPosition() + shell->getWorldOrientation() * local;
        worldLow = glm::min(worldLow, world);
        worldHigh = glm::max(worldHigh, world);
      }
      destructible->setApexDestructibleDynamic(true);
      destructible->setApexDestructibleFlags(1u);
      destructible->applyRadiusDamage(10.0f, 0.05f, (worldLow + worldHigh) * 0.5f, 50.0f, false);
    }
  }
  // A sequence named for this drone goes before the one the behavior shares.
  const Name32 sequence =
      p_Data->getActorDieActionSequenceName().valid() ? p_Data->getActorDieActionSequenceName() : DieActionSequenceName;
  Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(sequence, self, 0u);
  // changeState has already given up the spot if the drone died while fighting; this releases one
  // still held after a death in any other state.
  if (p_Data->m_GroupController != nullptr)
  {
    p_Data->m_GroupController->unregister(self, p_Data);
    p_Data->m_GroupController = nullptr;
  }
  self->fireEvent(DroneEvents::EventDroneDestroyed, nullptr);
}
} // namespace Vantrel
