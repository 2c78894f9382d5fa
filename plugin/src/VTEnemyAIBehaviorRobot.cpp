/*
 * Moves an enemy that steers itself instead of leaving that to the engine's follow logic. In
 * update, updateMovementGoal decides where to go and writes a desired velocity, a top speed and a
 * path into the per-actor data; in updateNavigation, applyMovement turns these into actual speed,
 * movement, facing, tilt and animation. The path is owned by the path finder and held as a raw
 * pointer, so it has to be handed back through dropPath, requestPath or the data's destructor.
 * State handlers take the robot home or back onto the navigation mesh, and the latter writes the
 * desired velocity itself. The behaviour object is shared between actors and keeps settings, not
 * movement state.
 */
#include "VTEnemyAIBehaviorRobot.h"

#include "TesselCoreAnimationPlaybackInfo.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreDebugGeometry.h"
#include "TesselCoreLevel.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselMath2.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::CharacterControllerComponent;
using Tessel::Core::GameObject;
using Tessel::Core::PathFinder;
using Tessel::Core::PathFinderPath;
using Tessel::Foundation::Name32;

const Name32 EnemyAIBehaviorRobot::kArrivedHomeEvent(0xC8AA077Eu);
const Name32 EnemyAIBehaviorRobot::kStandAnimation(0x46F5C7B4u);
const Name32 EnemyAIBehaviorRobot::kMoveAnimation(0x0685B7B1u);

namespace
{
// The actor states in which the robot neither plans nor moves (dead) and stands (staggered),
// and the one in which a skill runs.
constexpr uint32_t kDeadActorState = 27u;
constexpr uint32_t kStaggeredActorState = 25u;
constexpr uint32_t kSkillActorState = 9u;
constexpr uint32_t kOffNavmeshActorFlag = 0x40000u;
// The engine's search sizes of the reachable-point query.
constexpr int32_t kSearchRange = 450;
constexpr int32_t kSearchSize = 55;
// Seconds between two updates of an existing path's target, so that a moving target doesn't cause
// a new search on each update.
constexpr float kRepathInterval = 0.25f;
constexpr float kOffNavmeshMinSpeed = 50.0f;

// Each robot data object takes the next creation index.
uint32_t g_RobotDataCreations = 0u;

// Has to hold before a description is cast with static_cast to EnemyAIBehaviorDescRobot, which
// does no check of its own.
bool isRobotDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const Tessel::Core::AIBehaviorDesc*>(&p_Desc);
  return desc != nullptr && dynamic_cast<const EnemyAIBehaviorDescRobot*>(&p_Desc) != nullptr;
}

bool isRobotDataDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  return dynamic_cast<const EnemyAIBehaviorDataRobotDesc*>(&p_Desc) != nullptr;
}

// Takes its argument by value, so the caller's vector keeps its height. Distances measured this
// way ignore steps and slopes: (3, 50, 4) has a length of 5.
glm::vec3 horizontal(glm::vec3 p_Vector)
{
  p_Vector.y = 0.0f;
  return p_Vector;
}

// Gives null when there is no main level, for instance during shutdown, so callers test the result
// before use.
PathFinder* mainPathFinder()
{
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  return level != nullptr ? level->getPathFinder() : nullptr;
}

// The playback settings of the robot's own animations: the engine defaults with one 32-bit
// setting cleared (the play count: as the animation's cycle type says) and one switch on
// (the hold mode, so a stand pose stays).
Tessel::Core::AnimationPlaybackInfo robotPlayback(uint32_t p_ExtraFlags)
{
  // Works on a copy, which leaves the engine's shared default settings unchanged.
  Tessel::Core::AnimationPlaybackInfo info = Tessel::Core::AnimationPlaybackInfo::DEFAULT;
  info.playCount = 0u;
  info.mode = Tessel::Core::SkeletalAnimationInstance::PlaybackInfo::kHoldLastFrame;
  info.addAnimationFlags(p_ExtraFlags);
  return info;
}
} // namespace

void EnemyAIBehaviorDescRobot::setOwnDefaults()
{
  m_Acceleration = 250.0f;
  m_RobotSettingA = 0.2f;
  m_RobotSettingB = 1.0f;
  m_RobotSettingC = 0.4f;
  m_RobotSettingD = 2.0f;
  m_MaxHeightDifference = 50.0f;
}

// The base resets first, then the robot's values are written over it. A new setting needs a line
// in setOwnDefaults, serialize, copyOwnFields and saveToDescription, or it is lost on one of those
// routes.
void EnemyAIBehaviorDescRobot::setToDefault()
{
  EnemyFamilyDesc::setToDefault();
  setOwnDefaults();
}

// Values are streamed in exactly this order after the base part; changing it breaks data already
// stored.
void EnemyAIBehaviorDescRobot::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseEnemyAIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_Acceleration);
  p_Serializer.serialize(m_RobotSettingA);
  p_Serializer.serialize(m_RobotSettingB);
  p_Serializer.serialize(m_RobotSettingC);
  p_Serializer.serialize(m_RobotSettingD);
  p_Serializer.serialize(m_MaxHeightDifference);
}

void EnemyAIBehaviorDataRobotDesc::setOwnDefaults()
{
  m_RobotDataSetting = 2.5f;
  // With a tilt amount of 0 applyMovement skips leaning altogether, so a robot stays upright
  // unless its description says otherwise.
  m_TiltAmount = 0.0f;
  m_TiltBlendRate = 0.0f;
}

void EnemyAIBehaviorDataRobotDesc::setToDefault()
{
  EnemyFamilyDesc::setToDefault();
  setOwnDefaults();
}

void EnemyAIBehaviorDataRobotDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseEnemyAIBehaviorDataDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_RobotDataSetting);
  p_Serializer.serialize(m_TiltAmount);
  p_Serializer.serialize(m_TiltBlendRate);
}

