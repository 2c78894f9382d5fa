// Navigation states: the way home, routes, getting back onto the navigation mesh, and
// waiting for and riding lines.

#include "VTBaseEnemyAIBehavior.h"

#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

void BaseEnemyAIBehavior::updateNavigation(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                           float p_Seconds)
{
  Data* data = asEnemyData(p_Data);
  if (data == nullptr)
    return;
  if (data->getState() == eEnemyState::Route)
    handleStateRoute(p_Component, data, p_Seconds);
  data->updateCharge(p_Seconds);
}

void BaseEnemyAIBehavior::handleStateReturnToBase(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  if (controller == nullptr)
    return;
  // Not walking home (the walk ended or never started): start the way home again.
  const uint32_t state = controller->getActorState();
  if (state != 2u && state != EnemyActorState::kFollowing && state != EnemyActorState::kExecutingSkill)
  {
    if (returnToNavmeshIfNeeded(p_Data, p_Component))
      return;
    beginReturnHome(p_Data, !hasEightWayMoveAnimations(p_Component, p_Data));
  }
  // Backing off while facing the target: turn back to fight once the target comes close
  // after the re-engage delay.
  GameObject* target = p_Data->getTargetGameObject();
  GameObject* actor = p_Data->getActorGameObject();
  if (target == nullptr || actor == nullptr || p_Data->timeInState <= ReengageDelay)
    return;
  const float distance = glm::length(target->getWorldPosition() - actor->getWorldPosition());
  if (distance < ReengageDistance.x)
    changeState(p_Data, eEnemyState::Attack, p_Component);
}

void BaseEnemyAIBehavior::handleStateRoute(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  Tessel::Core::Route* route = p_Data->m_Route;
  GameObject* actor = p_Data->getActorGameObject();
  if (route == nullptr || route->getWaypointsCount() == 0u || actor == nullptr)
  {
    changeState(p_Data, eEnemyState::Idle, p_Component);
    p_Data->currentRouteName = Name32::Blank;
    return;
  }
  if (p_Data->m_RouteWaypointIndex >= route->getWaypointsCount())
    p_Data->m_RouteWaypointIndex = 0u;
  p_Data->currentRouteName = route->getName();
  const glm::vec3 offset = route->getWaypoint(p_Data->m_RouteWaypointIndex) - actor->getWorldPosition();
  if (offset.x * offset.x + offset.z * offset.z < 2500.0f)
    advanceRouteWaypoint(p_Component, p_Data);
}

bool BaseEnemyAIBehavior::returnToNavmeshIfNeeded(Data* p_Data, AIComponent* p_Component)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  Tessel::Core::PathFinder* finder = Tessel::Core::PathFinder::getInstance();
  if (controller == nullptr || actor == nullptr || controller->getActorState() == EnemyActorState::kExecutingSkill ||
      finder->getNodeCount() == 0u)
    return false;
  const glm::vec3 position = actor->getWorldPosition();
  if (finder->isOnNavmesh(position))
  {
    p_Data->offNavmeshReported = false;
    return false;
  }
  // Reported once per stay off the mesh: an actor that cannot get back would otherwise fill
  // the log every frame.
  if (!p_Data->offNavmeshReported)
  {
    Tessel::Core::LogManager::getDefaultLog()->logMessage("plugin/src/VTBaseEnemyAIBehavior",
                                                          "Vantrel::BaseEnemyAIBehavior::returnToNavmeshIfNeeded",
                                                          __LINE__, 2, "We are out!!!!!");
    p_Data->offNavmeshReported = true;
  }
  glm::vec3 point = position;
  if (!finder->findNearestPointOnNavmesh(position, point) || point == position)
    return false;
  glm::vec3 direction = point - position;
  direction.y = 0.0f;
  const float length = glm::length(direction);
  if (length < 1.0f && length > 0.0f)
    actor->setWorldPosition(position + direction / length);
  p_Data->validNavmeshPoint = point;
  p_Data->validNavmeshDirection =
      glm::length(point - position) > 0.0f ? glm::normalize(point - position) : glm::vec3(0.0f);
  controller->addActorFlags(0x40000u);
  changeState(p_Data, eEnemyState::ReturnToValidNavmesh, p_Component);
  return true;
}

void BaseEnemyAIBehavior::handleStateReturnToValidNavmesh(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  if (controller == nullptr || actor == nullptr)
    return;
  const uint32_t state = controller->getActorState();
  if (state == 5u || state == 6u || state == 7u)
  {
    changeState(p_Data, eEnemyState::Attack, p_Component);
    return;
  }
  const float step = p_Seconds * controller->getCurrentMoveSpeed();
  glm::vec3 toPoint = p_Data->validNavmeshPoint - actor->getWorldPosition();
  toPoint.y = 0.0f;
  const bool arrived = step * step > glm::dot(toPoint, toPoint);
  if (!arrived && glm::dot(toPoint, p_Data->validNavmeshDirection) >= 0.0f)
  {
    controller->_setDesiredMoveDirectionWorldSpace(glm::normalize(toPoint));
    controller->setDesiredSpeed(RoamingSpeed);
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
  if (line == nullptr || p_Data->getState() == eEnemyState::WaitingForLine)
    return;
  p_Data->lineObject = line;
  if (ActorControllerComponent* controller = p_Data->getActorController())
  {
    GameObject* follow = controller->getFollowTarget();
    p_Data->savedFollowTargetName = follow != nullptr ? follow->getName() : Name32::Blank;
    controller->setFollowTarget(nullptr);
    controller->setActorState(EnemyActorState::kStanding, Name32::Blank, Name32::Blank);
  }
  p_Data->setState(eEnemyState::WaitingForLine);
  p_Data->lineTriggerTimer = 0.0f;
}

void BaseEnemyAIBehavior::handleStateWaitingForLine(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  // The stand-in has no line triggers; the ride starts when data sets UsingLine.
}

void BaseEnemyAIBehavior::handleStateUsingLine(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  if (controller != nullptr && controller->getActorState() == EnemyActorState::kLineRideFinished)
    leaveLine(p_Data, p_Component);
}

void BaseEnemyAIBehavior::leaveLine(Data* p_Data, AIComponent* p_Component)
{
  if (p_Data->getState() == eEnemyState::UsingLine)
    changeState(p_Data, eEnemyState::Idle, p_Component);
}
} // namespace Vantrel
