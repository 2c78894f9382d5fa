// The drone's three waypoint paths: the job that keeps them up to date on the AI thread pool
// and the game thread's path following with its stuck detection.
//
// The job works from the snapshot the game thread took before offering it
// (m_PathJobInput) and writes the paths under m_PathLock. What it asks of the game thread
// (drop the target, return to base) it records in two atomic flags that the next navigation
// update applies.

#include "VTBaseDroneAIBehavior.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreLevel.h"
#include "VTGameObjectNames.h"
#include "VTWorldFrame.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;
using Tessel::Foundation::ScopedCriticalSection;

// The level is handed the address of a member of this object, so the job must be withdrawn before
// the object goes away.
void BaseDroneAIBehaviorData::releasePathJob()
{
  Tessel::Core::Level::withdrawAIJob(&m_PathJob);
}

// Queries the game objects before taking the lock, which then covers just the copy. Absent objects
// leave zero positions, so readers must check the has flags first.
void BaseDroneAIBehaviorData::snapshotPathJobInput()
{
  DronePathJobInput input;
  input.position = m_Self != nullptr ? m_Self->getWorldPosition() : glm::vec3(0.0f);
  input.hasBase = m_HasBase;
  input.basePosition = m_BasePosition;
  input.hasMaster = m_Master != nullptr;
  input.masterPosition = m_Master != nullptr ? m_Master->getWorldPosition() : glm::vec3(0.0f);
  input.masterIsHero = m_MasterName == kHeroName;
  GameObject* target = getTargetGameObject();
  input.hasTarget = target != nullptr;
  input.targetPosition = target != nullptr ? target->getWorldPosition() : glm::vec3(0.0f);
  input.hoverHeight = m_HoverHeight;
  ScopedCriticalSection lock(m_PathLock);
  m_PathJobInput = input;
}

void BaseDroneAIBehaviorData::applyPathJobRequests()
{
  // The exchange reads and clears the flag in one step, so a request raised by the job in between
  // is neither lost nor applied twice.
  if (m_TargetDropRequested.exchange(false, std::memory_order_acq_rel))
  {
    setTargetByName(Name32::Blank);
    m_ReturnToBaseRequested.store(true, std::memory_order_release);
  }
}

void BaseDroneAIBehaviorData::runPathJob(BaseDroneAIBehavior* p_Behavior)
{
  if (p_Behavior == nullptr)
    return;
  // Each run serves one path in the order base, master, target; a slot without its object does no
  // path work. The slot changes outside the lock, so runs for one drone must not overlap.
  m_PathJobSlot = (m_PathJobSlot + 1u) % 3u;
  DronePathJobInput input;
  {
    ScopedCriticalSection lock(m_PathLock);
    ++m_PathJobRuns;
    input = m_PathJobInput;
  }
  const glm::vec3 hover(0.0f, input.hoverHeight, 0.0f);
  if (m_PathJobSlot == 0u && input.hasBase)
    p_Behavior->updatePath(this, m_BasePath, input.basePosition);
  else if (m_PathJobSlot == 1u && input.hasMaster)
    p_Behavior->updatePath(this, m_MasterPath, input.masterPosition + hover);
  else if (m_PathJobSlot == 2u && input.hasTarget)
    p_Behavior->updatePath(this, m_TargetPath, input.targetPosition + hover);

  ScopedCriticalSection lock(m_PathLock);
  // Paths without a master or target do not hold up the round, but a base is required for it to
  // complete.
  bool all = input.hasBase && m_BasePath.m_Done;
  if (input.hasMaster)
    all = all && m_MasterPath.m_Done;
  if (input.hasTarget)
    all = all && m_TargetPath.m_Done;
  // Resetting the counter puts the paths back on ordinary upkeep until the 30th run from here,
  // when the shortcut pass may start again.
  if (all)
  {
    m_BasePath.m_Done = false;
    m_MasterPath.m_Done = false;
    m_TargetPath.m_Done = false;
    m_PathJobRuns = 0u;
  }
}

