// Navigation states: the way home, routes, getting back onto the navigation mesh, and
// waiting for and riding lines.

#include "VTBaseEnemyAIBehavior.h"

#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreTriggerComponent.h"
#include "VTBaseEnemyAIBehaviorActions.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

namespace
{
const Name32 kActionSimple(0xD8DC6B72u);
// Seconds inside a line's entry trigger before it is switched off and on again.
constexpr float kLineTriggerRearmDelay = 2.0f;

// Degrees about the vertical that turn +z (forward) into the orientation's forward.
float yawOfOrientation(const glm::quat& p_Orientation)
{
  // Only the x and z parts of the forward vector count, so a tilt up or down changes nothing. An
  // orientation that leaves +z alone gives atan2(0, 1) = 0 degrees, and one that turns it to +x
  // gives atan2(1, 0) = 90.
  const glm::vec3 forward = p_Orientation * glm::vec3(0.0f, 0.0f, 1.0f);
  return glm::degrees(std::atan2(forward.x, forward.z));
}
} // namespace

// The base class update runs last, so a charge stopped or a walk started above is already in place
// when it runs. The route is driven from here because runStateHandler has no case for Route; the
// other walking states, such as the way home, are handled there.
void BaseEnemyAIBehavior::updateNavigation(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                           float p_Seconds)
{
  Data* data = asEnemyData(p_Data);
  if (data == nullptr || p_Seconds < 1e-6f)
    return;
  // A charge lives only while its skill runs: once the actor left the skill (it ran out, or a
  // hit or the engine cut it off) the path must not carry it any further.
  if (data->chargeSkill.valid())
  {
    const ActorControllerComponent* controller = data->getActorController();
    if (controller == nullptr || controller->getActorState() != EnemyActorState::kExecutingSkill)
      data->stopCharge();
    else
      data->updateCharge(p_Seconds);
  }
  if (data->getState() == eEnemyState::Route)
    handleStateRoute(p_Component, data, p_Seconds);
  SkillBasedAIBehavior::updateNavigation(p_Component, p_Data, p_Seconds);
}

// Has two modes, chosen by the movement controller's m_FacingTarget. Without it the method only
// restarts a walk that has ended. With it the actor moves home while turned to its target, and the
// call ends in one of three ways: a plain run home, a return to Attack, or a movement towards home
// for this frame.
void BaseEnemyAIBehavior::handleStateReturnToBase(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  if (controller == nullptr || actor == nullptr)
    return;
  ActorControllerComponent::MovementInstanceController* movement = controller->getMovementInstanceController();
  const bool backingOff = movement != nullptr && movement->m_FacingTarget;
  // Not walking home (the walk ended or never started): start the way home again.
  const uint32_t state = controller->getActorState();
  if (!controller->hasPathFollowing() || (state != 2u && state != EnemyActorState::kFollowing))
  {
    if (allowsActions(controller) && state != EnemyActorState::kExecutingSkill)
    {
      if (returnToNavmeshIfNeeded(p_Data, p_Component))
        return;
      beginReturnHome(p_Data, !hasEightWayMoveAnimations(p_Component, p_Data));
    }
    else
    {
      // The actor is still busy, so the time in this state is held at zero and the re-engage delay
      // below does not run down before the actor can walk.
      p_Data->timeInState = 0.0f;
    }
  }
  if (!backingOff)
    return;
  // Walking home while facing the target: without a target (or with one far away) the way
  // home becomes a plain run; after the re-engage delay a target that comes close is fought.
  GameObject* target = p_Data->getTargetGameObject();
  // The 0 for a missing target is never compared: without a target both halves of the next test
  // leave the method, so from the re-engage test on target is not null.
  const float distance = target != nullptr ? glm::length(target->getWorldPosition() - actor->getWorldPosition()) : 0.0f;
  const bool early = p_Data->timeInState <= m_ReturnReengageDelay;
  // Example with a delay of 3 s and a range of (500, 1500): at 2 s only a lost target ends the
  // backing off. At 4 s a target 2000 away ends it too, one 400 away is attacked, and one 1000
  // away lets the actor keep backing off.
  if ((early && target == nullptr) || (!early && (target == nullptr || distance > m_ReturnReengageRange.y)))
  {
    // The field is written directly, so none of changeState's events, messages or entry work runs
    // for this step, and onReturnToBase starts from Idle instead of from a state that is already
    // ReturnToBase.
    p_Data->m_CurrentState = static_cast<uint8_t>(eEnemyState::Idle);
    onReturnToBase(p_Component, p_Data, false, true);
    return;
  }
  if (!early && distance < m_ReturnReengageRange.x)
  {
    changeState(p_Data, eEnemyState::Attack, p_Component);
    return;
  }
  faceTarget(p_Data);
  // The offset is turned into the actor's own frame, since the actor faces its target and not its
  // direction of travel. The length test below avoids a division by zero at the home position.
  glm::vec3 home = glm::inverse(controller->getTransformLocalToWorld()) * (p_Data->m_HomePosition - actor->getWorldPosition());
  const float length = glm::length(home);
  movement->_setLastMovement(length > 1e-6f ? home / length * getTrackingSpeed(p_Component, p_Data) : glm::vec3(0.0f));
}

