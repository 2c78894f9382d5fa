// The engine's AI framework: behaviour and data bases with their descriptions and the AI
// component that drives one actor's behaviour.

#include "TesselCoreSkillActorState.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreAIBehavior.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreAINavigation.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSkillRun.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>
#include <vector>

namespace Tessel::Core
{
void AIBehaviorDesc::serialize(Serializer& p_Serializer)
{
  p_Serializer.serialize(m_TypeName);
}

void AIBehaviorDataDesc::serialize(Serializer& p_Serializer)
{
  p_Serializer.serialize(m_TypeName);
}

Foundation::Name32 AIBehaviorData::getTypeName() const
{
  static const Foundation::Name32 s_TypeName("AIBehaviorData");
  return s_TypeName;
}

void AIBehaviorData::reset()
{
  m_Route = nullptr;
  m_RouteWaypointIndex = 0u;
  m_RouteStep = 0;
  m_RouteDirection = 1;
  m_RouteActive = false;
  m_CurrentState = 0u;
}

Ptr<AIBehaviorDataDesc> AIBehaviorData::createDescriptionObject() const
{
  Ptr<AIBehaviorDataDesc> desc(new AIBehaviorDataDesc());
  desc->setTypeName(getTypeName());
  return desc;
}

AIBehavior::AIBehavior(const ObjectDesc* p_Desc)
{
  if (p_Desc != nullptr)
    setName(p_Desc->getName());
}

AIBehavior::~AIBehavior()
{
  AIComponent::forgetBehavior(this);
}

bool AIBehavior::saveToDescription(ObjectDesc& p_Desc) const
{
  p_Desc.setName(getName());
  if (auto* desc = dynamic_cast<AIBehaviorDesc*>(&p_Desc))
    desc->setTypeName(getTypeName());
  return true;
}

bool AIBehavior::initFromDescription(const ObjectDesc& p_Desc)
{
  return true;
}

Foundation::Name32 AIBehavior::getAIBehaviorDataTypeName() const
{
  static const Foundation::Name32 s_TypeName("AIBehaviorData");
  return s_TypeName;
}

Ptr<AIBehaviorDataDesc> AIBehavior::createAIBehaviorDataDesc() const
{
  Ptr<AIBehaviorDataDesc> desc(new AIBehaviorDataDesc());
  desc->setTypeName(getAIBehaviorDataTypeName());
  return desc;
}

// ---------------------------------------------------------------------------------------

namespace
{
// The components that run a behaviour now. Kept for the whole run: components and behaviours
// may still go while the program ends.
std::vector<AIComponent*>& runningComponents()
{
  static auto* s_Running = new std::vector<AIComponent*>();
  return *s_Running;
}
} // namespace

AIComponent::~AIComponent()
{
  // Messages this component posted name it as their sender.
  GameMessageManager::getInstance()->removeMessagesByCreator(this);
  releaseBehavior();
}

bool AIComponent::startBehavior(AIBehavior* p_Behavior, const AIBehaviorDataDesc* p_DataDesc)
{
  if (m_Behavior != nullptr)
    stopBehavior(false);
  if (p_Behavior == nullptr)
    return false;
  AIBehaviorData* data = p_Behavior->createAIBehaviorData(this);
  if (data == nullptr)
    return false;
  m_Behavior = p_Behavior;
  m_OwnedData = data;
  m_BehaviorData = data;
  runningComponents().push_back(this);
  m_HitReaction = [p_Behavior](ActorControllerComponent* p_Victim, GameObject* p_Attacker, GameMessage* p_Message,
                               GameMessageHitEntry* p_Entry, SkillInstance* p_Skill, SkillMessageReactionData& p_Reaction) {
    return p_Behavior->onHitReaction(p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction);
  };
  // The description first: initialising from it starts with the data's reset, which would
  // take back what init finds for the actor.
  if (p_DataDesc != nullptr)
    data->initFromDescription(*p_DataDesc);
  p_Behavior->init(this, data);
  p_Behavior->postInit(this, data);
  listenForEvents();
  return true;
}

void AIComponent::listenForEvents()
{
  GameObject* actor = getGameObject();
  if (actor == nullptr || m_Behavior == nullptr)
    return;
  AIEventList list;
  m_Behavior->getEventList(this, list);
  const EventHandler handler(this, [](void* p_Component, EventArgs& p_Args) {
    static_cast<AIComponent*>(p_Component)->sendEvent(p_Args);
    return false;
  });
  for (uint32_t i = 0u; i < list.size(); ++i)
    m_EventConnections.push_back(actor->connect(list[i], handler));
}

void AIComponent::stopBehavior(bool p_KeepTarget)
{
  if (m_Behavior == nullptr)
    return;
  m_Behavior->deinit(this, m_BehaviorData, p_KeepTarget);
  releaseBehavior();
}

void AIComponent::releaseBehavior()
{
  for (const Ptr<Object::Connection>& connection : m_EventConnections)
  {
    if (connection != nullptr)
      connection->disconnect();
  }
  m_EventConnections.clear();
  std::erase(runningComponents(), this);
  m_HitReaction = nullptr;
  if (m_BehaviorData == m_OwnedData)
    m_BehaviorData = nullptr;
  delete m_OwnedData;
  m_OwnedData = nullptr;
  m_Behavior = nullptr;
}

void AIComponent::forgetBehavior(const AIBehavior* p_Behavior)
{
  const std::vector<AIComponent*> running = runningComponents();
  for (AIComponent* component : running)
  {
    if (component->m_Behavior == p_Behavior)
      component->releaseBehavior();
  }
}

void AIComponent::setAIActive(bool p_Active)
{
  if (p_Active == m_Active)
    return;
  m_Active = p_Active;
  if (m_Behavior == nullptr)
    return;
  if (p_Active)
    m_Behavior->onActivate(this, m_BehaviorData);
  else
    m_Behavior->onDeactivate(this, m_BehaviorData);
}

void AIComponent::updateAI(float p_Seconds)
{
  if (m_Behavior == nullptr || !m_Active)
    return;
  m_Behavior->updateNavigation(this, m_BehaviorData, p_Seconds);
  m_Behavior->update(this, m_BehaviorData, p_Seconds);
}

bool AIComponent::sendGameMessage(GameMessage* p_Message)
{
  return m_Behavior != nullptr && m_Behavior->onGameMessage(this, m_BehaviorData, p_Message);
}

bool AIComponent::sendHitBySkill(GameObject* p_Attacker, SkillInstance* p_Skill, GameMessage* p_Message)
{
  return m_Behavior != nullptr && m_Behavior->onHitBySkill(this, m_BehaviorData, p_Attacker, p_Skill, p_Message);
}

bool AIComponent::sendEvent(EventArgs& p_Args)
{
  if (m_Behavior == nullptr)
    return false;
  AIEventList list;
  m_Behavior->getEventList(this, list);
  if (!list.contains(p_Args.getName()))
    return false;
  return m_Behavior->onEvent(this, m_BehaviorData, p_Args);
}

bool AIComponent::returnToBase(bool p_Flag1, bool p_Flag2)
{
  return m_Behavior != nullptr && m_Behavior->onReturnToBase(this, m_BehaviorData, p_Flag1, p_Flag2);
}

namespace
{
// The name a start by name was asked for under, while that start runs (the combat report's).
thread_local Foundation::Name32 t_RequestedActivationName;

// The target of a skill started without one: the game's pick, else the actor its movement keeps
// in view (a lock-on), else the actor last given as its closest target; an object that is no
// actor (the player's inventory double) is none.
GameObject* pickedSkillTarget(ActorControllerComponent& p_Controller)
{
  GameObject* picked = nullptr;
  if (ActorControllerComponent::m_SkillTargetPickListener != nullptr &&
      ActorControllerComponent::m_SkillTargetPickListener->pickSkillTarget(&p_Controller, nullptr, nullptr, picked) &&
      picked != nullptr)
    return picked;
  const auto usable = [&p_Controller](GameObject* p_Object) {
    return p_Object != nullptr && p_Object != p_Controller.getGameObject() && p_Object->getDerivedActive() &&
           p_Object->findComponent<ActorControllerComponent>() != nullptr;
  };
  const ActorControllerComponent::MovementInstanceController* movement = p_Controller.getMovementInstanceController();
  GameObject* tracked = movement != nullptr ? movement->m_TrackedObject : nullptr;
  if (usable(tracked))
    return tracked;
  // A drone is given its module's target so just before it starts the module's skill.
  GameObject* closest = p_Controller.getClosestTarget();
  return usable(closest) ? closest : nullptr;
}

// A skill is aimed at its target: its owner turns to face a target that lies within the skill's
// angle limit of where it faces, as the skill's animation would turn it.
void faceSkillTarget(ActorControllerComponent& p_Controller, const Skill& p_Skill, const GameObject* p_Target)
{
  GameObject* owner = p_Controller.getGameObject();
  if (owner == nullptr || p_Target == nullptr)
    return;
  const glm::vec3 offset = p_Target->getWorldPosition() - owner->getWorldPosition();
  if (offset.x * offset.x + offset.z * offset.z < 1e-6f)
    return;
  const glm::vec3 forward = owner->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  const float facing = std::atan2(forward.x, forward.z);
  const float yaw = std::atan2(offset.x, offset.z);
  const float turn = std::remainder(yaw - facing, 6.2831853f);
  if (std::fabs(turn) > p_Skill.getAngleLimit() + 1e-5f)
    return;
  owner->setWorldOrientation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
  p_Controller.setDesiredYaw(glm::degrees(yaw));
}

// A skill with an animation of its own plays it once on its owner's skeleton, the animation
// carrying its data record; the animation of a charged attack shows the charge held from the
// start, and the instance charges until its release.
void playSkillAnimation(ActorControllerComponent& p_Controller, SkillInstance& p_Instance)
{
  const Skill& skill = *p_Instance.getSkill();
  GameObject* owner = p_Controller.getGameObject();
  auto* skeleton = owner != nullptr && skill.m_AnimationName.valid() ? owner->findComponent<SkeletalAnimationComponent>() : nullptr;
  if (skeleton == nullptr)
    return;
  SkeletalAnimationInstance::PlaybackInfo playback;
  playback.playCount = 1u;
  SkeletalAnimationInstance* animation = skeleton->playAnimation(skill.m_AnimationName, Foundation::Name32::Blank, playback, false);
  if (animation == nullptr)
    return;
  if (animation->m_Length <= 0.0f)
    animation->m_Length = skill.m_AnimationInfo.end - skill.m_AnimationInfo.start;
  animation->m_Info = &skill.m_AnimationInfo;
  if (skill.getChargeable())
  {
    animation->m_ChargeMarker = 1u;
    p_Instance.setCharging(true);
  }
  p_Instance.setAnimationInstance(animation);
}
} // namespace

SkillInstance* ActorControllerComponent::activateSkill(Skill* p_Skill, bool p_Interrupt, Foundation::Name32 p_Hint,
                                                       uint32_t p_Value, Foundation::Name32 p_Name, float p_Speed1,
                                                       float p_Speed2, GameObject* p_Target)
{
  if (p_Skill == nullptr)
    return nullptr;
  // The actor's validator judges the skill before the actor uses it: any code but 0 refuses it.
  if (m_SkillValidator != nullptr)
  {
    if (const int code = m_SkillValidator->validateSkill(this, p_Skill); code != 0)
    {
      CombatReport::skillRefused(getGameObject(), p_Skill->getName(), code);
      t_RequestedActivationName = Foundation::Name32::Blank;
      return nullptr;
    }
  }
  // A skill whose cool-down group still cools down for its owner does not start.
  const GameObject* owner = getGameObject();
  if (owner != nullptr && SkillManager::getInstance()->isOnCooldown(owner->getName(), p_Skill->_getCooldownAlias(), 0u))
    return nullptr;
  // Asked again for the skill it is running, without leave to interrupt, the actor goes on with
  // the run: only a combo follow-up or a run past its minimum state duration starts it afresh. A
  // held attack key's repeats thereby keep one charge going instead of restarting the blow.
  if (!p_Interrupt && m_CurrentSkill != nullptr && m_CurrentSkill->getSkill() == p_Skill &&
      !m_CurrentSkill->isInComboTimeWindow() && !m_CurrentSkill->hasReachedMinSkillStateDuration())
    return nullptr;
  // A charge still held out is not cut short by another skill asked without leave to interrupt
  // before its minimum state duration: the held key's repeats leave the charge to its release.
  if (!p_Interrupt && m_CurrentSkill != nullptr && m_CurrentSkill->m_Charging != 0u && m_CurrentSkill->getSkill() != p_Skill &&
      !m_CurrentSkill->hasReachedMinSkillStateDuration())
    return nullptr;
  if (m_SkillActivations.size() >= kKeptSkillActivations)
    m_SkillActivations.erase(m_SkillActivations.begin());
  m_SkillActivations.push_back(SkillActivation{p_Skill, p_Interrupt, p_Hint, p_Target});
  // The release of a charge that is still held out is the charged blow: the instance it comes
  // out of is the actor's running chargeable skill, whose release skill it is.
  const SkillInstance* charging = m_CurrentSkill;
  const Skill* chargedSkill = charging != nullptr ? charging->getSkill() : nullptr;
  const bool chargedRelease = chargedSkill != nullptr && chargedSkill->getChargeable() && chargedSkill->getReleaseSkillName().valid() &&
                              (chargedSkill->getReleaseSkillName() == p_Skill->getName() ||
                               chargedSkill->getReleaseSkillName() == t_RequestedActivationName);
  // A swing the new skill takes over before its first blow never strikes (a charge's release
  // is that charge's blow).
  if (charging != nullptr && !chargedRelease)
    reportSwingCutShort(*charging);
  m_StartedSkills.push_back(std::make_unique<SkillInstance>(p_Skill, getGameObject()));
  SkillInstance* instance = m_StartedSkills.back().get();
  instance->m_ChargedAttack = chargedRelease;
  GameObject* target = p_Target != nullptr ? p_Target : pickedSkillTarget(*this);
  instance->setTarget(target);
  faceSkillTarget(*this, *p_Skill, target);
  instance->m_SpeedFactor = p_Speed1;
  // The cool-down ends on the instance's own time line, which starts at 0 with the activation.
  instance->m_CooldownEndTime = p_Skill->m_CooldownTime;
  m_CurrentSkill = instance;
  SkillManager::getInstance()->startSkillCooldown(owner, p_Skill);
  playSkillAnimation(*this, *instance);
  enterSkillActorState(*this);
  if (m_SkillListener != nullptr)
  {
    m_SkillListener->onSkillInstanceStarted(instance);
    m_SkillListener->onSkillInstanceActivated(instance);
  }
  fireSkillEvent(EventSkillStarted, p_Skill);
  CombatReport::skillStarted(getGameObject(), *instance, t_RequestedActivationName);
  CombatReport::distanceKept(getGameObject(), *instance);
  t_RequestedActivationName = Foundation::Name32::Blank;
  SkillRun::sendDueMessages(*instance, -1.0f, 0.0f);
  SkillRun::fireDueAnimationEvents(*instance, -1.0f, 0.0f);
  return instance;
}

void ActorControllerComponent::fireSkillEvent(Foundation::Name32 p_Event, Skill* p_Skill)
{
  GameObject* owner = getGameObject();
  if (owner == nullptr || p_Skill == nullptr)
    return;
  owner->fireEvent(p_Event, new ObjectSkillEventArgs(owner, owner, p_Skill));
  // The game listens for a skill's end under its own name too, told after the engine's.
  static const Foundation::Name32 s_SkillDeactivated("EventSkillDeactivated");
  if (p_Event == EventSkillEnded)
    owner->fireEvent(s_SkillDeactivated, new ObjectSkillEventArgs(owner, owner, p_Skill));
}
} // namespace Tessel::Core

