#include "TesselCoreAINavigation.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCatenaryComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreWeaponObjects.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Tessel::Core
{
namespace
{
const Foundation::Name32 kExoLineHolder(0x248F1001u);
const Foundation::Name32 kExoLineCable(0xE554DE40u);
// The line's own kind joined with "InUse", as the AI that waits for the line reads it.
const Foundation::Name32 kExoLineInUseVariable(Foundation::Name32("ExoLine").combineWith(Foundation::Name32("InUse")));
constexpr uint32_t kControlSuspendedFlag = 0x4000u;
// Yaws closer than this (degrees) count as the same.
constexpr float kSameYawTolerance = 1e-3f;
// Beyond what repeated turns leave in the orientation (degrees): turned by something else.
constexpr float kTurnedElsewhereTolerance = 0.01f;
constexpr uint32_t kActorStateDead = 27u;
// Movement modes of a walk's end: arrived at the goal, or stopped short of it.
constexpr uint32_t kMovementModeArrived = 6u;
constexpr uint32_t kMovementModeGaveUp = 8u;

// The angle in (-180, 180] degrees that turns the same way.
float wrapYawDegrees(float p_Degrees)
{
  float wrapped = std::fmod(p_Degrees, 360.0f);
  if (wrapped > 180.0f)
    wrapped -= 360.0f;
  else if (wrapped <= -180.0f)
    wrapped += 360.0f;
  return wrapped;
}

constexpr uint32_t kActorStateWalking = 1u;

// The yaw (degrees) of a direction along the ground: 0 along +z, 90 along +x.
float yawOfGroundDirection(const glm::vec3& p_Direction)
{
  return glm::degrees(std::atan2(p_Direction.x, p_Direction.z));
}

// The short way from one yaw to the other: +1, -1, or 0 when they are the same.
int32_t shortTurnDirection(float p_From, float p_To)
{
  const float difference = wrapYawDegrees(p_To - p_From);
  if (!std::isfinite(difference) || std::fabs(difference) <= kSameYawTolerance)
    return 0;
  return difference > 0.0f ? 1 : -1;
}

float walkGroundDistance(const glm::vec3& p_A, const glm::vec3& p_B)
{
  const float dx = p_A.x - p_B.x;
  const float dz = p_A.z - p_B.z;
  return std::sqrt(dx * dx + dz * dz);
}
} // namespace

void ActorControllerComponent::updateWeaponVisibility()
{
  if (GameObject* object = getGameObject())
    WeaponObjects::updateOwner(*object);
}

float ActorControllerComponent::getObjectYaw() const
{
  const GameObject* object = getGameObject();
  if (object == nullptr)
    return 0.0f;
  const glm::vec3 forward = object->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  // Facing straight up or down the object has no yaw of its own: the last one stands.
  if (forward.x * forward.x + forward.z * forward.z < 1e-12f)
    return m_CurrentYaw;
  return yawOfGroundDirection(forward);
}

void ActorControllerComponent::syncCurrentYaw()
{
  ++m_YawSyncs;
  if (getGameObject() != nullptr)
    m_CurrentYaw = getObjectYaw();
}

void ActorControllerComponent::updateTurnDirection(bool p_Flag)
{
  ++m_TurnUpdates;
  m_TurnDirection = shortTurnDirection(getGameObject() != nullptr ? getObjectYaw() : m_CurrentYaw, m_DesiredYaw);
}

void ActorControllerComponent::updateDesiredYaw()
{
  ++m_DesiredYawUpdates;
  const glm::vec3& direction = m_DesiredMoveDirection;
  if (direction.x * direction.x + direction.z * direction.z < 1e-12f)
    return;
  setDesiredYaw(yawOfGroundDirection(direction));
  m_TurnDirection = shortTurnDirection(getGameObject() != nullptr ? getObjectYaw() : m_CurrentYaw, m_DesiredYaw);
}

void ActorControllerComponent::animateTowardsDesiredYaw(float p_Seconds, float p_Factor, bool p_Flag)
{
  ++m_YawAnimations;
  if (!std::isfinite(m_DesiredYaw))
    return;
  if (GameObject* object = getGameObject())
  {
    const float turn = wrapYawDegrees(m_DesiredYaw - getObjectYaw());
    object->setWorldOrientation(glm::normalize(glm::angleAxis(glm::radians(turn), glm::vec3(0.0f, 1.0f, 0.0f)) *
                                               object->getWorldOrientation()));
  }
  m_CurrentYaw = m_DesiredYaw;
  m_TurnDirection = 0;
}

void ActorControllerComponent::updateTurning(float p_Seconds)
{
  GameObject* object = getGameObject();
  if (object == nullptr || !(p_Seconds > 0.0f) || !m_HasDesiredYaw || m_ActorState == kActorStateDead ||
      !std::isfinite(m_DesiredYaw))
    return;
  // The object's orientation is what it faces, whoever turned it last; turned by other means
  // since the last frame (the current yaw is where this turning left it), it keeps that
  // facing unless it was given a desired yaw meanwhile.
  const float from = getObjectYaw();
  const bool turnedElsewhere = std::fabs(wrapYawDegrees(from - m_CurrentYaw)) > kTurnedElsewhereTolerance;
  if (turnedElsewhere && !m_DesiredYawGiven)
    m_DesiredYaw = from;
  m_DesiredYawGiven = false;
  m_CurrentYaw = from;
  const float difference = wrapYawDegrees(m_DesiredYaw - from);
  if (std::fabs(difference) <= kSameYawTolerance)
  {
    m_TurnDirection = 0;
    return;
  }
  const int32_t direction = m_TurnDirection != 0 ? m_TurnDirection : (difference > 0.0f ? 1 : -1);
  // How far round it is in the chosen direction (the long way when chosen so).
  float way = direction > 0 ? difference : -difference;
  if (way < 0.0f)
    way += 360.0f;
  const bool reaches = !(m_TurnSpeed > 0.0f) || m_TurnSpeed * p_Seconds >= way;
  const float turn = static_cast<float>(direction) * (reaches ? way : m_TurnSpeed * p_Seconds);
  object->setWorldOrientation(
      glm::normalize(glm::angleAxis(glm::radians(turn), glm::vec3(0.0f, 1.0f, 0.0f)) * object->getWorldOrientation()));
  m_CurrentYaw = reaches ? m_DesiredYaw : wrapYawDegrees(from + turn);
  if (reaches)
    m_TurnDirection = 0;
}

bool ActorControllerComponent::updatePathFollowing(float p_Seconds)
{
  GameObject* object = getGameObject();
  if (!m_PathFollowing.active || object == nullptr)
    return false;
  // A skill carrying the actor holds the walk; its time waits with it.
  if (isCarriedBySkill() || !(p_Seconds > 0.0f))
    return true;
  PathFollowing& walk = m_PathFollowing;
  glm::vec3 position = object->getWorldPosition();
  if (walkGroundDistance(position, walk.goal) <= m_ArrivalRadius)
  {
    endPathFollowing(true);
    return true;
  }
  walk.elapsed += p_Seconds;
  if (walk.timeout >= 0.0f && walk.elapsed > walk.timeout)
  {
    endPathFollowing(false);
    return true;
  }
  const PathFinderPath* path = walk.path.get();
  if (path != nullptr && path->getState() == PathFinderPath::State::Pending)
    return true;
  if (path != nullptr && (path->hasFailed() || path->getPointCount() == 0u))
  {
    endPathFollowing(false);
    return true;
  }
  // Along the path's points (the first is where the walk started), then the goal itself, unless
  // the way goes on by a line: then the walk ends at the last point, where the line is boarded.
  const uint32_t pointCount = path != nullptr ? path->getPointCount() : 0u;
  const Foundation::Name32 line = path != nullptr ? path->getLineName() : Foundation::Name32::Blank;
  float remaining = walk.speed * p_Seconds;
  glm::vec3 heading(0.0f);
  bool atEnd = false;
  bool atLine = false;
  while (remaining > 0.0f)
  {
    if (line.valid() && walk.pathPoint >= pointCount)
    {
      atLine = true;
      break;
    }
    const glm::vec3& point = walk.pathPoint < pointCount ? path->getPoint(walk.pathPoint) : walk.goal;
    glm::vec3 offset = point - position;
    offset.y = 0.0f;
    const float distance = glm::length(offset);
    if (distance > 1e-6f)
      heading = offset / distance;
    if (distance > remaining)
    {
      position += heading * remaining;
      break;
    }
    position.x = point.x;
    position.z = point.z;
    remaining -= distance;
    if (walk.pathPoint >= pointCount)
    {
      atEnd = true;
      break;
    }
    ++walk.pathPoint;
  }
  object->setWorldPosition(position);
  m_CurrentMoveSpeed = walk.speed;
  // It faces the way it walks, or the object its movement keeps in view.
  const MovementInstanceController* movement = m_MovementController.get();
  if (movement != nullptr && movement->m_FacingTarget && movement->m_TrackedObject != nullptr)
  {
    const glm::vec3 toTracked = movement->m_TrackedObject->getWorldPosition() - position;
    if (toTracked.x * toTracked.x + toTracked.z * toTracked.z > 1e-12f)
      setDesiredYaw(yawOfGroundDirection(toTracked));
  }
  else if (heading.x * heading.x + heading.z * heading.z > 0.0f)
  {
    setDesiredYaw(yawOfGroundDirection(heading));
  }
  m_TurnDirection = shortTurnDirection(getObjectYaw(), m_DesiredYaw);
  if (atEnd || walkGroundDistance(position, walk.goal) <= m_ArrivalRadius)
    endPathFollowing(true);
  else if (atLine || (line.valid() && walk.pathPoint >= pointCount))
    arriveAtLine(line);
  return true;
}

void ActorControllerComponent::arriveAtLine(Foundation::Name32 p_Line)
{
  GameObject* object = getGameObject();
  if (object == nullptr)
    return;
  const Level* level = LevelManager::getInstance()->getMainLevel();
  const GameObject* lineObject = level != nullptr ? level->getByName(p_Line) : nullptr;
  const bool exoLine = lineObject != nullptr && lineObject->getChildByName(kExoLineHolder) != nullptr;
  m_NextLinkName = p_Line;
  m_TransportKind = exoLine ? kTransportExoLine : kTransportLift;
  if (exoLine)
    setExoLineName(p_Line);
  // The walk stays until its rider's behaviour has heard of the line: the behaviour keeps the
  // walk's goal to go on to after the ride.
  const std::shared_ptr<PathFinderPath> waiting = m_PathFollowing.path;
  const auto lineValue = [p_Line]() { return Foundation::NonRTTIAny(p_Line, Foundation::Name32("ObjectName")); };
  // The actor's own AI behaviour hears it when it listens for it (its event list).
  object->fireEvent(EventWaitForLine, new AnyEventArgs(object, EventWaitForLine, lineValue()));
  if (m_PathFollowing.active && m_PathFollowing.path == waiting)
    endPathFollowing(false);
}

void ActorControllerComponent::endPathFollowing(bool p_Arrived)
{
  const float endYaw = m_PathFollowing.yaw;
  m_PathFollowing.active = false;
  m_PathFollowing.path.reset();
  m_CurrentMoveSpeed = 0.0f;
  m_DesiredSpeed = 0.0f;
  m_MovementMode = p_Arrived ? kMovementModeArrived : kMovementModeGaveUp;
  if (m_ActorState == kFollowingState)
    setActorState(0u, Foundation::Name32::Blank, Foundation::Name32::Blank);
  if (!p_Arrived)
    return;
  if (std::isfinite(endYaw))
  {
    setDesiredYaw(endYaw);
    m_TurnDirection = shortTurnDirection(getObjectYaw(), m_DesiredYaw);
  }
  GameObject* object = getGameObject();
  if (object == nullptr)
    return;
  // The actor's own AI behaviour hears it when it listens for it (its event list).
  object->fireEvent(EventTargetPositionReached, new EventArgs(object, EventTargetPositionReached, 0u));
}

bool ActorControllerComponent::updateExoLineRide()
{
  GameObject* object = getGameObject();
  Level* level = LevelManager::getInstance()->getMainLevel();
  GameObject* line = level != nullptr && m_ExoLineName.valid() ? level->getByName(m_ExoLineName) : nullptr;
  GameObject* holder = line != nullptr ? line->getChildByName(kExoLineHolder) : nullptr;
  GameObject* cableObject = holder != nullptr ? holder->getChildByName(kExoLineCable) : nullptr;
  const CatenaryComponent* cable = cableObject != nullptr ? cableObject->findComponent<CatenaryComponent>() : nullptr;
  if (object == nullptr || cable == nullptr || cable->getSteps() < 1)
    return false;
  // The line's data tells whoever waits at its ends that someone is on it.
  GenericDataComponent* lineData = line->findComponent<GenericDataComponent>();
  if (lineData != nullptr)
    lineData->setBoolVariable(kExoLineInUseVariable, true);
  const int32_t last = cable->getSteps() - 1;
  const float position = std::clamp(m_ExoLinePosition, 0.0f, 1.0f) * static_cast<float>(last);
  const int32_t step = std::min(static_cast<int32_t>(position), std::max(last - 1, 0));
  const float share = last > 0 ? position - static_cast<float>(step) : 0.0f;
  const glm::vec3 point = cable->getPoint(step) + (cable->getPoint(std::min(step + 1, last)) - cable->getPoint(step)) * share;
  // The rider hangs by its attachment bone (a hand raised to the cable) where its skeleton has
  // that bone; without it the rider's own node is at the cable.
  glm::vec3 hanging = point;
  const SkeletalAnimationComponent* skeleton = object->findComponent<SkeletalAnimationComponent>();
  glm::vec3 bone(0.0f);
  if (skeleton != nullptr && m_ExoLineAttachmentBone.valid() && skeleton->getBoneWorldPosition(m_ExoLineAttachmentBone, bone))
    hanging -= bone - object->getWorldPosition();
  CharacterControllerComponent* character = object->findComponent<CharacterControllerComponent>();
  if (character != nullptr)
    character->setCharacterControllerPosition(hanging);
  else
    object->setWorldPosition(hanging);
  if (!m_ExoLineRideReported)
  {
    m_ExoLineRideReported = true;
    CombatReport::exoLineRide(object, m_ExoLineName, "on", point);
  }
  // A jump that caught the cable ends on it: its flight would otherwise go on at the ride's end
  // and land as if the actor had never left the air.
  if (m_Airborne)
  {
    m_Airborne = false;
    m_AirborneProgress = 0.0f;
    m_JumpPhase = 0;
    if (character != nullptr)
      character->setVerticalSpeed(0.0f);
    if (m_ActorState >= 5u && m_ActorState <= 7u)
      setActorState(0u, Foundation::Name32::Blank, Foundation::Name32::Blank);
  }
  if (!InterpolatorManager::getInstance()->isAnimated(object, kExoLinePositionProperty))
  {
    m_RidingExoLine = false;
    m_ExoLineRideReported = false;
    CombatReport::exoLineRide(object, m_ExoLineName, "off", point);
    if (lineData != nullptr)
      lineData->setBoolVariable(kExoLineInUseVariable, false);
    removeActorFlags(kControlSuspendedFlag);
    if (character != nullptr)
      character->setAffectedByGravity(true);
    // The walk that brought the rider to the line ended at its near end.
    if (m_PathFollowing.active)
      endPathFollowing(false);
    setActorState(kLineRideEndedState, Foundation::Name32::Blank, Foundation::Name32::Blank);
    m_LineRideEnded = true;
    checkForFall();
  }
  return true;
}

void ActorControllerComponent::updateMovement(float p_Seconds)
{
  if (p_Seconds > 0.0f)
    m_TimeSinceLastJump += p_Seconds;
  // A frame's walk starts with no step taken: a character that stands has moved by nothing.
  if (CharacterControllerComponent* character = getGameObject() != nullptr ? getGameObject()->findComponent<CharacterControllerComponent>() : nullptr)
    character->m_LastDisplacement = glm::vec3(0.0f);
  // The frame after a ride's end: the actor stands.
  if (m_LineRideEnded)
  {
    m_LineRideEnded = false;
    if (m_ActorState == kLineRideEndedState)
      setActorState(0u, Foundation::Name32::Blank, Foundation::Name32::Blank);
  }
  if (m_RidingExoLine && updateExoLineRide())
    return;
  updateWalking(p_Seconds);
  // The walk goes on in the air; a walk off the floor starts a fall.
  if (m_Airborne)
    updateAirborne(p_Seconds);
  else if (m_MovingByDirection)
    checkForFall();
  updateTurning(p_Seconds);
  updateNavmeshMovementMode();
}

void ActorControllerComponent::updateNavmeshMovementMode()
{
  const GameObject* object = getGameObject();
  const PathFinder* mesh = PathFinder::getInstance();
  if (object == nullptr || mesh->getNodeCount() == 0u || m_PathFollowing.active)
    return;
  if (!mesh->isOnNavmesh(object->getWorldPosition()))
    m_MovementMode = kMovementModeOffNavmesh;
  else if (m_MovementMode == kMovementModeOffNavmesh)
    m_MovementMode = 0u;
}

void ActorControllerComponent::updateWalking(float p_Seconds)
{
  if (updatePathFollowing(p_Seconds))
    return;
  // A skill carrying the actor along its root motion holds its walking still.
  GameObject* object = isCarriedBySkill() ? nullptr : getGameObject();
  const float length = glm::length(m_MoveDirection);
  // A struck actor follows nobody until its hit reaction is over (a knock-back would otherwise
  // walk it straight back).
  if (object != nullptr && m_FollowTarget != nullptr && m_FollowMode == 1u && p_Seconds > 0.0f && !m_BeingHit &&
      (length < 1e-6f || !(m_DesiredSpeed > 0.0f)) && followTarget(*object, p_Seconds))
    return;
  if (object == nullptr || length < 1e-6f || !(m_DesiredSpeed > 0.0f) || !(p_Seconds > 0.0f))
  {
    if (m_MovingByDirection)
      m_CurrentMoveSpeed = 0.0f;
    m_MovingByDirection = false;
    // The walk in its own frame is over: the actor stands again.
    if (m_WalkFrameHeld && m_ActorState == kActorStateWalking)
      setActorState(0u, Foundation::Name32::Blank, Foundation::Name32::Blank);
    m_WalkFrameHeld = false;
    return;
  }
  // An actor that walks by a direction (the player on the stick) has its movement instance
  // controller from its first step on, as one on a walk to a point has: the game states turn,
  // track and sprint through it.
  createMovementInstanceController();
  // Space 2 is the world's; every other space is the actor's own, and the actor turns to the
  // way it walks there (to the object its movement keeps in view, when it keeps one). A walk
  // in world space is steered by whoever gives it (the AIs turn their actors themselves), but
  // for a movement marked as tracking an object, which keeps that object in view.
  const glm::vec3 direction = m_MoveDirection / length;
  glm::vec3 world = direction;
  if (m_MoveDirectionSpace != 2)
  {
    if (!m_WalkFrameHeld)
    {
      m_WalkFrame = getTransformLocalToWorld();
      m_WalkFrameHeld = true;
    }
    // A standing actor that walks is in the walking state until it stops; whoever gives the walk
    // sees the state and gives the stop.
    if (m_ActorState == 0u)
      setActorState(kActorStateWalking, Foundation::Name32::Blank, Foundation::Name32::Blank);
    world = m_WalkFrame * direction;
    const MovementInstanceController* movement = m_MovementController.get();
    const glm::vec3 facing = movement != nullptr && movement->m_FacingTarget && movement->m_TrackedObject != nullptr
                                 ? movement->m_TrackedObject->getWorldPosition() - object->getWorldPosition()
                                 : world;
    if (facing.x * facing.x + facing.z * facing.z > 1e-12f)
      setDesiredYaw(yawOfGroundDirection(facing));
  }
  else if (const MovementInstanceController* movement = m_MovementController.get();
           movement != nullptr && movement->m_Tracking && movement->m_TrackedObject != nullptr)
  {
    // A movement marked as tracking keeps its tracked object in view while the actor moves about
    // it: a strafe round a target faces the target.
    const glm::vec3 facing = movement->m_TrackedObject->getWorldPosition() - object->getWorldPosition();
    if (facing.x * facing.x + facing.z * facing.z > 1e-12f)
      setDesiredYaw(yawOfGroundDirection(facing));
  }
  // The character walks through its controller, which keeps the step (what a camera's walk bob
  // reads); an object without one is only placed.
  const glm::vec3 step = world * (m_DesiredSpeed * p_Seconds);
  if (CharacterControllerComponent* character = object->findComponent<CharacterControllerComponent>())
    character->move(step, 0);
  else
    object->setWorldPosition(object->getWorldPosition() + step);
  m_CurrentMoveSpeed = m_DesiredSpeed;
  m_MovingByDirection = true;
}

bool ActorControllerComponent::followTarget(GameObject& p_Object, float p_Seconds)
{
  glm::vec3 toTarget = m_FollowTarget->getWorldPosition() - p_Object.getWorldPosition();
  toTarget.y = 0.0f;
  const float distance = glm::length(toTarget);
  const float gap = distance - m_FollowDistance;
  const float speed = getFollowSpeed();
  if (!(gap > 1e-3f) && m_FollowingOnRequest)
  {
    // Arrived where it was asked to close in to.
    m_FollowingOnRequest = false;
    if (m_ActorState == kFollowingState)
      setActorState(0u, Foundation::Name32::Blank, Foundation::Name32::Blank);
  }
  if (!(gap > 1e-3f) || !(speed > 0.0f))
    return false;
  const glm::vec3 next = p_Object.getWorldPosition() + toTarget / distance * std::min(speed * p_Seconds, gap);
  // The follower walks the navigation mesh: it does not step off it.
  const PathFinder* mesh = PathFinder::getInstance();
  if (mesh->getNodeCount() != 0u && mesh->isOnNavmesh(p_Object.getWorldPosition()) && !mesh->isOnNavmesh(next))
    return false;
  p_Object.setWorldPosition(next);
  m_CurrentMoveSpeed = speed;
  m_MovingByDirection = true;
  return true;
}

void ActorControllerComponent::tryToFollowTarget()
{
  const GameObject* object = getGameObject();
  if (m_FollowTarget == nullptr || m_FollowMode != 1u || !m_StateAllowsActions || object == nullptr)
    return;
  glm::vec3 toTarget = m_FollowTarget->getWorldPosition() - object->getWorldPosition();
  toTarget.y = 0.0f;
  if (!(glm::length(toTarget) - m_FollowDistance > 1e-3f))
    return;
  m_FollowingOnRequest = true;
  setActorState(kFollowingState, Foundation::Name32::Blank, Foundation::Name32::Blank);
}

std::vector<ActorControllerComponent::MovementInstanceController*>& ActorControllerComponent::MovementInstanceController::controllers()
{
  // Never destroyed: a controller of an object that outlives the static objects still dismisses
  // itself safely.
  static auto* s_Controllers = new std::vector<MovementInstanceController*>();
  return *s_Controllers;
}

void ActorControllerComponent::MovementInstanceController::dismiss(MovementInstanceController* p_Controller)
{
  std::vector<MovementInstanceController*>& list = controllers();
  list.erase(std::remove(list.begin(), list.end(), p_Controller), list.end());
}

void ActorControllerComponent::MovementInstanceController::setTrackedObject(GameObject* p_Object)
{
  // A movement let go of its object and given it again within the frame (an AI's movement
  // starts each frame untracked) goes on tracking it: only a new object is named.
  if (p_Object != nullptr && p_Object != m_TrackedObject && p_Object != m_TrackedAtFrameEnd)
    CombatReport::objectTracked(m_Object, *p_Object);
  m_TrackedObject = p_Object;
}

void ActorControllerComponent::MovementInstanceController::blendMoveSet()
{
  if (m_AnimationInstance == nullptr || m_Object == nullptr)
    return;
  const SkeletalAnimationComponent* skeleton = m_Object->findComponent<SkeletalAnimationComponent>();
  if (skeleton == nullptr || skeleton->getAnimationInstanceHandle(m_AnimationInstance).getLive() == nullptr)
  {
    m_AnimationInstance = nullptr;
    return;
  }
  SkeletalAnimationInstance& instance = *m_AnimationInstance;
  if (instance.hasEnded() || !instance.isGroup())
    return;
  if (!instance.getAutoAdjustSpeeds() && m_OverrideSpeedReference > 1e-6f)
    instance.m_PlaySpeed = m_OverrideCurrentSpeed / m_OverrideSpeedReference;
  constexpr uint32_t kDirections = 8u;
  if (instance.getSubAnimationCount() != kDirections ||
      m_LastMovement.x * m_LastMovement.x + m_LastMovement.z * m_LastMovement.z < 1e-12f)
    return;
  float eighths = std::atan2(m_LastMovement.x, -m_LastMovement.z) / 0.785398163f;
  if (eighths < 0.0f)
    eighths += static_cast<float>(kDirections);
  const float below = std::floor(eighths);
  const float share = eighths - below;
  const uint32_t first = static_cast<uint32_t>(below) % kDirections;
  const uint32_t second = (first + 1u) % kDirections;
  for (uint32_t i = 0u; i < kDirections; ++i)
    instance.setSubAnimationWeight(i, i == first ? 1.0f - share : (i == second ? share : 0.0f));
}

void ActorControllerComponent::MovementInstanceController::blendMoveSets(const std::vector<const GameObject*>& p_Objects)
{
  // A blend starts no animation and makes no controller: the list stays as it is.
  for (MovementInstanceController* controller : controllers())
  {
    if (std::find(p_Objects.begin(), p_Objects.end(), controller->m_Object) == p_Objects.end())
      continue;
    controller->blendMoveSet();
    controller->m_TrackedAtFrameEnd = controller->m_TrackedObject;
    if (CombatReport::isEnabled() && controller->m_Object != nullptr)
    {
      const auto* actor = controller->m_Object->findComponent<ActorControllerComponent>();
      CombatReport::turnSeen(controller->m_Object, controller->m_TurnFlag, actor != nullptr ? actor->getTurnSpringSmoothTime() : 0.0f);
    }
  }
}
} // namespace Tessel::Core