// Gives each data object a slot from 0 to 39, starting again at 0 with the 41st.
// updateMovementGoal turns the slot into a small speed difference, so robots created one after
// another don't move in lockstep.
EnemyAIBehaviorDataRobot::EnemyAIBehaviorDataRobot() : m_SpeedSlot(g_RobotDataCreations++ % 40u) {}

// Restarts the slot sequence, so the next objects get the same slots again in order of creation.
// Objects that already exist keep theirs.
void EnemyAIBehaviorDataRobot::resetCreationIndex()
{
  g_RobotDataCreations = 0u;
}

EnemyAIBehaviorDataRobot::~EnemyAIBehaviorDataRobot()
{
  // A path still held goes back to the path finder with the data.
  if (m_Path != nullptr)
  {
    // Without a path finder there is nobody to take the path back, so the pointer is just cleared.
    if (PathFinder* finder = mainPathFinder())
      finder->releasePath(m_Path);
    m_Path = nullptr;
  }
  m_MovementController.reset();
  m_MoveAnimation.reset();
  m_LookTarget.reset();
}

// Another description type is refused before anything is touched. After that the method reports
// success whatever the base returns.
bool EnemyAIBehaviorDataRobot::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  if (!isRobotDataDescription(p_Desc))
    return false;
  BaseEnemyAIBehaviorData::initFromDescription(p_Desc);
  const auto& desc = static_cast<const EnemyAIBehaviorDataRobotDesc&>(p_Desc);
  m_RobotDataSetting = desc.m_RobotDataSetting;
  m_TiltAmount = desc.m_TiltAmount;
  m_TiltBlendRate = desc.m_TiltBlendRate;
  return true;
}

bool EnemyAIBehaviorDataRobot::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  if (!isRobotDataDescription(p_Desc))
    return false;
  BaseEnemyAIBehaviorData::saveToDescription(p_Desc);
  auto& desc = static_cast<EnemyAIBehaviorDataRobotDesc&>(p_Desc);
  desc.m_RobotDataSetting = m_RobotDataSetting;
  desc.m_TiltAmount = m_TiltAmount;
  desc.m_TiltBlendRate = m_TiltBlendRate;
  return true;
}

void EnemyAIBehaviorDataRobot::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseEnemyAIBehaviorData::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataRobot;
  static Tessel::Core::GenericProperty<D, float> s_Setting(Name32(0xF1424B32u), &D::setRobotDataSetting,
                                                           &D::getRobotDataSetting);
  static Tessel::Core::GenericProperty<D, float> s_Tilt(Name32(0xB587C312u), &D::setTiltAmount, &D::getTiltAmount);
  static Tessel::Core::GenericProperty<D, float> s_TiltRate(Name32(0x35CA65F9u), &D::setTiltBlendRate,
                                                            &D::getTiltBlendRate);
  // The two speeds are read-only because the movement code overwrites them while the robot runs.
  static Tessel::Core::GenericReadOnlyProperty<D, float> s_Current(Name32(0xDDA3F264u), &D::getCurrentSpeed);
  static Tessel::Core::GenericReadOnlyProperty<D, float> s_Max(Name32(0x243F5183u), &D::getMaxSpeed);
  for (Tessel::Core::Property* property :
       std::initializer_list<Tessel::Core::Property*>{&s_Setting, &s_Tilt, &s_TiltRate, &s_Current, &s_Max})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

EnemyAIBehaviorRobot::EnemyAIBehaviorRobot(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc)
{
  // A missing description or one of another type leaves the member defaults in place.
  if (p_Desc != nullptr && isRobotDescription(*p_Desc))
    copyOwnFields(static_cast<const EnemyAIBehaviorDescRobot&>(*p_Desc));
}

// Shared by the constructor and initFromDescription, so both ways of loading take over the same
// fields.
void EnemyAIBehaviorRobot::copyOwnFields(const EnemyAIBehaviorDescRobot& p_Desc)
{
  m_Acceleration = p_Desc.m_Acceleration;
  m_RobotSettingA = p_Desc.m_RobotSettingA;
  m_RobotSettingB = p_Desc.m_RobotSettingB;
  m_RobotSettingC = p_Desc.m_RobotSettingC;
  m_RobotSettingD = p_Desc.m_RobotSettingD;
  m_MaxHeightDifference = p_Desc.m_MaxHeightDifference;
}

bool EnemyAIBehaviorRobot::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  if (!isRobotDescription(p_Desc))
    return false;
  BaseEnemyAIBehavior::initFromDescription(p_Desc);
  copyOwnFields(static_cast<const EnemyAIBehaviorDescRobot&>(p_Desc));
  return true;
}

// Counterpart of initFromDescription with the same type check: a foreign description is left
// unchanged and false is returned.
bool EnemyAIBehaviorRobot::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  if (!isRobotDescription(p_Desc))
    return false;
  BaseEnemyAIBehavior::saveToDescription(p_Desc);
  auto& desc = static_cast<EnemyAIBehaviorDescRobot&>(p_Desc);
  desc.m_Acceleration = m_Acceleration;
  desc.m_RobotSettingA = m_RobotSettingA;
  desc.m_RobotSettingB = m_RobotSettingB;
  desc.m_RobotSettingC = m_RobotSettingC;
  desc.m_RobotSettingD = m_RobotSettingD;
  desc.m_MaxHeightDifference = m_MaxHeightDifference;
  return true;
}

