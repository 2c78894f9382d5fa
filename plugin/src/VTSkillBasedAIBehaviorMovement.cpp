// Movement around the target between strikes: choosing a free local direction with the
// obstacle ray and the navigation-mesh probes, checking the current direction, the move
// speed, circling at a steady distance and the directional evade.

#include "VTSkillBasedAIBehavior.h"

#include "TesselCoreLevel.h"

#include "TesselCoreAINavigation.h"
#include "TesselCoreAISkillSelector.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreSkillManager.h"
#include "TesselMath2Util.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>
#include <random>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

namespace
{
// Local directions count front as negative z because localToWorldDirection negates its result: (0,
// 0, -1) comes out along the actor's forward +z axis. By the same negation left comes out along
// the actor's +x axis and right along -x, so these vectors must not be turned by the orientation
// alone.
const glm::vec3 kFrontDirection(0.0f, 0.0f, -1.0f);
const glm::vec3 kBackDirection(0.0f, 0.0f, 1.0f);
const glm::vec3 kLeftDirection(-1.0f, 0.0f, 0.0f);
const glm::vec3 kRightDirection(1.0f, 0.0f, 0.0f);

// The direction hints the skill selector maps to the actor's dodges.
const Name32 kEvadeForwardHint(0xD2B9ABA0u);
const Name32 kEvadeBackwardHint(0xD2B9ABA5u);
const Name32 kEvadePositiveXHint(0xD2B9AB97u);
const Name32 kEvadeNegativeXHint(0xD2B9ABA9u);

// A direction with a squared length below 1e-12 means "use the current one", so a caller can pass
// a zero vector to test the stored moveDirection.
glm::vec3 chosenLocalDirection(const SkillBasedAIBehaviorData& p_Data, const glm::vec3& p_Direction)
{
  return glm::dot(p_Direction, p_Direction) >= 1e-12f ? p_Direction : p_Data.moveDirection;
}

// The path finder counts as present once the level has a navigation graph.
Tessel::Core::PathFinder* levelPathFinder()
{
  // A null result does not stop the actor: hasNavmeshInDirection and validateMoveDirection both
  // take it as a passed test, so a level without a graph leaves movement unrestricted by the mesh.
  Tessel::Core::PathFinder* finder = Tessel::Core::PathFinder::getInstance();
  return finder->getNodeCount() > 0u ? finder : nullptr;
}
} // namespace

// Uses the actor's yaw alone, so a pitched or rolled actor still gets level directions. For an
// actor facing world +x the yaw is atan2(1, 0), or 90 degrees; the turn takes front (0, 0, -1) to
// (-1, 0, 0), and the negation gives (1, 0, 0), straight ahead. The length of the input is kept.
glm::vec3 SkillBasedAIBehavior::localToWorldDirection(const GameObject& p_Actor, const glm::vec3& p_Local)
{
  const glm::vec3 forward = p_Actor.getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  const float yaw = std::atan2(forward.x, forward.z);
  const glm::quat turn = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f));
  return -(turn * p_Local);
}

// A non-zero override in the actor's data replaces the behavior's own mask completely. Zero means
// no override, so it cannot be used to forbid all directions for one actor.
uint32_t SkillBasedAIBehavior::getAllowedTrackingDirections(const SkillBasedAIBehaviorData* p_Data) const
{
  if (p_Data != nullptr && p_Data->AllowedTrackingDirectionsOverride != 0u)
    return p_Data->AllowedTrackingDirectionsOverride;
  return AllowedTrackingDirections;
}

// TrackingSpeed replaces the controller's speed only when the flag is set and the value is
// positive; the modifier scales either one. Without a live controller the second path gives 0,
// which puts the navigation-mesh probes on the actor's own position.
float SkillBasedAIBehavior::getMoveSpeed(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data, bool p_ReportOnly)
{
  const float modifier = p_Data->getMoveSpeedModifier();
  if (hasFlag(SkillBasedFlags::kTrackTargetDuringStrikeInterval) && TrackingSpeed > 0.0f)
    return TrackingSpeed * modifier;
  ActorControllerComponent* controller = p_Data->actorController.getLive();
  return (controller != nullptr ? controller->m_MoveSpeed : 0.0f) * modifier;
}

