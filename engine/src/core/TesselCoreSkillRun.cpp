#include "TesselCoreSkillActorState.h"
#include "TesselCoreSkillRun.h"

#include "TesselCoreCombat.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreRangedCombatComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace Tessel::Core
{
namespace
{
constexpr uint32_t kTravellingEntry = 0x1u;
constexpr uint32_t kHitTypeBits = 0x80u | 0x100u;

bool isDue(float p_Time, float p_From, float p_To)
{
  return p_From < 0.0f ? p_Time <= p_To : p_Time > p_From && p_Time <= p_To;
}

// The definition of the skill's hit window at that moment (within a millisecond); null without one.
const Skill::HitDefinition* hitDefinitionAt(const Skill& p_Skill, float p_Time)
{
  for (const Skill::HitWindow& window : p_Skill.m_HitWindows)
  {
    if (std::fabs(window.time - p_Time) <= 1e-3f && window.hitDefinition < p_Skill.m_HitDefinitions.size())
      return &p_Skill.m_HitDefinitions[window.hitDefinition];
  }
  return nullptr;
}

// The swing of the blow due at that moment or, for a message ahead of the blow (its warning),
// of the next blow: the hit definition's sideways and upward direction, or a thrust straight
// ahead when the definition has none or the skill no blow to come.
glm::vec3 swingOf(const Skill& p_Skill, float p_Time)
{
  const Skill::HitDefinition* definition = nullptr;
  float next = 0.0f;
  for (const Skill::HitWindow& window : p_Skill.m_HitWindows)
  {
    if (window.hitDefinition >= p_Skill.m_HitDefinitions.size() || window.time < p_Time - 1e-3f)
      continue;
    if (definition == nullptr || window.time < next)
    {
      definition = &p_Skill.m_HitDefinitions[window.hitDefinition];
      next = window.time;
    }
  }
  if (definition == nullptr || glm::length(definition->direction) <= 1e-6f)
    return glm::vec3(0.0f, 0.0f, 1.0f);
  return glm::vec3(definition->direction, 0.0f);
}

// The entry's message from where the owner stands, facing its way; false when it reaches nobody.
bool send(SkillInstance& p_Instance, uint32_t p_Index)
{
  const Skill::MessageEntry& entry = p_Instance.getSkill()->m_MessageEntries[p_Index];
  GameObject* owner = p_Instance.getOwner();
  Skill* skill = p_Instance.getSkill();
  if (owner == nullptr)
    return false;
  GameMessageDesc desc;
  desc.name = skill->getName();
  desc.creator = &p_Instance;
  desc.creatingInstance = &p_Instance;
  desc.skill = skill;
  desc.owner = owner;
  desc.type = skill->m_SkillKind;
  desc.typeBits = entry.messageType;
  desc.flags = entry.messageFlags;
  desc.copyEntryValues(entry);
  desc.position = owner->getWorldPosition();
  glm::vec3 forward = owner->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  // A skill aimed from a rig's bone (a turret's barrel) strikes the way that bone aims.
  const auto* rig = skill->m_AimBoneName.valid() ? owner->findComponent<SkeletalAnimationComponent>() : nullptr;
  glm::vec3 aim(0.0f);
  if (rig != nullptr && rig->getRigAim(skill->m_AimBoneName, aim) && aim.x * aim.x + aim.z * aim.z > 1e-6f)
    forward = glm::normalize(glm::vec3(aim.x, 0.0f, aim.z));
  desc.direction = forward;
  desc.arc = entry.arc;
  desc.height = entry.height;
  desc.zones = entry.zones;
  desc.target = p_Instance.getTarget();
  desc.ranges[0] = entry.reach > 0.0f ? entry.reach : skill->getTargetRange();
  if (desc.ranges[0] <= 0.0f)
  {
    // A blow strikes only what it reaches; a warning without reach goes to the target alone.
    desc.ranges[0] = 0.0f;
    desc.receiver = p_Instance.getTarget();
    if (desc.receiver == nullptr || (entry.messageType & kHitTypeBits) != 0u)
      return false;
  }
  // The hit window at the entry's time gives the blow its kind and the flags it carries.
  const float time = p_Index < skill->m_MessageTimes.size() ? skill->m_MessageTimes[p_Index] : 0.0f;
  const Skill::HitDefinition* definition = (entry.messageType & kHitTypeBits) != 0u ? hitDefinitionAt(*skill, time) : nullptr;
  if (definition != nullptr)
    desc.flags |= definition->messageFlags;
  GameMessage* message = GameMessageManager::getInstance()->create(desc);
  if (definition != nullptr)
    message->m_HitKind = definition->hitKind;
  // The message's direction is the way the blow is swung, seen from its striker (x across, y
  // up, z ahead): the side a parry must meet and the zone the swing comes from. Where it goes
  // in the world is its world direction.
  message->m_Direction = swingOf(*skill, time);
  message->m_WorldDirection = forward;
  message->m_SourcePosition = desc.position;
  message->m_MessageOrientation = owner->getWorldOrientation();
  p_Instance.m_NextMessageDirection = message->m_Direction;
  p_Instance.executeMsgEntryActionSequence(message, p_Index);
  return true;
}
bool inside(const glm::vec2& p_Window, float p_Time) { return p_Window.y > p_Window.x && p_Time >= p_Window.x && p_Time <= p_Window.y; }

// The windows the player's input and the AI read off a running instance.
void openWindows(SkillInstance& p_Instance)
{
  const Skill& skill = *p_Instance.getSkill();
  const float time = p_Instance.getCurrentTime();
  p_Instance.m_InsideDodgeWindow = inside(skill.getDodgeTimeWindow(), time);
  p_Instance.m_InsideCancelWindow = inside(skill.getCancelTimeWindow(), time);
  p_Instance.m_InsideParryWindow = inside(skill.m_ParryTimeWindow, time);
}
} // namespace

namespace SkillRun
{
unsigned int sendDueMessages(SkillInstance& p_Instance, float p_From, float p_To)
{
  const Skill* skill = p_Instance.getSkill();
  if (skill == nullptr)
    return 0u;
  unsigned int sent = 0u;
  const size_t count = std::min<size_t>(skill->m_MessageEntries.size(), Skill::kMaxMessageEntries);
  for (size_t i = 0u; i < count; ++i)
  {
    const Skill::MessageEntry& entry = skill->m_MessageEntries[i];
    const float time = i < skill->m_MessageTimes.size() ? skill->m_MessageTimes[i] : 0.0f;
    // A travelling entry flies as a projectile and strikes where it lands.
    if ((entry.flags & kTravellingEntry) != 0u)
    {
      if (isDue(time, p_From, p_To))
        SkillRun::launchProjectile(p_Instance, static_cast<uint32_t>(i));
      continue;
    }
    if (entry.messageType == 0u)
      continue;
    if (isDue(time, p_From, p_To) && send(p_Instance, static_cast<uint32_t>(i)))
      ++sent;
  }
  return sent;
}

unsigned int fireDueAnimationEvents(SkillInstance& p_Instance, float p_From, float p_To)
{
  const Skill* skill = p_Instance.getSkill();
  GameObject* owner = p_Instance.getOwner();
  // The events are the animation's: none go out while it does not play.
  if (skill == nullptr || owner == nullptr || p_Instance.getAnimationInstance() == nullptr)
    return 0u;
  static const Foundation::Name32 s_Vector3Type("Vector3");
  static const Foundation::Name32 s_ObjectNameType("ObjectName");
  unsigned int fired = 0u;
  const std::vector<AnimationInfo::Event>& events = skill->m_AnimationInfo.events;
  for (size_t i = 0u; i < events.size(); ++i)
  {
    const AnimationInfo::Event& event = events[i];
    if (!isDue(event.time, p_From, p_To))
      continue;
    EventArgs* args = nullptr;
    if (event.value == AnimationInfo::Event::Value::Vector3)
      args = new AnyEventArgs(owner, event.name, Foundation::NonRTTIAny(event.vector, s_Vector3Type));
    else if (event.value == AnimationInfo::Event::Value::ObjectName)
      args = new AnyEventArgs(owner, event.name, Foundation::NonRTTIAny(event.objectName, s_ObjectNameType));
    else
      args = new EventArgs(owner, event.name, 0u);
    owner->fireEvent(event.name, args);
    ++fired;
  }
  return fired;
}
} // namespace SkillRun

void SkillInstance::executeMsgEntryActionSequence(GameMessage* p_Message, uint32_t p_Entry)
{
  if (m_Skill == nullptr || p_Entry >= m_Skill->m_MessageEntries.size())
    return;
  const Foundation::Name32 sequence = m_Skill->m_MessageEntries[p_Entry].actionSequenceName;
  if (sequence.valid())
    TimedActionSequenceManager::getInstance()->playActionSequence(sequence, m_Owner, 0u);
}

namespace
{
// A projectile in flight still answers for the instance that launched it.
bool carriedByProjectile(const SkillInstance* p_Instance, const std::vector<ActorControllerComponent*>& p_Actors)
{
  for (const ActorControllerComponent* actor : p_Actors)
  {
    const GameObject* object = actor->getGameObject();
    const auto* ranged = object != nullptr ? object->findComponent<RangedCombatComponent>() : nullptr;
    if (ranged == nullptr)
      continue;
    for (const RangedCombatComponent::Projectile& projectile : ranged->getProjectiles())
    {
      if (projectile.skillInstance == p_Instance)
        return true;
    }
  }
  return false;
}

// The animation the instance plays on its owner's skeleton, while it lives.
SkeletalAnimationInstance* liveSkillAnimation(const GameObject* p_Owner, const SkillInstance& p_Instance)
{
  const auto* skeleton = p_Owner != nullptr ? p_Owner->findComponent<SkeletalAnimationComponent>() : nullptr;
  return skeleton != nullptr && p_Instance.getAnimationInstance() != nullptr
             ? skeleton->getAnimationInstanceHandle(p_Instance.getAnimationInstance()).getLive()
             : nullptr;
}

// Whether a root-motion step of an animation marked to keep to the floor (playback flag
// kKeepsToFloorFlag: its behaviour found no floor where the skill leads) would carry its owner
// past an edge: where the step ends there is no floor within a step's height below its feet.
// The first step held so is named in the combat report.
constexpr uint32_t kKeepsToFloorFlag = 0x800000u;

bool stepLeavesFloor(const GameObject& p_Owner, SkillInstance& p_Instance, const glm::vec3& p_Step)
{
  const SkeletalAnimationInstance* animation = liveSkillAnimation(&p_Owner, p_Instance);
  if (animation == nullptr || !animation->m_Playback.hasAnimationFlag(kKeepsToFloorFlag))
    return false;
  const glm::vec3 feet = p_Owner.getWorldPosition();
  float floor = 0.0f;
  if (ActorControllerComponent::findFloorBelow(feet + p_Step, floor, &p_Owner) && feet.y - floor <= ActorControllerComponent::kFallStepHeight)
    return false;
  if (!p_Instance.m_EdgeReported)
  {
    p_Instance.m_EdgeReported = true;
    CombatReport::edgeHeld(&p_Owner, p_Instance.getSkillName());
  }
  return true;
}
} // namespace

void ActorControllerComponent::releaseEndedSkillInstances(const std::vector<ActorControllerComponent*>& p_Actors)
{
  if (m_StartedSkills.empty())
    return;
  const GameMessageManager* messages = GameMessageManager::getInstance();
  std::erase_if(m_StartedSkills, [&](const std::unique_ptr<SkillInstance>& p_Started) {
    const SkillInstance* instance = p_Started.get();
    if (instance == m_CurrentSkill ||
        std::find(m_RunningSkills.begin(), m_RunningSkills.end(), instance) != m_RunningSkills.end())
      return false;
    if (messages->isSentBy(instance) || carriedByProjectile(instance, p_Actors))
      return false;
    for (ActorControllerComponent* actor : p_Actors)
    {
      if (actor->m_SkillLastAffectedBy == instance)
        actor->m_SkillLastAffectedBy = nullptr;
    }
    return true;
  });
}

float ActorControllerComponent::rootMotionShare(SkillInstance& p_Instance, float p_From, float p_To) const
{
  const float played = p_To - p_From;
  // An animation whose displacement the game adjusted (playback flag 0x2000) moves its section by
  // the factor given; the rest of it as it is.
  const GameObject* owner = getGameObject();
  SkeletalAnimationInstance* animation = liveSkillAnimation(owner, p_Instance);
  if (animation == nullptr || !animation->m_Playback.hasAnimationFlag(kDisplacementAdjustedFlag))
    return played;
  const SkeletalAnimationInstance::PlaybackInfo& playback = animation->m_Playback;
  const float inside = std::max(std::min(p_To, playback.sectionEnd) - std::max(p_From, playback.sectionStart), 0.0f);
  const float factor = playback.rootMotionFactor[0];
  if (inside > 0.0f && !p_Instance.m_DisplacementReported)
  {
    p_Instance.m_DisplacementReported = true;
    CombatReport::displacementScaled(owner, p_Instance.getSkillName(), factor);
  }
  return played + (factor - 1.0f) * inside;
}

bool ActorControllerComponent::isCarriedBySkill() const
{
  const Skill* skill = m_CurrentSkill != nullptr ? m_CurrentSkill->getSkill() : nullptr;
  return skill != nullptr && skill->m_Duration > 0.0f && skill->m_RootMotion != glm::vec3(0.0f) &&
         m_CurrentSkill->getCurrentTime() < skill->m_Duration;
}

void ActorControllerComponent::updateSkill(float p_Seconds)
{
  SkillInstance* instance = m_CurrentSkill;
  if (instance == nullptr || instance->getSkill() == nullptr)
    return;
  const Skill& skill = *instance->getSkill();
  const float before = instance->getCurrentTime();
  const float now = before + p_Seconds * instance->m_SpeedFactor;
  instance->m_CurrentTime = now;
  openWindows(*instance);
  // The frame's root motion follows the displacement as the listener left it last: its update
  // adjusts what the animation does from now on.
  const float duration = skill.m_Duration;
  if (duration > 0.0f && skill.m_RootMotion != glm::vec3(0.0f))
  {
    const float share = rootMotionShare(*instance, std::min(before, duration), std::min(now, duration)) / duration;
    // Root motion is the animation's, in the object's own frame, not the movement frame.
    if (share > 0.0f && getGameObject() != nullptr)
    {
      const glm::vec3 step = getGameObject()->getWorldOrientation() * (skill.m_RootMotion * share);
      if (!stepLeavesFloor(*getGameObject(), *instance, step))
        _moveActor(step, 2);
    }
  }
  if (m_SkillListener != nullptr)
    m_SkillListener->onSkillInstanceUpdate(instance, p_Seconds);
  SkillRun::sendDueMessages(*instance, before, now);
  SkillRun::fireDueAnimationEvents(*instance, before, now);
  // The listener may start the next skill when this one ends: it becomes current.
  if (duration > 0.0f && now >= duration && m_CurrentSkill == instance)
  {
    CombatReport::distanceKept(getGameObject(), *instance);
    m_CurrentSkill = nullptr;
    if (m_SkillListener != nullptr)
      m_SkillListener->onSkillInstanceFinished(instance);
    fireSkillEvent(EventSkillEnded, instance->getSkill());
    leaveSkillActorState(*this);
  }
}
} // namespace Tessel::Core