void EnemyAIBehaviorRobot::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseEnemyAIBehavior::addPropertiesToList(p_List);
  using C = EnemyAIBehaviorRobot;
  static Tessel::Core::GenericProperty<C, float> s_Acceleration(Name32(0x52EED3EFu), &C::setAcceleration,
                                                                &C::getAcceleration);
  static Tessel::Core::GenericProperty<C, float> s_A(Name32(0x0C81282Du), &C::setRobotSettingA, &C::getRobotSettingA);
  static Tessel::Core::GenericProperty<C, float> s_B(Name32(0x62DE5869u), &C::setRobotSettingB, &C::getRobotSettingB);
  static Tessel::Core::GenericProperty<C, float> s_C(Name32(0x17B9B85Cu), &C::setRobotSettingC, &C::getRobotSettingC);
  static Tessel::Core::GenericProperty<C, float> s_D(Name32(0x5913CC7Au), &C::setRobotSettingD, &C::getRobotSettingD);
  static Tessel::Core::GenericProperty<C, float> s_Height(Name32(0xB652713Eu), &C::setMaxHeightDifference,
                                                          &C::getMaxHeightDifference);
  for (Tessel::Core::Property* property :
       std::initializer_list<Tessel::Core::Property*>{&s_Acceleration, &s_A, &s_B, &s_C, &s_D, &s_Height})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

bool EnemyAIBehaviorRobot::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (p_Component != nullptr && p_Component->getAIActive())
    onActivate(p_Component, p_Data);
  if (auto* data = familyData(p_Data))
  {
    // Clears what an earlier run may have left, so a restarted actor doesn't move on with an old
    // velocity, look target or strafe choice.
    data->m_DesiredVelocity = glm::vec3(0.0f);
    data->m_CurrentSpeed = 0.0f;
    data->m_MaxSpeed = 0.0f;
    data->m_LookTarget.reset();
    data->m_StrafeChosen = false;
    // Built once per data object and kept when init runs again. The speed reference is set at
    // creation, so it holds the follow speed factor of that moment.
    if (!data->m_MovementController)
    {
      GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr;
      data->m_MovementController =
          std::make_unique<Tessel::Core::MovementInstanceController>(nullptr, actor, nullptr);
      data->m_MovementController->m_EngineSwitch = 1u;
      data->m_MovementController->_setOverrideSpeedReference(m_FollowSpeedFactor);
    }
  }
  // The robot moves itself: every actor's start says so again on the shared behaviour.
  BehaviorFlags = (BehaviorFlags & ~SkillBasedFlags::kFollowTarget) | SkillBasedFlags::kMovementCustomHandled;
  // The base initialises after the flags are set, so it already sees a robot with custom movement
  // and no follow target handling.
  return BaseEnemyAIBehavior::init(p_Component, p_Data);
}

bool EnemyAIBehaviorRobot::deinit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget)
{
  // The path is handed back before the base shuts down, while the actor's data is still in use.
  if (auto* data = familyData(p_Data))
    dropPath(data);
  BaseEnemyAIBehavior::deinit(p_Component, p_Data, p_KeepTarget);
  return true;
}

// Carries out the movement that updateMovementGoal asked for. A relaxed or dead robot gets the
// base work but isn't moved.
void EnemyAIBehaviorRobot::updateNavigation(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                            float p_Seconds)
{
  BaseEnemyAIBehavior::updateNavigation(p_Component, p_Data, p_Seconds);
  auto* data = familyData(p_Data);
  if (data == nullptr || data->getState() == eEnemyState::Relaxed)
    return;
  ActorControllerComponent* controller = data->getActorController();
  if (controller != nullptr && controller->getActorState() == kDeadActorState)
    return;
  if (Tessel::Core::NodeComponent* target = data->targetNode.getLive())
  {
    // The look target follows the live target but isn't cleared when that is lost, so the robot
    // keeps heading for the last node as long as it exists.
    if (data->m_LookTarget.getLive() != target)
      data->m_LookTarget = data->targetNode;
    // Ends the strafe choice once the wait for the strike is over; the next wait then picks a new
    // direction.
    if (data->m_StrafeChosen && !data->m_WaitingForStrike)
      data->m_StrafeChosen = false;
  }
  // A running skill plays its own animation, so the movement controller must let go of the move
  // animation.
  if (controller != nullptr && controller->getActorState() == kSkillActorState && data->m_MovementController &&
      data->m_MovementController->getAnimationInstance() != nullptr)
    data->m_MovementController->_setAnimationInstance(nullptr);
  applyMovement(data, p_Seconds);
}

void EnemyAIBehaviorRobot::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  BaseEnemyAIBehavior::update(p_Component, p_Data, p_Seconds);
  auto* data = familyData(p_Data);
  if (data == nullptr)
    return;
  // In ReturnToValidNavmesh the state handler writes the desired velocity itself, and
  // updateMovementGoal would overwrite it.
  ActorControllerComponent* controller = data->getActorController();
  if ((controller != nullptr && controller->getActorState() == kDeadActorState) ||
      data->getState() == eEnemyState::ReturnToValidNavmesh)
    return;
  updateMovementGoal(data, p_Seconds);
}

// Does the robot's own clean-up before the base changes state: the strafe choice ends, going home
// stops the controller, and death hands the path back.
bool EnemyAIBehaviorRobot::changeState(Data* p_Data, eEnemyState p_State, AIComponent* p_Component)
{
  if (auto* data = familyData(p_Data))
  {
    data->m_StrafeChosen = false;
    if (p_State == eEnemyState::ReturnToBase)
    {
      if (ActorControllerComponent* controller = data->getActorController())
        controller->stop(true, true);
    }
    else if (p_State == eEnemyState::Dead)
    {
      dropPath(data);
    }
  }
  return BaseEnemyAIBehavior::changeState(p_Data, p_State, p_Component);
}