// In mode 2 a non-zero p_Direction is a world direction and is used as it is, so the caller must
// pass it with unit length. In other modes, or when it is zero, it is local and is converted. The
// vector is also written to: the local path normalizes it in place. A missing actor or level
// counts as not blocked.
bool SkillBasedAIBehavior::isDirectionBlocked(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data, float p_Distance,
                                              glm::vec3& p_Direction, int p_Mode)
{
  GameObject* actor = p_Data->getActorGameObject();
  if (actor == nullptr)
    return false;
  glm::vec3 ray;
  if (p_Mode == 2 && glm::dot(p_Direction, p_Direction) >= 1e-12f)
  {
    ray = p_Direction;
  }
  else
  {
    // A near-zero vector must skip normalize, which would divide by its length;
    // chosenLocalDirection then puts moveDirection in its place.
    if (glm::dot(p_Direction, p_Direction) >= 1e-12f)
      p_Direction = glm::normalize(p_Direction);
    ray = localToWorldDirection(*actor, chosenLocalDirection(*p_Data, p_Direction));
  }
  glm::vec3 origin = actor->getWorldPosition() + glm::vec3(0.0f, 20.0f, 0.0f);
  float length = p_Distance;
  if (auto* capsule = actor->findComponent<Tessel::Core::CharacterControllerComponent>())
  {
    // The ray starts 5 units outside the capsule so that it does not begin inside the actor, and
    // is shortened by the same amount, but to no less than 50. With radius 35 and distance 300 it
    // starts 40 ahead and runs 260; with distance 80 the remaining 40 is raised to 50.
    const float c = capsule->getCapsuleRadius() + 5.0f;
    origin += ray * c;
    length = length - c > 50.0f ? length - c : 50.0f;
  }
  const Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  if (level == nullptr)
    return false;
  const float hit = level->raycast(origin, ray, length, 0x4000801Bu);
  // A negative result is read as no hit, and a hit exactly at the end of the ray does not block.
  return hit >= 0.0f && hit < length;
}

// Looks at the point the actor would reach within directionProbeInterval at its present speed:
// speed 200 and interval 0.5 probe 100 units ahead. The answer is true when there is no actor or
// no graph to judge by, and false when the finder returns no point.
bool SkillBasedAIBehavior::hasNavmeshInDirection(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                                                 glm::vec3& p_Direction)
{
  GameObject* actor = p_Data->getActorGameObject();
  if (actor == nullptr)
    return true;
  const glm::vec3 local = chosenLocalDirection(*p_Data, p_Direction);
  const float speed = getMoveSpeed(p_Component, p_Data, true);
  const glm::vec3 probe =
      actor->getWorldPosition() + localToWorldDirection(*actor, local) * speed * p_Data->directionProbeInterval;
  Tessel::Core::PathFinder* finder = levelPathFinder();
  if (finder == nullptr)
    return true;
  glm::vec3 nearest;
  if (!finder->findNearestPointOnNavmesh(probe, nearest))
    return false;
  // Within reach of the search only: a point off the mesh by more than the search width
  // is no walkable ground.
  const glm::vec3 offset(nearest.x - probe.x, 0.0f, nearest.z - probe.z);
  // The comparison is squared and horizontal. A nearest point 40 off in x and 30 off in z gives
  // 2500, below 3025, and passes; 45 and 40 give 3625 and fail.
  if (glm::dot(offset, offset) > 55.0f * 55.0f)
    return false;
  // Height has its own limit, so a mesh lying on another storey directly above or below the probe
  // does not count as ground.
  return std::fabs(nearest.y - probe.y) < 100.0f;
}

