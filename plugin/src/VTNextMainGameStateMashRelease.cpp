// The follow-ups of the running attack: a quick repeated press inside the skill's mash window
// starts its mash skill, and the release of a held (charged) attack button its release skill,
// or replays the charged animation up to its release point when the release came late.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "VTActorStates.h"
#include "VTGameplay.h"
#include "VTHardCodedGameplay.h"
#include "VTNextMainGameState.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// Turns a second press or a button release during an attack into the skill that follows it. Both
// entry points read the running skill's time and compare it with limits taken from the skill;
// within them, startTimedFollowUp activates the next skill at a chosen time and sets the stamina
// delay. A release after the timeout either starts one special follow-up or replays the running
// animation from its release point. The request carries the result back to the caller.
const Name32 kEventChargeReleased(0xD04C52A1u);
const Name32 kLateReleaseSkill(0xEA56A59Au);
const Name32 kLateReleaseFollowUp(0x6B404B3Eu);
constexpr uint32_t kChargeEventFilterBit = 1024u;
constexpr float kNoRunningSkillTime = 99.0f;
constexpr float kMashBlendFloor = 0.2f;
constexpr float kReleaseBlendFloor = 0.05f;

float minimumDuration(const SkillInstance* p_Instance)
{
  const Skill* skill = p_Instance != nullptr ? p_Instance->getSkill() : nullptr;
  return skill != nullptr ? skill->getMinSkillStateDuration() : 0.0f;
}
} // namespace

// p_Request is used unchecked, so callers test it for null first. On failure the request keeps the
// new skill name and a null instance.
SkillInstance* NextMainGameState::startTimedFollowUp(ActionSkillRequest* p_Request, Name32 p_Skill, float p_Time, float p_BlendTime)
{
  ActorControllerComponent* controller = actor();
  SkillInstance* running = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
  // Fetched before the activation below, because afterwards the controller's current skill may
  // already be the new one.
  SkeletalAnimationInstance* previous = running != nullptr ? running->getAnimationInstance() : nullptr;
  p_Request->m_SkillName = p_Skill;
  p_Request->m_SelectorHint = Name32();
  p_Request->m_ActivationFlag = 1u;
  SkillInstance* started = tryActivatePlayerSkill(p_Request);
  p_Request->m_SkillInstance = started;
  if (started == nullptr)
    return nullptr;
  started->setTimePosition(p_Time);
  if (previous != nullptr)
  {
    previous->setBlendInTime(p_BlendTime);
    previous->blendIn();
  }
  // Moves the new animation forward only; one that already stands later than p_Time is left alone.
  if (SkeletalAnimationInstance* next = started->getAnimationInstance(); next != nullptr && next->getTimePosition() < p_Time)
    next->setTimePosition(p_Time);
  setStaminaRegenDelay(minimumDuration(started) + 0.2f);
  return started;
}

bool NextMainGameState::tryActivateMashSkill(ActionSkillRequest* p_Request)
{
  ActorControllerComponent* controller = actor();
  SkillInstance* running = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
  if (p_Request == nullptr || running == nullptr)
    return false;
  const float time = running->getCurrentTime();
  const SkeletalAnimationInstance* animation = running->getAnimationInstance();
  const Skill* skill = running->getSkill();
  if (animation == nullptr || animation->m_Info == nullptr || skill == nullptr || !skill->getMashSkillName().valid())
    return false;
  const glm::vec2 window = skill->getMashSkillTimeWindow();
  if (time < window.x)
  {
    // Too early: the dispatcher queues the press again and it is tried on a later delivery.
    p_Request->m_PressHandled = 1u;
    p_Request->m_Queued = 1u;
    p_Request->m_Consumed = 0u;
    return false;
  }
  // Both ends belong to the window: with 0.2 to 0.5, a press at exactly 0.5 still counts.
  if (time > window.y)
    return false;
  // The mash skill starts at its own offset whatever the time of the press was.
  const float offset = skill->getMashSkillTimeOffset();
  // A press at 0.02 blends over 0.23; from 0.05 on the floor of 0.2 applies.
  return startTimedFollowUp(p_Request, skill->getMashSkillName(), offset, std::max(0.25f - time, kMashBlendFloor)) != nullptr;
}