void BaseEnemyAIBehavior::faceTarget(Data* p_Data)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  if (controller == nullptr)
    return;
  float yaw = 0.0f;
  GameObject* target = p_Data->getTargetGameObject();
  if (target != nullptr && controller->getYawToFace(target, yaw, 0u, true))
  {
    // The yaw is in radians and is corrected by at most one full turn, so the actor takes the
    // shorter way round. An angle of 3.49 (200 degrees) becomes -2.79 and is set as -160 degrees.
    if (yaw > glm::pi<float>())
      yaw -= glm::two_pi<float>();
    else if (yaw < -glm::pi<float>())
      yaw += glm::two_pi<float>();
    controller->setDesiredYaw(glm::degrees(yaw));
  }
  controller->updateTurnDirection(true);
}

void BaseEnemyAIBehavior::handleStateRoute(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  if (controller == nullptr || actor == nullptr || !allowsActions(controller) ||
      controller->getActorState() == 2u || controller->getActorState() == 3u)
    return;
  Tessel::Core::Route* route = p_Data->m_Route;
  if (route == nullptr)
  {
    changeState(p_Data, eEnemyState::Idle, p_Component);
    return;
  }
  // Starting the route and starting the walk hand on to the next step within the frame;
  // every other step takes a frame of its own.
  for (;;)
  {
    const int32_t step = p_Data->m_RouteStep;
    runRouteStep(p_Component, p_Data, p_Seconds);
    // From step 0 a single call can run steps 0, 1 and 2 and then stops because step is 2. The
    // loop also ends when a step did not move on, which would otherwise spin for ever, when the
    // step changed the state (step 1 may switch to ReturnToValidNavmesh), or when the route was
    // exchanged meanwhile.
    if (step > 1 || p_Data->m_RouteStep == step || p_Data->getState() != eEnemyState::Route ||
        p_Data->m_Route != route)
      return;
  }
}