namespace Tessel::Core
{
void ActorControllerComponent::moveTo(const glm::vec3& p_Goal, float p_Speed, bool p_Run, float p_Timeout)
{
  // No yaw to end with: the actor ends facing the way it walked.
  moveTo(p_Goal, p_Speed, std::numeric_limits<float>::quiet_NaN(), p_Run, p_Timeout);
}

void ActorControllerComponent::moveTo(const glm::vec3& p_Goal, float p_Speed, float p_Yaw, bool p_Run,
                                      float p_Timeout)
{
  const float speed = p_Speed > 0.0f ? p_Speed : getSpeedForMoveType(p_Run ? 2u : 1u);
  const bool sameGoal = m_PathFollowing.active && glm::all(glm::equal(m_PathFollowing.goal, p_Goal));
  if (sameGoal)
  {
    // Asked again for the walk it is on: the way and the time walked stay.
    m_PathFollowing.speed = speed;
    m_PathFollowing.yaw = p_Yaw;
    m_PathFollowing.run = p_Run;
    m_PathFollowing.timeout = p_Timeout;
  }
  else
  {
    m_PathFollowing = PathFollowing();
    m_PathFollowing.active = true;
    m_PathFollowing.goal = p_Goal;
    m_PathFollowing.speed = speed;
    m_PathFollowing.yaw = p_Yaw;
    m_PathFollowing.run = p_Run;
    m_PathFollowing.timeout = p_Timeout;
    // A level with a navigation graph answers the way; without one the walk goes straight.
    PathFinder* finder = PathFinder::getInstance();
    if (const GameObject* object = getGameObject(); object != nullptr && finder->getNodeCount() != 0u)
      m_PathFollowing.path = finder->requestPath(object->getWorldPosition(), p_Goal);
  }
  m_MoveRequests.push_back(m_PathFollowing);
  m_DesiredSpeed = speed;
  createMovementInstanceController();
  // A standing or moving actor walks; a state of its own (a skill, a hit) keeps its state. One
  // already at the goal has no way to walk: its next frame of movement ends the walk there.
  if ((m_ActorState == 0u || m_ActorState == 1u) && hasPathFollowing())
    setActorState(kFollowingState, Foundation::Name32::Blank, Foundation::Name32::Blank);
}

void ActorControllerComponent::moveAway(float p_Distance, float p_Speed, bool p_Run, float p_Timeout)
{
  GameObject* object = getGameObject();
  if (object == nullptr)
    return;
  const glm::quat turned = object->getWorldOrientation() * glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
  glm::vec3 goal = object->getWorldPosition() + turned * glm::vec3(0.0f, 0.0f, p_Distance);
  PathFinder::getInstance()->findNearestPointOnNavmesh(goal, goal);
  object->setWorldOrientation(turned);
  moveTo(goal, p_Speed, p_Run, p_Timeout);
}

void ActorControllerComponent::moveAwayFrom(GameObject* p_Object, float p_MinDistance, float p_MaxDistance, float p_Speed,
                                            bool p_Run, bool p_FaceObject, float p_Factor, const glm::vec3& p_Offset,
                                            bool p_Flag)
{
  GameObject* object = getGameObject();
  if (object == nullptr || p_Object == nullptr)
    return;
  glm::vec3 away = object->getWorldPosition() - p_Object->getWorldPosition();
  away.y = 0.0f;
  const float length = glm::length(away);
  // Standing on the object: away is the way the actor faces.
  away = length > 1e-6f ? away / length : object->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  const float distance = 0.5f * (p_MinDistance + p_MaxDistance) * p_Factor;
  glm::vec3 goal = p_Object->getWorldPosition() + away * distance + p_Offset;
  goal.y = object->getWorldPosition().y + p_Offset.y;
  PathFinder::getInstance()->findNearestPointOnNavmesh(goal, goal);
  m_MoveAwayRequests.push_back(
      MoveAwayRequest{p_Object, p_MinDistance, p_MaxDistance, p_Speed, p_Run, p_FaceObject, p_Factor, p_Offset, p_Flag, goal});
  if (m_MoveAwayRequests.size() > 16u)
    m_MoveAwayRequests.erase(m_MoveAwayRequests.begin());
  // The walk away leaves follow mode: a follower closes in on its target as soon as a walk ends,
  // which would undo the move the moment the actor arrives. A new follow target puts it back.
  m_FollowMode = 0u;
  moveTo(goal, p_Speed, p_Run, -1.0f);
  if (p_FaceObject && m_MovementController)
    m_MovementController->setTrackedObject(p_Object);
}

void ActorControllerComponent::setFollowTargetName(Foundation::Name32 p_Name)
{
  Level* level = p_Name.valid() && LevelManager::getInstance() != nullptr ? LevelManager::getInstance()->getMainLevel()
                                                                          : nullptr;
  setFollowTarget(level != nullptr ? level->getByName(p_Name) : nullptr);
}

bool ActorControllerComponent::isPathFollowingValid() const
{
  const PathFinderPath* path = m_PathFollowing.path.get();
  if (path != nullptr && path->hasFailed())
    return false;
  const GameObject* object = getGameObject();
  const PathFinder* mesh = PathFinder::getInstance();
  return object == nullptr || mesh->getNodeCount() == 0u || mesh->isOnNavmesh(object->getWorldPosition());
}

void ActorControllerComponent::retargetPathFollowing(const glm::vec3& p_Goal)
{
  if (!m_PathFollowing.active)
    return;
  m_PathFollowing.goal = p_Goal;
  m_PathFollowing.pathPoint = 1u;
  if (!m_PathFollowing.path)
    return;
  const GameObject* object = getGameObject();
  PathFinder* finder = PathFinder::getInstance();
  if (object != nullptr && finder->isOnNavmesh(object->getWorldPosition()))
    m_PathFollowing.path = finder->requestPath(object->getWorldPosition(), p_Goal);
  else
    m_PathFollowing.path.reset();
}

bool ActorControllerComponent::hasPathFollowing()
{
  if (!m_PathFollowing.active)
    return false;
  // Within the arrival radius the walk is over; the next frame of movement ends it.
  if (const GameObject* object = getGameObject())
  {
    glm::vec3 offset = m_PathFollowing.goal - object->getWorldPosition();
    offset.y = 0.0f;
    return glm::dot(offset, offset) > m_ArrivalRadius * m_ArrivalRadius;
  }
  return true;
}

bool ActorControllerComponent::isTurning(float p_Threshold) const
{
  float difference = std::fmod(m_DesiredYaw - m_CurrentYaw, 360.0f);
  if (difference > 180.0f)
    difference -= 360.0f;
  else if (difference < -180.0f)
    difference += 360.0f;
  return std::fabs(glm::radians(difference)) > p_Threshold;
}
} // namespace Tessel::Core