// Keeps the first point at the drone and the last at the destination, with at least two points
// unless the path is empty. The lock is held through all raycasts, so followPath can wait on it.
void BaseDroneAIBehavior::updatePath(BaseDroneAIBehaviorData* p_Data, DronePath& p_Path,
                                     const glm::vec3& p_Destination) const
{
  ScopedCriticalSection lock(p_Data->m_PathLock);
  const glm::vec3 position = p_Data->m_PathJobInput.position;
  const bool targetPath = &p_Path == &p_Data->m_TargetPath;
  std::vector<glm::vec3>& points = p_Path.m_Points;
  // Runs on the job's thread, so it only clears the path and raises flags; the target itself is
  // changed later in applyPathJobRequests.
  auto giveUpTarget = [&]() {
    p_Path.clear();
    p_Data->m_TargetDropRequested.store(true, std::memory_order_release);
    p_Data->m_ReturnToBaseRequested.store(true, std::memory_order_release);
  };

  // An empty path starts as a straight line even if that line is blocked; later runs then add
  // waypoints.
  if (points.empty() || isLineClear(p_Data, position, p_Destination, 0u))
  {
    points.assign({position, p_Destination});
    if (targetPath && !isLineClear(p_Data, position, p_Destination, DroneConst::kTargetMask))
      giveUpTarget();
    return;
  }
  // While the next waypoint is in sight the front simply follows the drone. Otherwise the old
  // front stays as a waypoint: A, B, C becomes P, A, B, C, leading back to where B was visible.
  // The far end is treated likewise for a moving destination.
  if (isLineClear(p_Data, position, points[1], 0u))
    points.front() = position;
  else
    points.insert(points.begin(), position);
  if (isLineClear(p_Data, p_Destination, points[points.size() - 2u], 0u))
    points.back() = p_Destination;
  else
    points.push_back(p_Destination);
  // Only the last leg is tested with the target mask, since the final approach decides whether the
  // target can be reached.
  if (targetPath && !isLineClear(p_Data, points[points.size() - 2u], points.back(), DroneConst::kTargetMask))
  {
    giveUpTarget();
    return;
  }

  if (p_Data->m_PathJobRuns >= 30u && points.size() > 2u && !p_Path.m_Done)
  {
    // Shortcut pass: one waypoint index per run.
    const uint32_t k = p_Path.m_SmoothIndex;
    // Searching from the far end makes the first clear line the longest cut. With five points, k =
    // 0 and point 3 in sight, points 1 and 2 go and three remain.
    for (uint32_t i = static_cast<uint32_t>(points.size()) - 1u; i >= k + 2u && i < points.size(); --i)
    {
      if (isLineClear(p_Data, points[k], points[i], 0u))
      {
        points.erase(points.begin() + k + 1u, points.begin() + i);
        break;
      }
    }
    // In that example 2 < 3, so the next run continues at index 1, where 3 < 3 fails and the path
    // is done. An index left beyond a shortened path ends here too.
    if (k + 2u < points.size())
      ++p_Path.m_SmoothIndex;
    else
    {
      p_Path.m_SmoothIndex = 0u;
      p_Path.m_Done = true;
    }
  }
  else
  {
    if (points.size() <= 2u)
      return;
    // Ordinary upkeep only tries to skip the second point and, further down, the second to last.
    if (isLineClear(p_Data, points[0], points[2], 0u))
      points.erase(points.begin() + 1);
    // Behind the hero, a waypoint the drone has practically reached is dropped without a line
    // test.
    if (&p_Path == &p_Data->m_MasterPath && p_Data->m_PathJobInput.masterIsHero && points.size() > 2u &&
        horizontalDistance(points[1], position) < 5.0f)
      points.erase(points.begin() + 1);
    const size_t n = points.size();
    if (n <= 2u)
      return;
    if (isLineClear(p_Data, points[n - 1u], points[n - 3u], 0u))
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(n - 2u));
  }
  // With three points, index 1 is also the second to last, so the second call needs four.
  const size_t count = points.size();
  if (count > 2u)
    smoothPathPoint(p_Data, p_Path, 1u);
  if (count > 3u)
    smoothPathPoint(p_Data, p_Path, static_cast<uint32_t>(count - 2u));
}