// True means moveDirection can be kept. On false p_Replacement holds a new local direction only if
// one was found; otherwise it still has the caller's value, so the caller must set it beforehand.
bool SkillBasedAIBehavior::validateMoveDirection(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                                                 glm::vec3& p_Replacement)
{
  GameObject* actor = p_Data->getActorGameObject();
  if (actor == nullptr)
    return true;
  const glm::vec3 probe = actor->getWorldPosition() + localToWorldDirection(*actor, p_Data->moveDirection) *
                                                          getMoveSpeed(p_Component, p_Data, true) *
                                                          p_Data->directionProbeInterval;
  Tessel::Core::PathFinder* finder = levelPathFinder();
  if (finder == nullptr)
    return true;
  glm::vec3 nearest;
  if (!finder->findNearestPointOnNavmesh(probe, nearest))
    return false;
  const glm::vec3 offset(nearest.x - probe.x, 0.0f, nearest.z - probe.z);
  // This reach is wider than the 55 units of hasNavmeshInDirection because a probe somewhat off
  // the mesh can still be steered back. Beyond it no replacement is offered.
  if (glm::dot(offset, offset) > 150.0f * 150.0f || std::fabs(nearest.y - probe.y) >= 100.0f)
    return false;
  const glm::vec3 gap = nearest - probe;
  // Closer than 5 units, height included, counts as standing on the mesh.
  if (glm::dot(gap, gap) < 25.0f)
  {
    // On the mesh: the ground there must be one the actor may walk, else it turns around.
    ActorControllerComponent* controller = p_Data->actorController.getLive();
    glm::vec3 onMesh;
    if (finder->isValidPosition(probe, onMesh, controller != nullptr ? controller->getAllowanceGroundType() : 0u))
      return true;
    p_Replacement = -p_Data->moveDirection;
    return false;
  }
  // The gap is at least 5 units long here, so normalizing never divides by zero.
  const glm::vec3 towardMesh = glm::normalize(gap);
  const uint32_t allowed = getAllowedTrackingDirections(p_Data);
  const struct
  {
    uint32_t bit;
    glm::vec3 local;
  } kCandidates[] = {{TrackingDirection::kFront, kFrontDirection},
                     {TrackingDirection::kBack, kBackDirection},
                     {TrackingDirection::kLeft, kLeftDirection},
                     {TrackingDirection::kRight, kRightDirection}};
  // The allowed direction that points most nearly toward the mesh wins, and a tie keeps the
  // earlier row. With yaw 0 and the mesh toward world +x, front and back score 0, left scores 1
  // and right -1, so left is taken.
  float best = -1.0f;
  for (const auto& candidate : kCandidates)
  {
    if ((allowed & candidate.bit) == 0u)
      continue;
    const float product = glm::dot(localToWorldDirection(*actor, candidate.local), towardMesh);
    if (product > best)
    {
      best = product;
      p_Replacement = candidate.local;
    }
  }
  // False is returned even when a replacement was found, since the answer is about the current
  // direction.
  return false;
}

// A direction stays free only if it passes both the obstacle ray and the mesh probe. Directions
// that are not allowed are skipped with their free bit still set; that does no harm because
// pickTrackingDirection applies the allowed mask again.
void SkillBasedAIBehavior::findFreeDirections(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data)
{
  const uint32_t allowed = getAllowedTrackingDirections(p_Data);
  uint32_t free = TrackingDirection::kAll;
  const struct
  {
    uint32_t bit;
    glm::vec3 local;
  } kProbes[] = {{TrackingDirection::kFront, kFrontDirection},
                 {TrackingDirection::kBack, kBackDirection},
                 {TrackingDirection::kRight, kRightDirection},
                 {TrackingDirection::kLeft, kLeftDirection}};
  for (const auto& probe : kProbes)
  {
    if ((allowed & probe.bit) == 0u)
      continue;
    glm::vec3 direction = probe.local;
    if (isDirectionBlocked(p_Component, p_Data, 300.0f, direction, 0))
    {
      free &= ~probe.bit;
      continue;
    }
    // Set afresh because isDirectionBlocked takes the vector by reference and may change it.
    direction = probe.local;
    if (!hasNavmeshInDirection(p_Component, p_Data, direction))
      free &= ~probe.bit;
  }
  GameObject* target = p_Data->getTargetGameObject();
  GameObject* actor = p_Data->getActorGameObject();
  if ((allowed & free & TrackingDirection::kFront) != 0u && target != nullptr && actor != nullptr)
  {
    const float tracking = getTrackingDistance();
    const glm::vec3 toTarget = target->getWorldPosition() - actor->getWorldPosition();
    // Front is dropped once the target is nearer than half the tracking distance, so the actor
    // does not walk into it. With a tracking distance of 400 that happens below 200; the factor
    // 0.25 is the half, squared.
    if (glm::dot(toTarget, toTarget) < 0.25f * tracking * tracking)
      free &= ~TrackingDirection::kFront;
  }
  // With nothing free this stores a zero vector, so the actor has no direction to move in.
  p_Data->moveDirection = pickTrackingDirection(p_Data, free);
  p_Data->moveDirectionDuration =
      hasFlag(SkillBasedFlags::kTrackDirectionLocked) ? std::numeric_limits<float>::max() : 2.5f;
}