// Needs a controller, an actor and a route, which handleStateRoute has tested. Step 0 takes up the
// route, 1 starts the walk, 2 waits for the arrival, 3 sets the waypoint's heading, 4 waits for
// the turn, 5 draws the stay time and runs the action, and 6 (the default case) counts the stay
// down. The waypoint is fetched once at the top, so an index changed inside a step counts from the
// next call.
void BaseEnemyAIBehavior::runRouteStep(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  Tessel::Core::Route* route = p_Data->m_Route;
  const Tessel::Core::RouteWaypoint* waypoint = route->getWaypointInfo(p_Data->m_RouteWaypointIndex);
  // Distances are compared squared: the 2500 below stands for 50 units. Height is left out, so a
  // waypoint above or below the actor can still count as reached.
  const auto horizontalSquared = [actor](const glm::vec3& p_Point) {
    const glm::vec3 offset = p_Point - actor->getWorldPosition();
    return offset.x * offset.x + offset.z * offset.z;
  };
  switch (p_Data->m_RouteStep)
  {
  case 0:
    // A route with the same name as the last one is resumed at the stored waypoint index, for
    // example after a fight; another name starts at waypoint 0.
    if (route->getName() != p_Data->currentRouteName)
    {
      p_Data->m_RouteWaypointIndex = 0u;
      p_Data->m_RouteActive = true;
    }
    p_Data->currentRouteName = route->getName();
    p_Data->m_RouteStep = 1;
    break;
  case 1:
    if (route->m_IdleBehavior == 0u && controller->getActorState() == 0u && p_Data->m_SuppressIdleAnimationWait == 0u)
    {
      // An idle group still blending away from its first pose would be cut off mid-turn.
      auto* skeleton = actor->findComponent<Tessel::Core::SkeletalAnimationComponent>();
      const Tessel::Core::SkeletalAnimationInstance* first =
          skeleton != nullptr ? skeleton->getAnimationSystem().getFirstPlayingAnimation() : nullptr;
      if (first != nullptr && first->isGroup() && first->getStrongestSubAnimationIndex() != 0u)
        return;
    }
    p_Data->m_SuppressIdleAnimationWait = 0u;
    if (waypoint != nullptr && waypoint->moveType != 3u)
    {
      if (returnToNavmeshIfNeeded(p_Data, p_Component))
        return;
      walkToWaypoint(p_Data, *waypoint);
    }
    p_Data->m_RouteStep = 2;
    break;
  case 2:
    // A waypoint that is missing or whose prerequisite is not met gets no action: with the stay
    // timer at 0, step 6 calls advanceRouteWaypoint in the next frame.
    if (waypoint == nullptr || !waypoint->isPrerequisiteMetForWaypoint())
    {
      p_Data->m_RouteStayTimer = 0.0f;
      p_Data->m_RouteStep = 6;
      controller->stop(true, true);
      break;
    }
    if (waypoint->moveType == 3u)
    {
      onRouteCustomMove(p_Data, p_Seconds);
      if (horizontalSquared(waypoint->position) < 2500.0f)
      {
        onRouteCustomMoveArrived(p_Data, p_Seconds);
        Tessel::Core::AIBehavior::executeRouteWaypointAction(p_Component, p_Data);
        p_Data->m_RouteStep = 5;
      }
      break;
    }
    // No stay time means passing through: the action runs and the route advances while the actor
    // still walks, as soon as it is within 50 units. An actor without a path counts as arrived
    // wherever it is, except in states 5 and 7, so a walk that broke off does not hold up the
    // route.
    if (waypoint->getTimeIntervalToStay().x <= 1e-6f && waypoint->getTimeIntervalToStay().y <= 1e-6f)
    {
      const uint32_t state = controller->getActorState();
      bool arrived = false;
      if (state == EnemyActorState::kFollowing)
        arrived = horizontalSquared(waypoint->position) < 2500.0f;
      else if (controller->hasPathFollowing() || state == 5u)
        return;
      else
        arrived = state != 7u;
      if (arrived)
      {
        Tessel::Core::AIBehavior::executeRouteWaypointAction(p_Component, p_Data);
        advanceRouteWaypoint(p_Component, p_Data);
      }
      break;
    }
    {
      const uint32_t state = controller->getActorState();
      if (state == EnemyActorState::kFollowing || (state >= 5u && state <= 7u))
        return;
      const bool atGoal = controller->m_MovementMode == 6u || controller->m_MovementMode == 8u;
      if (state == EnemyActorState::kStanding && atGoal && horizontalSquared(waypoint->position) >= 2500.0f)
      {
        walkToWaypoint(p_Data, *waypoint);
        return;
      }
      p_Data->m_RouteStep = 3;
    }
    break;
  case 3:
    if (waypoint != nullptr)
      controller->setDesiredYaw(yawOfOrientation(waypoint->rotation));
    controller->updateTurnDirection(true);
    p_Data->m_RouteStep = 4;
    break;
  case 4:
    if ((waypoint != nullptr && waypoint->moveType == 3u) || !controller->isTurning(0.01f))
    {
      if (route->m_IdleBehavior == 1u)
      {
        controller->stop(true, false);
        controller->setActorState(EnemyActorState::kRouteIdlePose, false, Name32::Blank, nullptr, Name32::Blank);
        if (auto* skeleton = actor->findComponent<Tessel::Core::SkeletalAnimationComponent>())
          skeleton->playAnimation(kAnimationIdle, kActionSimple,
                                  Tessel::Core::SkeletalAnimationInstance::PlaybackInfo(), false);
      }
      else
      {
        controller->stop(true, true);
      }
      p_Data->m_RouteStep = 5;
    }
    else if (controller->getActorState() == EnemyActorState::kStanding)
    {
      controller->animateTowardsDesiredYaw(p_Seconds, 0.2f, true);
    }
    break;
  case 5:
    if (waypoint != nullptr)
    {
      const glm::vec2 stay = waypoint->getTimeIntervalToStay();
      p_Data->m_RouteStayTimer = stay.x + (stay.y - stay.x) * randomUnit();
    }
    // Set before the action runs, so that a step chosen by the action itself would not be
    // overwritten.
    p_Data->m_RouteStep = 6;
    Tessel::Core::AIBehavior::executeRouteWaypointAction(p_Component, p_Data);
    break;
  default:
    p_Data->m_RouteStayTimer -= p_Seconds;
    if (p_Data->m_RouteStayTimer <= 0.0f)
      advanceRouteWaypoint(p_Component, p_Data);
    break;
  }
}