void BaseDroneAIBehavior::smoothPathPoint(BaseDroneAIBehaviorData* p_Data, DronePath& p_Path, uint32_t p_Index) const
{
  std::vector<glm::vec3>& points = p_Path.m_Points;
  // The ends are the drone and the destination and must not be shifted.
  if (p_Index == 0u || p_Index + 1u >= points.size())
    return;
  const glm::vec3& previous = points[p_Index - 1u];
  const glm::vec3& next = points[p_Index + 1u];
  const glm::vec3 point = points[p_Index];
  const glm::vec3 chord = next - previous;
  const float chordLength = glm::length(chord);
  if (chordLength < 1e-8f)
    return;
  // The horizontal perpendicular of the chord towards the inside of the bend.
  glm::vec3 inside(-chord.z, 0.0f, chord.x);
  inside /= chordLength;
  if (glm::dot(inside, previous - point) < 0.0f)
    inside = -inside;
  float wall = 0.0f;
  // A surface at 100 moves the point 150 back along the ray; at 250 or more there is room enough.
  if (!raycastStatic(p_Data, point, inside, 0u, false, &wall) || wall >= 250.0f)
    return;
  const glm::vec3 candidate = point - inside * (250.0f - wall);
  // The shift counts only if both neighbours still have a clear line to it, so it cannot break a
  // leg that was passable.
  if (isLineClear(p_Data, previous, candidate, 0u) && isLineClear(p_Data, next, candidate, 0u))
    points[p_Index] = candidate;
}

// True means the path is still being followed; false means there is no usable path, the end was
// reached, or the drone gave up as stuck.
bool BaseDroneAIBehavior::followPath(BaseDroneAIBehaviorData* p_Data, DronePath& p_Path, float p_ArrivalDistance,
                                     float p_Seconds) const
{
  if (p_Data->m_Self == nullptr)
    return false;
  const glm::vec3 position = p_Data->m_Self->getWorldPosition();
  glm::vec3 waypoint;
  size_t count = 0u;
  {
    ScopedCriticalSection lock(p_Data->m_PathLock);
    count = p_Path.m_Points.size();
    if (count < 2u)
      return false;
    waypoint = p_Path.m_Points[1];
    // A changed point count is taken as progress and restarts both stuck timers. Moving fast again
    // does not, so slow moments add up.
    if (count != p_Data->m_FollowedPathPointCount)
    {
      p_Data->m_FollowedPathPointCount = static_cast<uint32_t>(count);
      p_Data->m_StuckTime = 0.0f;
      p_Data->m_StuckTimeOnBasePath = 0.0f;
    }
  }
  const glm::vec3 toWaypoint = waypoint - position;
  p_Data->m_DesiredMove = toWaypoint;
  const bool near = horizontalDistance(waypoint, position) < p_ArrivalDistance;
  // Before the last leg the wish gets a fixed length, so the drone does not brake at each
  // waypoint; on the last leg the remaining distance sets the speed.
  if (count > 2u)
  {
    const float length = glm::length(toWaypoint);
    if (length > 1e-8f)
      p_Data->m_DesiredMove = toWaypoint / length * std::max(m_FollowSpeedFactor, 536.25f);
  }
  if (!near)
    return true;
  if (count == 2u)
  {
    p_Data->m_Speed = 0.0f;
    p_Data->m_Self->fireEvent(Tessel::Core::ActorControllerComponent::EventTargetPositionReached, nullptr);
    return false;
  }
  // From here the drone is near an intermediate waypoint. Removing that point is left to
  // updatePath, so this only watches for a drone that stays slow beside it.
  const Tessel::Core::CharacterControllerComponent* controller = p_Data->m_CharacterController.getLive();
  if (controller == nullptr)
    return true;
  const glm::vec3& velocity = controller->getCurrentVelocity();
  // The factor is 1/64, so in squared form this asks for an eighth of the follow speed: 50 at a
  // factor of 400.
  if (glm::dot(velocity, velocity) >= m_FollowSpeedFactor * m_FollowSpeedFactor * 0.015625f)
    return true;
  if (&p_Path != &p_Data->m_BasePath)
  {
    p_Data->m_StuckTime += p_Seconds;
    // Slower drones get more time: a factor of 550 allows 1.5 seconds.
    if (p_Data->m_StuckTime >= 825.0f / m_FollowSpeedFactor)
    {
      {
        ScopedCriticalSection lock(p_Data->m_PathLock);
        p_Path.clear();
      }
      p_Data->m_ReturnToBaseRequested.store(true, std::memory_order_release);
      return false;
    }
    return true;
  }
  p_Data->m_StuckTimeOnBasePath += p_Seconds;
  // The time keeps growing while the drone is visible, so after 30 seconds the first qualifying
  // unseen update sends it home.
  if (p_Data->m_StuckTimeOnBasePath >= 30.0f && !p_Data->m_Self->wasVisibleLastFrame(0u))
  {
    // Home by teleport, while nobody sees it.
    if (Tessel::Core::AIComponent* component = p_Data->getAIComponent())
      component->returnToBase(true, true);
  }
  return true;
}
} // namespace Vantrel