// Gives each usable direction one slot and draws among the slots, so all of them are equally
// likely.
glm::vec3 SkillBasedAIBehavior::pickTrackingDirection(SkillBasedAIBehaviorData* p_Data, uint32_t p_FreeDirections)
{
  const uint32_t allowed = getAllowedTrackingDirections(p_Data);
  const uint32_t usable = allowed & p_FreeDirections & TrackingDirection::kAll;
  if (usable == 0u)
    return glm::vec3(0.0f);
  glm::vec3 candidates[4];
  uint32_t count = 0u;
  if ((usable & TrackingDirection::kFront) != 0u)
    candidates[count++] = kFrontDirection;
  if ((usable & TrackingDirection::kBack) != 0u)
    candidates[count++] = kBackDirection;
  if ((usable & TrackingDirection::kLeft) != 0u)
    candidates[count++] = kLeftDirection;
  if ((usable & TrackingDirection::kRight) != 0u)
    candidates[count++] = kRightDirection;
  return candidates[Tessel::Math2::Util::randomInt(0, static_cast<int32_t>(count) - 1)];
}

// Predicts the next position along p_Direction, pulls it onto the circle around the target and
// turns p_Direction toward that point. A straight sideways step would widen the circle: at
// distance 300 a step of 40 ends about 302.7 away.
void SkillBasedAIBehavior::keepDistanceWhileCircling(SkillBasedAIBehaviorData* p_Data, float p_Speed, float p_Seconds,
                                                     glm::vec3& p_Direction)
{
  GameObject* actor = p_Data->getActorGameObject();
  GameObject* target = p_Data->getTargetGameObject();
  if (actor == nullptr || target == nullptr)
    return;
  float distance = p_Data->getDistanceToTarget();
  const glm::vec3 targetPosition = target->getWorldPosition();
  const glm::vec3 position = actor->getWorldPosition();
  const glm::vec3 next = position + p_Direction * p_Speed * p_Seconds;
  const glm::vec3 away = next - targetPosition;
  const float awayLength = glm::length(away);
  const glm::vec3 u = awayLength > 0.0f ? away / awayLength : glm::vec3(0.0f);
  // A drift of up to 5 units is corrected back to the remembered distance, so small errors do not
  // add up. Remembered 300 and measured 304 steers for 300; measured 320 makes 320 the new circle.
  if (std::fabs(p_Data->circlingDistance - distance) <= 5.0f)
    distance = p_Data->circlingDistance;
  const glm::vec3 heading = targetPosition + u * distance - position;
  const float headingLength = glm::length(heading);
  // A zero heading, as with no step to take at the right distance, leaves p_Direction unchanged.
  if (headingLength > 0.0f)
    p_Direction = heading / headingLength;
  p_Data->circlingDistance = distance;
}