void EnemyAIBehaviorRobot::handleStateReturnToBase(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  auto* data = familyData(p_Data);
  GameObject* actor = p_Data->getActorGameObject();
  if (data == nullptr || actor == nullptr)
    return;
  if (data->m_Path == nullptr)
    requestPath(data, data->m_HomePosition);
  const glm::vec3 offset = horizontal(data->m_HomePosition - actor->getWorldPosition());
  const float squared = glm::dot(offset, offset);
  // Compares squares and so avoids a root: 10000 stands for 100 units, and 62500 below for 250.
  if (squared < 10000.0f)
  {
    // Without a look target updateMovementGoal holds position in the idle state. The arrival event
    // is fired before the state changes, so the data still says ReturnToBase at that moment.
    data->m_LookTarget.reset();
    actor->fireEvent(kArrivedHomeEvent, nullptr);
    changeState(data, eEnemyState::Idle, p_Component);
    return;
  }
  if (squared < 62500.0f)
  {
    if (ActorControllerComponent* controller = data->getActorController())
    {
      const float yaw = Tessel::Math2::getYaw(data->m_HomeOrientation, true).valueRadians();
      // This setter is given radians, unlike setDesiredPitch and setDesiredRoll, which take the
      // tilt amount as it stands.
      controller->_setDesiredYaw(yaw);
      controller->updateTurnDirection(true);
    }
    return;
  }
  // Still near home with the target close by: fight on.
  if (data->hasLiveTarget() && squared < 0.09f * m_MaxEngageDistance * m_MaxEngageDistance &&
      data->getDistanceToTarget() < 500.0f)
    changeState(data, eEnemyState::Attack, p_Component);
}

// Walks straight to validNavmeshPoint and treats three cases as arrival: being within 1 unit in x
// and z, having passed the point, or standing on the mesh already. Until then it writes a velocity
// for applyMovement; on arrival it places the agent and returns to the attack.
void EnemyAIBehaviorRobot::handleStateReturnToValidNavmesh(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  auto* data = familyData(p_Data);
  GameObject* actor = p_Data->getActorGameObject();
  if (data == nullptr || actor == nullptr)
    return;
  ActorControllerComponent* controller = data->getActorController();
  const glm::vec3 position = actor->getWorldPosition();
  // A reference, so a nearer position found below is also stored in the data.
  glm::vec3& point = data->validNavmeshPoint;
  bool arrived = std::fabs(point.x - position.x) < 1.0f && std::fabs(point.z - position.z) < 1.0f;
  glm::vec3 toPoint(0.0f);
  if (!arrived)
  {
    const glm::vec3 offset = point - position;
    const float length = glm::length(offset);
    toPoint = length > 0.0f ? offset / length : offset;
    // Detects overshooting. If the way back was along (1, 0, 0) and the robot is past the point,
    // the direction to it is (-1, 0, 0) and the product is -1. Without this a fast robot could
    // step back and forth over the point. A zero direction gives 0 and never counts as passed.
    if (glm::dot(toPoint, data->validNavmeshDirection) < 0.0f)
    {
      arrived = true;
    }
    else if (PathFinder* finder = mainPathFinder(); finder != nullptr && finder->isAgentOnNavmesh(actor))
    {
      const auto* character = actor->findComponent<CharacterControllerComponent>();
      const glm::vec3 nearest = finder->findNearestNavigablePosition(
          position, controller != nullptr ? controller->getAllowanceGroundType() : 0u,
          character != nullptr ? character->getCapsuleRadius() : 0.0f);
      // The agent being on the mesh isn't enough: the nearest navigable position must also match
      // the actor's own position almost exactly.
      if (Tessel::Math2::positionEquals(nearest, position, 1.1920929e-07f))
      {
        point = nearest;
        arrived = true;
      }
    }
  }
  if (!arrived)
  {
    const float speed = controller != nullptr ? controller->getFollowSpeed() : 0.0f;
    data->m_MaxSpeed = speed;
    // The velocity has exactly the length of the top speed, so applyMovement accelerates up to it
    // and doesn't slow down near the point.
    data->m_DesiredVelocity = toPoint * speed;
    return;
  }
  // The agent is put on the mesh before the off-mesh flag is removed, so path finding resumes from
  // a valid place.
  if (PathFinder* finder = mainPathFinder())
    finder->placeAgent(actor, point, -1.0f);
  if (controller != nullptr)
  {
    controller->removeActorFlags(kOffNavmeshActorFlag);
    if (controller->getActorState() != kSkillActorState && controller->getFollowTarget() != nullptr)
      controller->setFollowTargetName(controller->getFollowTarget()->getName());
  }
  // A zeroed direction can't make the overshoot test succeed if this state is entered again.
  data->validNavmeshDirection = glm::vec3(0.0f);
  // Unlike the plain enemy, which goes back to where it came from, the robot fights on.
  changeState(data, eEnemyState::Attack, p_Component);
}

// Checks the line of sight with both ends raised by the height the character can step over, so low
// obstacles don't count as blocking. A step offset of 0.3 raises them by 30 units. Without a
// controller or character it answers true, so callers don't take the view as blocked.
bool EnemyAIBehaviorRobot::seesFromStepHeight(const EnemyAIBehaviorDataRobot& p_Data, const glm::vec3& p_Point)
{
  GameObject* actor = p_Data.getActorGameObject();
  const auto* character = actor != nullptr ? actor->findComponent<CharacterControllerComponent>() : nullptr;
  if (p_Data.getActorController() == nullptr || character == nullptr)
    return true;
  const glm::vec3 eye(0.0f, character->getStepOffset() * 100.0f, 0.0f);
  return actor->canSee(p_Point + eye, eye);
}

// Adds two refusals ahead of the usual checks when there is a live target: no clear line to it, or
// too great a height difference. With the default limit of 50, a target 60 units higher is refused
// and one 40 units higher goes on to the base, which still decides.
bool EnemyAIBehaviorRobot::isSkillEntryUsable(SkillBasedAIBehaviorData* p_Data, Tessel::Core::Skill* p_Skill)
{
  auto* data = dynamic_cast<EnemyAIBehaviorDataRobot*>(p_Data);
  if (data != nullptr && data->getActorController() != nullptr && data->hasLiveTarget())
  {
    GameObject* actor = data->getActorGameObject();
    GameObject* target = data->getTargetGameObject();
    if (actor != nullptr && target != nullptr)
    {
      if (!seesFromStepHeight(*data, target->getWorldPosition()))
        return false;
      if (std::fabs(target->getWorldPosition().y - actor->getWorldPosition().y) > m_MaxHeightDifference)
        return false;
    }
  }
  return SkillBasedAIBehavior::isSkillEntryUsable(p_Data, p_Skill);
}