// Used for the first walk of step 1 and for the repeated one of step 2, and draws a new speed on
// each call. With a speed of 200, a modifier of (0.8, 1.2) and a draw of 0.25 the actor walks at
// 200 * 0.9 = 180.
void BaseEnemyAIBehavior::walkToWaypoint(Data* p_Data, const Tessel::Core::RouteWaypoint& p_Waypoint)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  float speed = controller->getSpeedForMoveType(p_Waypoint.moveType);
  if (speed < 1e-6f)
    speed = SkillBasedAIBehavior::getFollowSpeed();
  controller->setFollowTarget(nullptr);
  const glm::vec2 modifier = p_Data->RouteSpeedModifier;
  controller->moveTo(p_Waypoint.position, speed * (modifier.x + (modifier.y - modifier.x) * randomUnit()), true, -1.0f);
}

// True means that the state is now ReturnToValidNavmesh and the caller has to stop. False covers
// three cases in which the caller carries on with its own walk: the ground is allowed, no test is
// possible (a skill is running or the mesh has no nodes), or the search found no other point.
bool BaseEnemyAIBehavior::returnToNavmeshIfNeeded(Data* p_Data, AIComponent* p_Component)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  Tessel::Core::PathFinder* finder = Tessel::Core::PathFinder::getInstance();
  if (controller == nullptr || actor == nullptr || controller->getActorState() == EnemyActorState::kExecutingSkill ||
      finder->getNodeCount() == 0u)
    return false;
  const glm::vec3 position = actor->getWorldPosition();
  const bool onMesh = finder->isAgentOnNavmesh(actor);
  const uint8_t allowed = controller->getAllowanceGroundType();
  const uint8_t ground = finder->getGroundTypeIndex(position);
  // Ground types count from 1 and 0 is never accepted, so type n is bit n - 1 of the mask. With a
  // mask of 5 (bits 0 and 2), ground 3 tests 1 << 2 = 4 and is allowed, while ground 2 tests 2 and
  // is not.
  if (ground > 0u && (allowed & (1u << (ground - 1u))) != 0u)
  {
    p_Data->offNavmeshReported = false;
    return false;
  }
  // Reported once per stay off the ground it may walk: an actor that cannot get back would
  // otherwise fill the log every frame.
  if (!p_Data->offNavmeshReported)
  {
    Tessel::Core::LogManager::getDefaultLog()->logMessage("plugin/src/VTBaseEnemyAIBehavior",
                                                          "Vantrel::BaseEnemyAIBehavior::returnToNavmeshIfNeeded",
                                                          __LINE__, 2, "We are out!!!!!");
    p_Data->offNavmeshReported = true;
  }
  glm::vec3 point = position;
  if (onMesh)
  {
    // On ground it may not walk: the nearest ground it may, its body's width inside.
    const auto* body = actor->findComponent<Tessel::Core::CharacterControllerComponent>();
    finder->findNearestPointOfAllowedGroundType(position, allowed, body != nullptr ? body->getCapsuleRadius() : 0.0f, point);
  }
  else
  {
    finder->findNearestNavigablePosition(actor, position, point, 500, -1, -1);
  }
  if (point == position)
    return false;
  glm::vec3 direction = point - position;
  direction.y = 0.0f;
  const float length = glm::length(direction);
  // Closer than one unit, the actor is moved at once by a full unit in the flat direction, which
  // takes it past the point: from 0.4 away it ends 0.6 beyond. The test against 0 keeps a purely
  // vertical offset from being divided by zero.
  if (length < 1.0f && length > 0.0f)
    actor->setWorldPosition(position + direction / length);
  p_Data->validNavmeshPoint = point;
  // A walk under way now ends at the mesh point.
  if (controller->hasPathFollowing())
    controller->retargetPathFollowing(point);
  // The direction at the start of the way is kept, because the state handler compares it with the
  // remaining offset to notice that the actor has run past the point.
  p_Data->validNavmeshDirection =
      glm::length(point - position) > 0.0f ? glm::normalize(point - position) : glm::vec3(0.0f);
  controller->addActorFlags(0x40000u);
  controller->setLookAtTargetName(controller->getFollowTargetName());
  changeState(p_Data, eEnemyState::ReturnToValidNavmesh, p_Component);
  return true;
}