// True means the request was dealt with, not that a dodge started: it is also returned when the
// chosen skill is on cooldown or lacks space. The current probability is reset before any test, so
// a failed attempt resets it too.
bool SkillBasedAIBehavior::tryEvade(SkillBasedAIBehaviorData* p_Data, bool p_Force)
{
  p_Data->EvadeCurrentProbability = 0.0f;
  ActorControllerComponent* controller = p_Data->actorController.getLive();
  Tessel::Core::SkillSelector* selector = controller != nullptr ? controller->getSkillSelector() : nullptr;
  GameObject* actor = p_Data->getActorGameObject();
  if (selector == nullptr || actor == nullptr)
    return false;
  // The hint follows where the locomotion is taking the actor, seen from the actor itself.
  glm::vec3 local = glm::inverse(actor->getWorldOrientation()) * controller->getDesiredMoveDirectionWorldSpace();
  if (glm::dot(local, local) > 1e-16f)
    local = glm::normalize(local);
  // Forward is the default and stays for forward movement, for a standing actor and for an exact
  // tie of x and z. Here +z is forward, unlike in the local move directions. A local (0.8, 0,
  // -0.6) gives the positive x hint, (0.5, 0, -0.87) the backward one.
  Name32 hint = kEvadeForwardHint;
  if (std::fabs(local.z) > std::fabs(local.x) && local.z < 0.0f)
    hint = kEvadeBackwardHint;
  else if (std::fabs(local.z) < std::fabs(local.x))
    hint = local.x < 0.0f ? kEvadeNegativeXHint : kEvadePositiveXHint;
  Tessel::Core::SkillManager* skills = Tessel::Core::SkillManager::getInstance();
  Name32 skillName = selector->getSkillName(hint, Name32::Blank);
  if (skills->getSkillByName(skillName) == nullptr)
  {
    // The actor has no skill for that way out: any of its backward and sideways dodges will do.
    struct Candidate
    {
      Name32 hint;
      Name32 skill;
    };
    Candidate candidates[3];
    int32_t count = 0;
    // Forward is left out of this list, so a fallback draw always gets past the forward test
    // below.
    for (const Name32 fallback : {kEvadeBackwardHint, kEvadePositiveXHint, kEvadeNegativeXHint})
    {
      const Name32 name = selector->getSkillName(fallback, Name32::Blank);
      if (skills->getSkillByName(name) != nullptr)
        candidates[count++] = Candidate{fallback, name};
    }
    if (count == 0)
      return false;
    const Candidate& drawn = candidates[Tessel::Math2::Util::randomInt(0, count - 1)];
    hint = drawn.hint;
    skillName = drawn.skill;
  }
  // Must come after the fallback, which may have replaced the forward hint by another.
  if (hint == kEvadeForwardHint && !p_Force)
    return false;
  Tessel::Core::Skill* skill = skills->getSkillByName(skillName);
  if (isSkillEntryUsable(p_Data, skill) && !skills->isOnCooldown(actor->getName(), skill->getName(), 0u))
  {
    bool interrupt = true;
    if (const Tessel::Core::SkillInstance* running = controller->getCurrentSkillInstance())
    {
      interrupt = running->isInsideCancelTimeWindow();
      if (interrupt && running->getSkill() != nullptr)
      {
        const glm::vec2 window = running->getSkill()->getCancelTimeWindow();
        // A cancel window with both ends negative marks a skill that must not be interrupted,
        // whatever the time test said.
        interrupt = !(window.x < 0.0f && window.y < 0.0f);
      }
    }
    controller->activateSkill(skill, interrupt, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, p_Data->getTargetGameObject());
    // The dodge itself carries the actor; the locomotion stands still under it.
    if (auto* movement = controller->getMovementInstanceController())
      movement->_setOverrideCurrentSpeed(controller->getCurrentMoveSpeed());
    // The speed override above reads the current speed first, before the desired speed drops to
    // zero.
    controller->setDesiredSpeed(0.0f);
  }
  return true;
}

// Makes none of the space, cooldown and cancel-window tests of tryEvade, so a caller that needs
// them must make them first. The result is true even without a controller.
bool SkillBasedAIBehavior::activateBackwardEvade(SkillBasedAIBehaviorData* p_Data)
{
  ActorControllerComponent* controller = p_Data->actorController.getLive();
  // The hint is handed over as the request itself: the actor's own selector names its dodge.
  if (controller != nullptr)
    controller->activateSkill(kEvadeBackwardHint, true, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f,
                              p_Data->getTargetGameObject());
  return true;
}
} // namespace Vantrel