float EnemyAIBehaviorRobot::getFollowSpeed(AIComponent* p_Component, Data* p_Data)
{
  // The robot's own follow speed: no AI group answers for it.
  return p_Data != nullptr ? p_Data->getMoveSpeedModifier() * m_FollowSpeedFactor : m_FollowSpeedFactor;
}

// Reports the speed that applyMovement has reached, which may be below the wanted speed while the
// robot accelerates.
float EnemyAIBehaviorRobot::getCurrentMoveSpeed(SkillBasedAIBehaviorData* p_Data)
{
  const auto* data = dynamic_cast<const EnemyAIBehaviorDataRobot*>(p_Data);
  return data != nullptr ? data->m_CurrentSpeed : 0.0f;
}

// The zero velocity makes applyMovement leave early. Path and animation are untouched, so callers
// deal with those themselves.
void EnemyAIBehaviorRobot::standStill(EnemyAIBehaviorDataRobot& p_Data)
{
  p_Data.m_DesiredVelocity = glm::vec3(0.0f);
  p_Data.m_CurrentSpeed = 0.0f;
  p_Data.m_MaxSpeed = 0.0f;
}

// Decides in order of priority: stand during a skill, hit or stagger; strafe while waiting for a
// strike near the target; otherwise head for home or the look target, or hold. Each of the first
// two returns early, so no path is requested for them.
void EnemyAIBehaviorRobot::updateMovementGoal(EnemyAIBehaviorDataRobot* p_Data, float p_Seconds)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  if (controller == nullptr || actor == nullptr || controller->getCurrentSkillInstance() != nullptr ||
      controller->isBeingHit() || controller->getActorState() == kStaggeredActorState)
  {
    standStill(*p_Data);
    p_Data->m_MoveAnimation.reset();
    if (p_Data->m_MovementController)
      p_Data->m_MovementController->_setAnimationInstance(nullptr);
    // The name is recorded without playing the stand animation, which leaves the skill or hit
    // animation alone. A later move then sees a different name and starts the move animation.
    p_Data->m_MoveAnimationName = kStandAnimation;
    dropPath(p_Data);
    return;
  }
  GameObject* target = p_Data->getTargetGameObject();
  if (p_Data->m_MovementController)
  {
    // Turns the world velocity into the actor's own axes. A robot facing world x and moving along
    // it gets (0, 0, v), because its forward axis is local z; the controller receives the negated
    // vector.
    const glm::vec3 local = glm::inverse(actor->getWorldOrientation()) * p_Data->m_DesiredVelocity;
    p_Data->m_MovementController->_setLastMovement(-local);
    p_Data->m_MovementController->_setOverrideCurrentSpeed(p_Data->m_CurrentSpeed);
    p_Data->m_MovementController->setTrackedObject(target);
  }
  const glm::vec3 position = actor->getWorldPosition();
  // The strike-interval distance and speed as set, whether or not the behaviour tracks its
  // target between strikes: the robot strafes whenever the enemy base waits for a strike.
  const float strafeDistance = TrackingDistance;
  const float strafeSpeed = TrackingSpeed;

  // Strafing around the target while the next strike is not due.
  if (p_Data->m_WaitingForStrike && target != nullptr)
  {
    const glm::vec3 offset = horizontal(target->getWorldPosition() - position);
    const float squared = glm::dot(offset, offset);
    if (squared <= strafeDistance * strafeDistance)
    {
      const glm::vec3 forward = actor->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
      const glm::vec3 side = actor->getWorldOrientation() * glm::vec3(1.0f, 0.0f, 0.0f);
      // The stored direction works as a code, not as a world vector. A value in x means circling
      // to one side, a positive z means backing away, and anything else means closing in.
      const glm::vec3& strafe = p_Data->moveDirection;
      glm::vec3 direction(0.0f);
      if (strafe.x > 1e-6f || strafe.x < -1e-6f)
      {
        direction = strafe.x > 1e-6f ? -side : side;
        // Pure sideways steps would change the distance to the target over time, which this call
        // is there to handle.
        keepDistanceWhileCircling(p_Data, strafeSpeed, p_Seconds, direction);
      }
      else if (strafe.z > 1e-6f)
      {
        direction = -forward;
      }
      else
      {
        direction = forward;
        // 0.5625 is 0.75 squared. With a strafe distance of 1000, a robot without a chosen
        // direction that comes within 750 units stops closing in and picks a new one, which takes
        // effect on the next update.
        if (strafe.z >= -1e-6f && squared < 0.5625f * strafeDistance * strafeDistance)
        {
          // The mark has to be cleared first, since chooseStrafeDirection returns at once while it
          // is set.
          p_Data->m_StrafeChosen = false;
          chooseStrafeDirection(actor->findComponent<AIComponent>(), p_Data);
        }
      }
      const float remaining = p_Data->m_TimeToNextStrike;
      // Fades the speed over the last 0.33 seconds before the strike. With 0.165 seconds left the
      // factor is 0.5; at 0.33 it is 1, so there is no jump.
      const float speed = remaining >= 0.33f ? strafeSpeed : remaining * 3.030303f * strafeSpeed;
      p_Data->m_DesiredVelocity = direction * speed;
      p_Data->m_MaxSpeed = strafeSpeed;
      return;
    }
  }

  // The goal: home, the look target, or standing where the robot is.
  bool hold = false;
  glm::vec3 goal = position;
  if (p_Data->getState() == eEnemyState::ReturnToBase)
  {
    goal = p_Data->m_HomePosition;
  }
  else if (Tessel::Core::NodeComponent* look = p_Data->m_LookTarget.getLive(); look == nullptr || look->getGameObject() == nullptr)
  {
    hold = true;
  }
  else
  {
    const glm::vec3 lookPosition = look->getGameObject()->getWorldPosition();
    const glm::vec3 offset = lookPosition - position;
    // A hidden target is approached even inside the follow distance, because standing there would
    // leave the robot behind an obstacle. Holding needs both a clear view and a short enough
    // distance.
    if (!seesFromStepHeight(*p_Data, lookPosition))
      goal = lookPosition;
    else if (glm::dot(offset, offset) <= controller->getFollowDistance() * controller->getFollowDistance())
      hold = true;
    else
      goal = lookPosition;
  }

  if (hold)
  {
    standStill(*p_Data);
    // During an attack the current animation is left as it is, and only the movement stops.
    if (p_Data->getState() != eEnemyState::Attack)
    {
      p_Data->m_MoveAnimation.reset();
      if (p_Data->m_MovementController)
        p_Data->m_MovementController->_setAnimationInstance(nullptr);
      // The name check keeps the stand pose from starting afresh on each update.
      if (p_Data->m_MoveAnimationName != kStandAnimation)
      {
        controller->playAnimation(kStandAnimation, robotPlayback(0u), Name32::Blank);
        p_Data->m_MoveAnimationName = kStandAnimation;
      }
    }
    // Dropping the path means that the next goal gets a new one instead of the remains of this
    // one.
    dropPath(p_Data);
    return;
  }

  PathFinder* finder = mainPathFinder();
  // Starts as the goal itself, which is what remains when there is no path finder.
  glm::vec3 point = goal;
  if (finder != nullptr)
    finder->findNearestReachablePoint(actor, goal, point, kSearchRange, kSearchSize, kSearchSize);
  if (p_Data->m_Path != nullptr && finder != nullptr)
  {
    PathFinderPath* path = p_Data->m_Path;
    // Refreshed on each update because the path may outlive a change of the ground the actor may
    // walk on.
    path->setAllowanceGroundType(controller->getAllowanceGroundType());
    const glm::vec3 waypoint = path->getCurrentWaypoint();
    if (actor->findComponent<CharacterControllerComponent>() != nullptr &&
        (!seesFromStepHeight(*p_Data, waypoint) || !path->isValid()) && !finder->isPointOnNavmesh(actor, position))
    {
      // Off the mesh: head for the nearest reachable point, and step onto it when it is near.
      glm::vec3 nearest = position;
      finder->findNearestReachablePoint(actor, position, nearest, kSearchRange, kSearchSize, kSearchSize);
      point = nearest;
      // A signal for the next applyMovement, which then moves the character directly with a
      // minimum speed and clears the mark.
      p_Data->m_OffNavmesh = true;
      const glm::vec3 step = nearest - position;
      // 100 is 10 squared, so the direct step happens within 10 units. The old path started off
      // the mesh and is dropped first; the check below requests a new one in the same update.
      if (glm::dot(step, step) < 100.0f)
      {
        dropPath(p_Data);
        controller->_moveActor(step, 0);
      }
    }
  }
  // An invalid path is replaced when its status is not 0. With status 0 it is kept, valid or not.
  if (p_Data->m_Path == nullptr || (p_Data->m_Path->getStatus() != 0u && !p_Data->m_Path->isValid()))
    requestPath(p_Data, point);
  if (p_Data->m_Path == nullptr)
    return;
  p_Data->m_RepathTime += p_Seconds;
  // With updates of 0.1 seconds the time reaches 0.3 on the third one, and the path is then given
  // its new target.
  if (p_Data->m_RepathTime >= kRepathInterval)
  {
    p_Data->m_Path->_setTargetPosition(point, false);
    p_Data->m_RepathTime = 0.0f;
  }
  // The length of this vector is the distance to the goal, not a speed. applyMovement takes the
  // smaller of it and the top speed, so a robot 80 units away with a top speed of 200 slows to 80.
  p_Data->m_DesiredVelocity = point - actor->getWorldPosition();
  // Slot 0 gives 0.80 of the follow speed, slot 20 gives 1.00 and slot 39 gives 1.19.
  p_Data->m_MaxSpeed = m_FollowSpeedFactor * (1.0f + (static_cast<float>(p_Data->getSpeedSlot()) - 20.0f) * 0.01f);
}