// Moves the actor straight at validNavmeshPoint by setting a move direction every frame. Reaching
// or passing the point places the agent on the mesh again and returns to the last state; a running
// plunge skill or one of the actor states 5 to 7 switches to Attack instead.
void BaseEnemyAIBehavior::handleStateReturnToValidNavmesh(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  if (controller == nullptr || actor == nullptr)
    return;
  const uint32_t state = controller->getActorState();
  const Tessel::Core::SkillInstance* running = controller->getCurrentSkillInstance();
  const bool plunging = p_Data->m_PlungeSkillName.valid() && running != nullptr &&
                        running->getSkillName() == p_Data->m_PlungeSkillName;
  if (state == 5u || state == 6u || state == 7u || plunging)
  {
    changeState(p_Data, eEnemyState::Attack, p_Component);
    return;
  }
  const float step = p_Seconds * controller->getCurrentMoveSpeed();
  glm::vec3 toPoint = p_Data->validNavmeshPoint - actor->getWorldPosition();
  toPoint.y = 0.0f;
  // Arrived means that this frame's step would cover the rest: at 300 units per second and 0.02 s
  // the step is 6, so any distance below 6 counts. A negative dot product below means that the
  // point lies behind the actor, which ends the walk even if it passed to one side.
  const bool arrived = step * step > glm::dot(toPoint, toPoint);
  if (!arrived && glm::dot(toPoint, p_Data->validNavmeshDirection) >= 0.0f)
  {
    controller->setMoveDirection(glm::normalize(toPoint), m_WalkSpeed, 2);
    return;
  }
  Tessel::Core::PathFinder::getInstance()->placeAgent(actor, p_Data->validNavmeshPoint, -1.0f);
  controller->removeActorFlags(0x40000u);
  if (arrived)
    actor->setWorldPosition(p_Data->validNavmeshPoint + p_Data->validNavmeshDirection);
  p_Data->offNavmeshReported = false;
  if (state != EnemyActorState::kExecutingSkill)
    controller->stop(true, true);
  changeState(p_Data, p_Data->getLastState(), p_Component);
}

void BaseEnemyAIBehavior::onLineAssigned(AIComponent* p_Component, Data* p_Data, Name32 p_Line)
{
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  GameObject* line = level != nullptr ? level->getByName(p_Line) : nullptr;
  // An actor that already waits is left alone: its follow target has been cleared by then, so
  // saving again would overwrite the stored name with Blank.
  if (line == nullptr || p_Data->getState() == eEnemyState::WaitingForLine)
    return;
  p_Data->lineObject = line;
  if (ActorControllerComponent* controller = p_Data->getActorController())
  {
    GameObject* follow = controller->getFollowTarget();
    if (follow == nullptr && controller->hasPathFollowing())
      p_Data->savedPathTarget = controller->m_PathFollowing.goal;
    p_Data->savedFollowTargetName = follow != nullptr ? follow->getName() : Name32::Blank;
    controller->setFollowTarget(nullptr);
    controller->setActorState(EnemyActorState::kStanding, Name32::Blank, Name32::Blank);
  }
  p_Data->setState(eEnemyState::WaitingForLine);
  // At zero or more the re-arm timer in handleStateWaitingForLine may run; exitLine sets it to -1,
  // which switches it off.
  p_Data->lineTriggerTimer = 0.0f;
}

Name32 BaseEnemyAIBehavior::lineInUseVariable(bool p_Lift)
{
  return Name32(p_Lift ? "Lift" : "ExoLine").combineWith(Name32("InUse"));
}