namespace Tessel::Core
{
SkillInstance* ActorControllerComponent::activateSkill(Foundation::Name32 p_Skill, bool p_Interrupt, Foundation::Name32 p_Hint,
                                                       uint32_t p_Value, Foundation::Name32 p_Name, float p_Speed1,
                                                       float p_Speed2, GameObject* p_Target)
{
  // A generic request (the light attack, the evade to the left) stands for the actor's own skill
  // through its selector, under the request's hint or else the actor's; a name the selector does
  // not know is the skill's own.
  Foundation::Name32 name = p_Skill;
  if (m_SkillSelector != nullptr)
  {
    const Foundation::Name32 hint = p_Name.valid() ? p_Name : p_Hint.valid() ? p_Hint : m_SkillSelectorHint;
    const Foundation::Name32 own = m_SkillSelector->getSkillName(p_Skill, hint);
    if (own.valid())
      name = own;
  }
  // The report names the request the skill was started under.
  t_RequestedActivationName = p_Skill;
  // The actor's validator resolves the name into its skill when it has one.
  Skill* skill = m_SkillValidator != nullptr ? m_SkillValidator->getSkill(this, name) : SkillManager::getInstance()->getSkillByName(name);
  SkillInstance* instance = activateSkill(skill, p_Interrupt, p_Hint, p_Value, p_Name, p_Speed1, p_Speed2, p_Target);
  t_RequestedActivationName = Foundation::Name32::Blank;
  if (instance != nullptr)
    instance->m_ActivationName = p_Skill;
  return instance;
}
} // namespace Tessel::Core