// Turns the desired velocity into motion. The order matters: speed is settled first, then the path
// or the character moves, then facing is worked out from the new position, and tilt and animation
// come last because a blocked robot skips them.
void EnemyAIBehaviorRobot::applyMovement(EnemyAIBehaviorDataRobot* p_Data, float p_Seconds)
{
  GameObject* actor = p_Data->getActorGameObject();
  ActorControllerComponent* controller = p_Data->getActorController();
  if (actor == nullptr)
    return;
  auto* skeleton = actor->findComponent<Tessel::Core::SkeletalAnimationComponent>();
  // No movement while a transition animation is set, so the two don't work against each other.
  if (skeleton != nullptr && skeleton->getAnimationSystem().getTransitionAnimationName().valid())
    return;
  const glm::vec3 velocity = p_Data->m_DesiredVelocity;
  if (glm::dot(velocity, velocity) < 1e-12f)
  {
    // Forgetting the direction makes the next start count as a 90 degree turn, since the product
    // with a zero vector is 0. The robot is also set upright again.
    p_Data->m_LastMoveDirection = glm::vec3(0.0f);
    if (controller != nullptr)
    {
      controller->setDesiredPitch(0.0f);
      controller->setDesiredRoll(0.0f);
    }
    return;
  }
  const float length = glm::length(velocity);
  const glm::vec3 direction = length > 1e-8f ? velocity / length : velocity;

  // A turn of 45 degrees or more costs speed; a reversal stops the robot.
  const float turn = glm::dot(direction, p_Data->m_LastMoveDirection);
  // 0.7071 is the cosine of 45 degrees, where the factor reaches 1. A turn of 90 degrees gives
  // 0.5, and from 135 degrees on the factor is 0.
  if (turn < 0.7071f)
    p_Data->m_CurrentSpeed *= std::clamp(turn * 0.70711356f + 0.5f, 0.0f, 1.0f);
  // Speeding up is gradual, slowing down is immediate. With an acceleration of 250 and a step of
  // 0.1 seconds, 100 becomes 125; if the wanted speed is 60, it becomes 60 at once.
  const float wanted = std::min(length, p_Data->m_MaxSpeed);
  if (wanted > p_Data->m_CurrentSpeed)
    p_Data->m_CurrentSpeed = std::min(p_Data->m_CurrentSpeed + p_Seconds * m_Acceleration, p_Data->m_MaxSpeed);
  else if (wanted < p_Data->m_CurrentSpeed)
    p_Data->m_CurrentSpeed = wanted;

  const eEnemyState state = p_Data->getState();
  const glm::vec3 position = actor->getWorldPosition();
  bool blocked = false;
  if (PathFinderPath* path = p_Data->m_Path)
  {
    const glm::vec3 waypoint = path->getCurrentWaypoint();
    // A path stops the robot if it is invalid, or if the next waypoint lies too far above or
    // below. The way back to the mesh is exempt from the first test, as it runs off the mesh, and
    // the way home from the second.
    if ((!path->isValid() && state != eEnemyState::ReturnToValidNavmesh) ||
        (std::fabs(waypoint.y - position.y) > m_MaxHeightDifference && state != eEnemyState::ReturnToBase))
      blocked = true;
    else if (path->isValid())
      path->advance(p_Data->m_CurrentSpeed, p_Seconds, 0u, 0.0f);
    else if (controller != nullptr)
      controller->setMoveDirection(p_Data->validNavmeshDirection, p_Data->m_CurrentSpeed, 2);
  }
  auto* character = actor->findComponent<CharacterControllerComponent>();
  // Moves the character directly when no path can carry it, as when strafing or off the mesh.
  if ((p_Data->m_Path == nullptr || p_Data->m_OffNavmesh) && character != nullptr)
  {
    // The wanted speed shrinks with the distance to the mesh, so a lower limit keeps the robot
    // from creeping back.
    if (p_Data->m_OffNavmesh && p_Data->m_CurrentSpeed < kOffNavmeshMinSpeed)
      p_Data->m_CurrentSpeed = kOffNavmeshMinSpeed;
    character->move(direction * p_Data->m_CurrentSpeed * p_Seconds, 2);
    // A direct move bypasses the path finder, so its agent is put at the actor's new position;
    // otherwise later paths would start from the old one.
    if (character->hasPathFindingAgent())
    {
      if (PathFinder* finder = mainPathFinder())
        finder->placeAgent(actor, actor->getWorldPosition(), -1.0f);
    }
  }
  // Valid for one pass; updateMovementGoal sets it again if the robot is still off the mesh.
  p_Data->m_OffNavmesh = false;

  Tessel::Core::NodeComponent* look = p_Data->m_LookTarget.getLive();
  // In these cases the robot may move sideways or backwards, so it is turned to the look target
  // explicitly. This also happens when the path is blocked.
  if (controller != nullptr && look != nullptr && look->getGameObject() != nullptr &&
      (p_Data->m_WaitingForStrike || state == eEnemyState::ReturnToBase || state == eEnemyState::ReturnToValidNavmesh))
  {
    const float yaw = Tessel::Math2::headingTo(actor->getWorldPosition(), look->getGameObject()->getWorldPosition())
                          .valueRadians();
    controller->_setDesiredYaw(yaw);
    controller->updateTurnDirection(true);
  }
  if (blocked)
    return;

  // Leans the robot in proportion to its speed. With a tilt amount of 10, moving straight ahead at
  // half speed asks for a pitch of 5 and no roll; full speed along the side axis asks for a roll
  // of -10.
  if (controller != nullptr && (controller->getActorFlags() & kTiltActorFlag) != 0u && p_Data->m_TiltAmount > 1e-6f)
  {
    // A top speed of about 0 gives no lean instead of a division by zero.
    const float ratio = p_Data->m_MaxSpeed > 1e-6f ? p_Data->m_CurrentSpeed / p_Data->m_MaxSpeed : 0.0f;
    const glm::vec3 forward = actor->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 side = actor->getWorldOrientation() * glm::vec3(1.0f, 0.0f, 0.0f);
    const float pitch = glm::dot(direction, forward) * ratio * p_Data->m_TiltAmount;
    const float roll = -glm::dot(direction, side) * ratio * p_Data->m_TiltAmount;
    // The share of the new angle in this step: 0.1 seconds at a rate of 2 gives 0.2, so 80 percent
    // of the old angle remains. A rate of 0 leaves the angle unchanged.
    const float blend = p_Seconds * p_Data->m_TiltBlendRate;
    controller->setDesiredPitch((1.0f - blend) * controller->getDesiredPitch() + blend * pitch);
    controller->setDesiredRoll((1.0f - blend) * controller->getDesiredRoll() + blend * roll);
  }

  const Tessel::Core::SkeletalAnimationInstance* moving = p_Data->m_MoveAnimation.getLive();
  // Starts the move animation if it isn't running, has ended, or another name was recorded since.
  // Playing it on each update would hold it at its beginning.
  if (controller != nullptr && !(moving != nullptr && !moving->hasEnded() && p_Data->m_MoveAnimationName == kMoveAnimation))
  {
    const Name32 hint = skeleton != nullptr ? skeleton->getAnimationSelectorActionHint() : Name32::Blank;
    Tessel::Core::SkeletalAnimationInstance* instance =
        controller->playAnimation(kMoveAnimation, robotPlayback(kMoveAnimationFlag), hint);
    // A weak hold: the skeleton decides how long the instance lives.
    p_Data->m_MoveAnimation = skeleton != nullptr ? skeleton->getAnimationInstanceHandle(instance)
                                                  : Tessel::Core::WeakPtr<Tessel::Core::SkeletalAnimationInstance>();
    p_Data->m_MoveAnimationName = kMoveAnimation;
    // The instance may be null, and just one of kind 1 is handed to the movement controller.
    if (instance != nullptr && instance->getKind() == 1u)
    {
      instance->setAutoAdjustSpeeds(false);
      if (p_Data->m_MovementController)
        p_Data->m_MovementController->_setAnimationInstance(instance);
    }
  }
  // Stored after the blocked check, so the next turn is measured against the last direction in
  // which the robot really moved.
  p_Data->m_LastMoveDirection = direction;
}