// A lift has its ends as direct children, while other lines have them one level deeper, under a
// child for the side. The result is null when a child is missing, so callers have to test it.
GameObject* BaseEnemyAIBehavior::lineEnd(const GameObject& p_Line, bool p_Lift, bool p_Near)
{
  static const Name32 kNearEnd(0x609AB6EEu);
  static const Name32 kFarEnd(0x2D067552u);
  static const Name32 kExoNearSide(0x248F1001u);
  static const Name32 kExoFarSide(0x24372DFFu);
  const Name32 end = p_Near ? kNearEnd : kFarEnd;
  if (p_Lift)
    return p_Line.getChildByName(end);
  GameObject* side = p_Line.getChildByName(p_Near ? kExoNearSide : kExoFarSide);
  return side != nullptr ? side->getChildByName(end) : nullptr;
}

void BaseEnemyAIBehavior::handleStateWaitingForLine(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  GameObject* line = p_Data->lineObject;
  auto* generic = line != nullptr ? line->findComponent<Tessel::Core::GenericDataComponent>() : nullptr;
  if (controller == nullptr || actor == nullptr || generic == nullptr)
    return;
  const bool lift = controller->m_TransportKind == 4;
  const Name32 inUseName = lineInUseVariable(lift);
  const bool inUse = generic->hasVariable(inUseName) && generic->getIntVariable(inUseName) != 0;
  GameObject* entry = lineEnd(*line, lift, true);
  if (entry != nullptr)
  {
    const glm::vec3 offset = entry->getWorldPosition() - actor->getWorldPosition();
    // 14400 is 120 squared: the near end is used only within 120 units of the actor; otherwise the
    // far end is taken, at whatever distance it lies.
    if (glm::dot(offset, offset) > 14400.0f)
      entry = lineEnd(*line, lift, false);
  }
  if (entry == nullptr)
    return;
  auto* trigger = entry->findComponent<Tessel::Core::TriggerComponent>();
  if (trigger == nullptr)
    return;
  // Someone else rides the line: wait for it.
  if (inUse && trigger->m_RecordedObjectName != actor->getName())
    return;
  if (!inUse && (trigger->m_TriggerType == 1u || trigger->m_TriggerType == 5u) && trigger->isInsideAreaTrigger(actor) &&
      p_Data->lineTriggerTimer >= 0.0f)
  {
    // A trigger entered while it could not take the actor does not fire again on its own:
    // re-arm it after a while inside.
    p_Data->lineTriggerTimer += p_Seconds;
    if (p_Data->lineTriggerTimer > kLineTriggerRearmDelay)
    {
      trigger->setTriggerActive(false);
      trigger->setTriggerActive(true);
      p_Data->lineTriggerTimer = 0.0f;
    }
  }
  // The walk starts only from standing, the state onLineAssigned puts the actor in, so a path
  // under way is not built again every frame. An actor with practically no speed gets one before
  // the path is created.
  if (controller->getActorState() == EnemyActorState::kStanding)
  {
    controller->setActorState(EnemyActorState::kFollowing, Name32::Blank, Name32::Blank);
    if (controller->getCurrentMoveSpeed() < 1.0f)
      controller->setDesiredSpeed(SkillBasedAIBehavior::getFollowSpeed());
    controller->createPath(entry->getWorldPosition());
  }
}

void BaseEnemyAIBehavior::handleStateUsingLine(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  if (controller != nullptr && controller->getActorState() == EnemyActorState::kLineRideFinished)
    leaveLine(p_Data, p_Component);
}

void BaseEnemyAIBehavior::leaveLine(Data* p_Data, AIComponent* p_Component)
{
  if (p_Data->getState() != eEnemyState::UsingLine)
    return;
  // The ride's sequences on the actor end with the ride.
  static const Name32 kRideSequences[] = {Name32(0x410D6FF3u), Name32(0x0973B46Cu), Name32(0xBA623CBEu), Name32(0x615AF6B7u)};
  Tessel::Core::TimedActionSequenceManager* sequences = Tessel::Core::TimedActionSequenceManager::getInstance();
  if (GameObject* actor = p_Data->getActorGameObject())
  {
    for (Name32 sequence : kRideSequences)
    {
      if (Tessel::Core::TimedActionSequenceInstance* instance = sequences->getActionSequenceInstance(sequence, actor))
        sequences->cancelActionSequence(instance);
    }
  }
  // Idle is only the request: changeState passes it through exitLine, which may turn it into Route
  // or, with neither a route nor a live target, into ReturnToBase.
  changeState(p_Data, eEnemyState::Idle, p_Component);
}
} // namespace Vantrel