// True means that the release skill started in time. The late paths return false even when they
// start or replay something.
bool NextMainGameState::onAttackButtonReleased(ActionSkillRequest* p_Request)
{
  ActorControllerComponent* controller = actor();
  SkillInstance* running = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
  SkeletalAnimationComponent* animationComponent = skeleton();
  // Stands before the null checks, so the filter bit is removed even when no skill is running any
  // more.
  if (animationComponent != nullptr)
    animationComponent->removeFromAnimationEventFilterMask(kChargeEventFilterBit);
  if (running == nullptr || p_Request == nullptr)
    return false;
  SkeletalAnimationInstance* animation = running->getAnimationInstance();
  const Skill* skill = running->getSkill();
  // Air attacks keep their charge marker and fire no release event.
  if (!isAirAttackSkill(running))
  {
    if (animation != nullptr)
      animation->m_ChargeMarker = 0u;
    if (GameObject* animated = animationComponent != nullptr ? animationComponent->getGameObject() : nullptr)
      animated->fireEvent(kEventChargeReleased, new EventArgs(animated, Name32(), 0u));
  }
  if (skill != nullptr && skill->getChargeable())
    running->setCharging(false);
  const float time = running->getCurrentTime();
  if (animation == nullptr || animation->m_Info == nullptr || skill == nullptr || !skill->getReleaseSkillName().valid())
    return false;

  if (time <= skill->getReleaseSkillTimeout())
  {
    // The start never lies beyond the skill's clamp: a release at 0.4 with a clamp of 0.3 starts
    // at 0.3, and as 0.25 - 0.3 is negative the blend takes the floor of 0.05.
    const float start = std::min(skill->getReleaseSkillTimeClamp(), time);
    return startTimedFollowUp(p_Request, skill->getReleaseSkillName(), start, std::max(0.25f - start, kReleaseBlendFloor)) != nullptr;
  }

  // A late release: the charged animation plays on to its release point, unless it is past it.
  const float releasePoint = animation->m_Info->releasePoint;
  if (time >= releasePoint)
    return false;
  // This one skill gets a follow-up skill at its release point instead of a replay of its
  // animation.
  if (skill->getName() == kLateReleaseSkill)
  {
    startTimedFollowUp(p_Request, kLateReleaseFollowUp, releasePoint, std::max(0.25f - releasePoint, kReleaseBlendFloor));
    return false;
  }
  if (animationComponent == nullptr)
    return false;
  SkeletalAnimationInstance::PlaybackInfo playback = animation->m_Playback;
  // The start position is a fraction of the length: a release point of 0.6 in an animation of 1.5
  // gives 0.4. A length of zero starts at 0 and avoids the division.
  playback.startPosition = animation->getLength() > 0.0f ? releasePoint / animation->getLength() : 0.0f;
  playback.addAnimationFlags(kReplayAnimationFlag);
  animation->setPlaySpeed(0.0f);
  SkeletalAnimationInstance* replay = animationComponent->playAnimation(animation->getName(), Name32(), playback, false);
  if (replay != nullptr)
  {
    // The replay needs the same info, since a later release reads the release point from it and
    // gives up without it.
    replay->m_Info = animation->m_Info;
    replay->setTimePosition(releasePoint);
  }
  running->setAnimationInstance(replay);
  running->setTimePosition(releasePoint);
  // The skill now stands at its release point, so only the rest of its minimum duration delays
  // stamina: 1.0 with a release point of 0.6 leaves 0.4.
  setStaminaRegenDelay(minimumDuration(running) - releasePoint);
  return false;
}
} // namespace Vantrel