// Picks a direction once per wait. The mark m_StrafeChosen blocks further choices until a state
// change, the end of the wait or coming too close clears it.
void EnemyAIBehaviorRobot::chooseStrafeDirection(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data)
{
  auto* data = dynamic_cast<EnemyAIBehaviorDataRobot*>(p_Data);
  if (data == nullptr || data->m_StrafeChosen)
    return;
  findFreeDirections(p_Component, data);
  data->m_StrafeChosen = true;
  data->moveDirectionTime = 0.0f;
  // With no path left, applyMovement moves the character along the strafe velocity instead of
  // advancing on the old path.
  dropPath(data);
}

// Replaces the current path by one to the reachable point nearest to the goal, and restarts the
// retarget time. The result is found in m_Path, which may be null afterwards, so callers have to
// test it.
void EnemyAIBehaviorRobot::requestPath(EnemyAIBehaviorDataRobot* p_Data, const glm::vec3& p_Goal)
{
  PathFinder* finder = mainPathFinder();
  GameObject* actor = p_Data->getActorGameObject();
  if (finder == nullptr || actor == nullptr)
    return;
  glm::vec3 point = p_Goal;
  // Leaves before the old path is released, so a goal that can't be reached doesn't cost the robot
  // the path it has.
  if (!finder->findNearestReachablePoint(actor, p_Goal, point, kSearchRange, kSearchSize, kSearchSize))
    return;
  if (p_Data->m_Path != nullptr)
    finder->releasePath(p_Data->m_Path);
  p_Data->m_Path = finder->createPath(actor, point, nullptr, false);
  if (p_Data->m_Path != nullptr)
    p_Data->m_Path->m_EngineSwitch = 0u;
  p_Data->m_RepathTime = 0.0f;
}

// Does nothing without a path, so callers needn't test first. The pointer is cleared even if no
// path finder is left to take the path back, which rules out a second release.
void EnemyAIBehaviorRobot::dropPath(EnemyAIBehaviorDataRobot* p_Data)
{
  if (p_Data->m_Path == nullptr)
    return;
  if (PathFinder* finder = mainPathFinder())
    finder->releasePath(p_Data->m_Path);
  p_Data->m_Path = nullptr;
}

void EnemyAIBehaviorRobot::drawDebugGeometry(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) const
{
  const auto* data = dynamic_cast<const EnemyAIBehaviorDataRobot*>(p_Data);
  ActorControllerComponent* controller = data != nullptr ? data->getActorController() : nullptr;
  GameObject* actor = data != nullptr ? data->getActorGameObject() : nullptr;
  if (controller == nullptr || actor == nullptr)
    return;
  using Tessel::Core::DebugGeometry;
  DebugGeometry* debug = DebugGeometry::getInstance();
  const glm::vec3 position = actor->getWorldPosition();
  const glm::vec3 raised = position + glm::vec3(0.0f, 20.0f, 0.0f);
  if (controller->getCurrentSkillInstance() == nullptr)
  {
    // While following a path the desired velocity spans the whole way to the goal, so the arrow
    // then ends above the goal point. During a skill it isn't drawn.
    debug->drawArrow(raised, raised + data->m_DesiredVelocity, 20.0f, DebugGeometry::RED,
                     DebugGeometry::NO_SECOND_COLOUR);
    if (data->m_Path != nullptr)
      debug->drawSphere(data->m_Path->getCurrentWaypoint(), 20.0f, DebugGeometry::WHITE, 12u);
  }
  if (const PathFinderPath* path = data->m_Path)
  {
    // White marks an invalid path, green a valid one that isn't complete and red a complete one.
    glm::vec4 colour = DebugGeometry::WHITE;
    if (path->isValid())
      colour = path->isComplete() ? DebugGeometry::RED : DebugGeometry::GREEN;
    const glm::vec3 lift(0.0f, 10.0f, 0.0f);
    // Written as i + 1 < count because the count is unsigned: with 0 points, count - 1 would wrap
    // round to a huge number.
    for (uint32_t i = 0u; i + 1u < path->getPointCount(); ++i)
      debug->drawLine(path->getPoint(i) + lift, path->getPoint(i + 1u) + lift, colour, 1.0f,
                      DebugGeometry::NO_SECOND_COLOUR);
  }
  if (auto* character = actor->findComponent<CharacterControllerComponent>())
  {
    // The agent's position is flat, with its y running against world z, so (100, 40) is drawn at x
    // 100 and z -40. The height comes from the actor. A gap between this sphere and the robot
    // shows that the two have drifted apart.
    if (const auto* agent = character->getPathEngineAgent(false))
      debug->drawSphere(glm::vec3(static_cast<float>(agent->x), position.y, -static_cast<float>(agent->y)), 25.0f,
                        glm::vec4(1.0f, 1.0f, 0.0f, 1.0f), 12u);
  }
}
} // namespace Vantrel
