// Routes, the navigation-graph path finder and AI groups.

#include "TesselCoreAINavigation.h"
#include "TesselCoreAIBehavior.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreAIHitEntry.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace Tessel::Core
{
namespace
{
// Height is ignored, so a node covers a column and not a sphere: (0, 0, 0) and (3, 9, 4) are 5
// apart.
float planarDistance(const glm::vec3& p_A, const glm::vec3& p_B)
{
  const float dx = p_A.x - p_B.x;
  const float dz = p_A.z - p_B.z;
  return std::sqrt(dx * dx + dz * dz);
}
} // namespace

RouteManager* RouteManager::getInstance()
{
  static RouteManager s_Manager;
  return &s_Manager;
}

// Asking for a name that exists returns that route unchanged, so a name stands for one route.
Route* RouteManager::createRoute(Foundation::Name32 p_Name)
{
  if (Route* existing = getByName(p_Name))
    return existing;
  // Each route has its own allocation, so pointers handed out earlier survive the growth of the
  // vector.
  m_Routes.push_back(std::make_unique<Route>(p_Name));
  return m_Routes.back().get();
}

Route* RouteManager::getByName(Foundation::Name32 p_Name) const
{
  for (const auto& route : m_Routes)
    if (route->getName() == p_Name)
      return route.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------

PathFinder* PathFinder::getInstance()
{
  static PathFinder s_Finder;
  return &s_Finder;
}

// The returned index is the node's identity for link and linkByLine, and it holds until clear.
uint32_t PathFinder::addNode(const glm::vec3& p_Position, float p_Radius, uint8_t p_GroundType)
{
  m_Nodes.push_back(Node{p_Position, p_Radius, {}, p_GroundType});
  return static_cast<uint32_t>(m_Nodes.size() - 1u);
}

// Links run both ways. Unknown indices and a link of a node to itself are ignored; a repeated link
// is stored again but changes no result, as the search visits a node once.
void PathFinder::link(uint32_t p_A, uint32_t p_B)
{
  if (p_A >= m_Nodes.size() || p_B >= m_Nodes.size() || p_A == p_B)
    return;
  m_Nodes[p_A].links.push_back(p_B);
  m_Nodes[p_B].links.push_back(p_A);
}

// Rides are kept apart from walking links so that a search can leave them out. A blank line is
// refused because a blank name marks a walked step in findNodePath.
void PathFinder::linkByLine(uint32_t p_A, uint32_t p_B, Foundation::Name32 p_Line)
{
  if (p_A >= m_Nodes.size() || p_B >= m_Nodes.size() || p_A == p_B || !p_Line.valid())
    return;
  m_Nodes[p_A].lines.emplace_back(p_B, p_Line);
  m_Nodes[p_B].lines.emplace_back(p_A, p_Line);
}

// Ends the finder's ownership of the paths from createPath, so raw pointers to them must not be
// used afterwards. Requests still queued are dropped without an answer.
void PathFinder::clear()
{
  m_Nodes.clear();
  m_Pending.clear();
  m_OwnedPaths.clear();
  m_CreatedPaths = 0u;
  m_RequestCount = 0u;
  m_AgentPlacements = 0u;
  m_LastAgentPlacement = glm::vec3(0.0f);
  m_LastPlacedAgent = nullptr;
}

// Where discs overlap, the nearest centre owns the spot: with radius 5 at x = 0 and x = 8, a point
// at x = 3.5 belongs to the first (3.5 against 4.5). On a tie the node added earlier wins, and -1
// means that no disc holds the point.
int32_t PathFinder::findNode(const glm::vec3& p_Position) const
{
  int32_t best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < m_Nodes.size(); ++i)
  {
    const float distance = planarDistance(p_Position, m_Nodes[i].position);
    if (distance <= m_Nodes[i].radius && distance < bestDistance)
    {
      best = static_cast<int32_t>(i);
      bestDistance = distance;
    }
  }
  return best;
}

bool PathFinder::isOnNavmesh(const glm::vec3& p_Position) const
{
  return findNode(p_Position) >= 0;
}

// Without any nodes, every position is valid. Otherwise an allowance of 0 accepts each ground type
// above 0, which rules out spots off the graph, and another allowance is left to allows. p_OnMesh
// is the position as given, not moved onto the graph.
bool PathFinder::isValidPosition(const glm::vec3& p_Position, glm::vec3& p_OnMesh, uint8_t p_AllowanceGroundType) const
{
  p_OnMesh = p_Position;
  const uint8_t ground = getGroundTypeIndex(p_Position);
  return m_Nodes.empty() || (p_AllowanceGroundType == 0u ? ground > 0u : allows(p_AllowanceGroundType, ground));
}

// 0 is the answer off the graph and also for a node added with type 0, so it does not tell the two
// apart.
uint8_t PathFinder::getGroundTypeIndex(const glm::vec3& p_Position) const
{
  const int32_t node = findNode(p_Position);
  return node >= 0 ? m_Nodes[node].groundType : 0u;
}

// Each allowed node offers one candidate point, and the closest in the plane wins. When none
// qualifies the result is false and p_Nearest is left alone.
bool PathFinder::findNearestPointOfAllowedGroundType(const glm::vec3& p_Position, uint8_t p_AllowanceGroundType,
                                                     float p_Radius, glm::vec3& p_Nearest) const
{
  bool found = false;
  float bestDistance = std::numeric_limits<float>::max();
  for (const Node& node : m_Nodes)
  {
    if (!allows(p_AllowanceGroundType, node.groundType))
      continue;
    // Into the disc, the agent's radius clear of its edge.
    const float reach = std::max(node.radius - std::max(p_Radius, 0.0f), 0.0f);
    glm::vec3 offset(p_Position.x - node.position.x, 0.0f, p_Position.z - node.position.z);
    const float distance = glm::length(offset);
    // With radius 5 and an agent of radius 1 the reach is 4; a point 8 from the centre is scaled
    // by 4 / 8 and lands 4 from it. The division is sound because the distance exceeds a reach
    // that is never below 0. An agent wider than the disc gets the centre.
    glm::vec3 candidate = distance > reach ? node.position + offset * (reach / distance)
                                           : glm::vec3(p_Position.x, node.position.y, p_Position.z);
    // A neighbour of a type the agent may not walk can own that spot; the centre is the node's own.
    if (!allows(p_AllowanceGroundType, getGroundTypeIndex(candidate)))
      candidate = node.position;
    // Even the centre can belong to another node, when one added earlier shares it; this node then
    // offers nothing.
    if (!allows(p_AllowanceGroundType, getGroundTypeIndex(candidate)))
      continue;
    const float toCandidate = planarDistance(p_Position, candidate);
    if (toCandidate < bestDistance)
    {
      bestDistance = toCandidate;
      p_Nearest = candidate;
      found = true;
    }
  }
  return found;
}

bool PathFinder::isAgentOnNavmesh(const GameObject* p_Object) const
{
  return p_Object != nullptr && isOnNavmesh(p_Object->getWorldPosition());
}

// Tests a single candidate, the goal brought onto the graph. If no walk leads there, the answer is
// false and p_Point keeps its value.
bool PathFinder::findNearestReachablePoint(const GameObject* p_Object, const glm::vec3& p_Goal, glm::vec3& p_Point,
                                           int32_t, int32_t, int32_t) const
{
  glm::vec3 nearest = p_Goal;
  if (p_Object == nullptr || !findNearestPointOnNavmesh(p_Goal, nearest))
    return false;
  glm::vec3 start = p_Object->getWorldPosition();
  // The result can be ignored: the call above succeeded, so the graph has nodes.
  findNearestPointOnNavmesh(start, start);
  if (!isReachable(start, nearest))
    return false;
  p_Point = nearest;
  return true;
}

// Fails only on an empty graph, leaving p_Nearest as it was. A position already on the graph is
// returned with its own height.
bool PathFinder::findNearestPointOnNavmesh(const glm::vec3& p_Position, glm::vec3& p_Nearest) const
{
  if (m_Nodes.empty())
    return false;
  if (isOnNavmesh(p_Position))
  {
    p_Nearest = p_Position;
    return true;
  }
  float bestGap = std::numeric_limits<float>::max();
  for (const Node& node : m_Nodes)
  {
    const float distance = planarDistance(p_Position, node.position);
    // Compares distances to the edge, not the centre: a disc of radius 10 whose centre is 12 away
    // (gap 2) beats one of radius 1 at 5 (gap 4).
    const float gap = distance - node.radius;
    if (gap < bestGap)
    {
      bestGap = gap;
      glm::vec3 offset(p_Position.x - node.position.x, 0.0f, p_Position.z - node.position.z);
      // Scales the offset to the disc's edge, by 0.25 for distance 8 and radius 2, and takes the
      // height from the node. The test guards the division.
      p_Nearest = node.position + (distance > 0.0f ? offset * (node.radius / distance) : glm::vec3(0.0f));
    }
  }
  return true;
}

// Breadth-first, so the way found has the fewest links, not the least length. Rides are followed
// only when p_Lines is given; it then runs parallel to p_Nodes, each entry naming the line that
// leads to that node and staying blank for a walked step and for the start. A negative index,
// findNode's answer off the graph, gives false with both lists empty.
bool PathFinder::findNodePath(int32_t p_From, int32_t p_To, std::vector<uint32_t>& p_Nodes,
                              std::vector<Foundation::Name32>* p_Lines) const
{
  p_Nodes.clear();
  if (p_Lines != nullptr)
    p_Lines->clear();
  if (p_From < 0 || p_To < 0)
    return false;
  std::vector<int32_t> previous(m_Nodes.size(), -1);
  std::vector<Foundation::Name32> viaLine(m_Nodes.size());
  std::vector<bool> seen(m_Nodes.size(), false);
  std::deque<uint32_t> open;
  open.push_back(static_cast<uint32_t>(p_From));
  seen[p_From] = true;
  const auto reach = [&](uint32_t p_Node, uint32_t p_Next, Foundation::Name32 p_Line) {
    if (seen[p_Next])
      return;
    // Marked when queued, not when taken out, so a node enters the queue once and keeps the
    // predecessor that reached it first.
    seen[p_Next] = true;
    previous[p_Next] = static_cast<int32_t>(p_Node);
    viaLine[p_Next] = p_Line;
    open.push_back(p_Next);
  };
  while (!open.empty())
  {
    const uint32_t node = open.front();
    open.pop_front();
    if (node == static_cast<uint32_t>(p_To))
    {
      // Follows the predecessors back to the start, whose -1 ends the loop: 4, 2, 0 is collected
      // and then reversed to 0, 2, 4.
      for (int32_t at = p_To; at >= 0; at = previous[at])
      {
        p_Nodes.push_back(static_cast<uint32_t>(at));
        if (p_Lines != nullptr)
          p_Lines->push_back(viaLine[at]);
      }
      std::reverse(p_Nodes.begin(), p_Nodes.end());
      if (p_Lines != nullptr)
        std::reverse(p_Lines->begin(), p_Lines->end());
      return true;
    }
    // A walk is taken before a ride wherever both lead on.
    for (uint32_t next : m_Nodes[node].links)
      reach(node, next, Foundation::Name32::Blank);
    if (p_Lines == nullptr)
      continue;
    for (const auto& [next, line] : m_Nodes[node].lines)
      reach(node, next, line);
  }
  return false;
}

// Counts walking links only, since no list of lines is passed. It is false if either point lies
// off the graph.
bool PathFinder::isReachable(const glm::vec3& p_From, const glm::vec3& p_To) const
{
  std::vector<uint32_t> nodes;
  return findNodePath(findNode(p_From), findNode(p_To), nodes);
}

bool PathFinder::raycastNavmesh(const glm::vec3& p_From, const glm::vec3& p_To) const
{
  const int kSamples = 16;
  // Tests 17 points with both ends included, so the spacing grows with the length: a line of 32
  // units is checked every 2 units.
  for (int i = 0; i <= kSamples; ++i)
  {
    const float t = static_cast<float>(i) / kSamples;
    if (!isOnNavmesh(p_From + (p_To - p_From) * t))
      return false;
  }
  return true;
}

// Only queues the search; the points and the final state come with the next processRequests. The
// queue and the caller share the path, so it lives on even if the caller lets go first.
std::shared_ptr<PathFinderPath> PathFinder::requestPath(const glm::vec3& p_From, const glm::vec3& p_To)
{
  auto path = std::make_shared<PathFinderPath>();
  path->m_From = p_From;
  path->m_To = p_To;
  m_Pending.push_back(path);
  ++m_RequestCount;
  return path;
}

bool PathFinder::searchPoints(PathFinderPath& p_Path) const
{
  std::vector<uint32_t> nodes;
  std::vector<Foundation::Name32> lines;
  // Returns before anything is written, so a failed search leaves the path's earlier points in
  // place.
  if (!findNodePath(findNode(p_Path.m_From), findNode(p_Path.m_To), nodes, &lines))
    return false;
  p_Path.m_Points.clear();
  p_Path.m_Current = 0u;
  p_Path.m_LineName = Foundation::Name32::Blank;
  p_Path.m_Points.push_back(p_Path.m_From);
  // The walk goes as far as the first line of the way: its points end where the line is boarded.
  const auto boarding = std::find_if(lines.begin(), lines.end(), [](Foundation::Name32 p_Line) { return p_Line.valid(); });
  if (boarding != lines.end())
  {
    const size_t line = static_cast<size_t>(boarding - lines.begin());
    // With nodes 0 to 3 and a line leading into node 3, line is 3: the points are the start, node
    // 1 and node 2, where the ride is boarded. The start's entry names no line, so line is at
    // least 1 and line - 1 stays in range.
    for (size_t i = 1; i + 1 < line; ++i)
      p_Path.m_Points.push_back(m_Nodes[nodes[i]].position);
    p_Path.m_Points.push_back(m_Nodes[nodes[line - 1u]].position);
    p_Path.m_LineName = *boarding;
    return true;
  }
  // The first and last nodes are left out because the exact start and goal stand in for them. When
  // both lie in one node, the way is just those two points.
  for (size_t i = 1; i + 1 < nodes.size(); ++i)
    p_Path.m_Points.push_back(m_Nodes[nodes[i]].position);
  p_Path.m_Points.push_back(p_Path.m_To);
  return true;
}

void PathFinder::processRequests()
{
  for (const auto& path : m_Pending)
    path->m_State = searchPoints(*path) ? PathFinderPath::State::Ready : PathFinderPath::State::Failed;
  m_Pending.clear();
}

// The finder keeps the path until releasePath or clear, and the caller gets a raw pointer that
// does not own it. It has no points until processRequests runs. Without an actor the path starts
// at its own goal.
PathFinderPath* PathFinder::createPath(GameObject* p_Actor, const glm::vec3& p_Goal, PathFinderPath* p_Reuse, bool p_Flag)
{
  const glm::vec3 start = p_Actor != nullptr ? p_Actor->getWorldPosition() : p_Goal;
  std::shared_ptr<PathFinderPath> path = requestPath(start, p_Goal);
  path->m_Agent = p_Actor;
  m_OwnedPaths.push_back(path);
  ++m_CreatedPaths;
  return path.get();
}

void PathFinder::releasePath(PathFinderPath* p_Path)
{
  for (auto it = m_OwnedPaths.begin(); it != m_OwnedPaths.end(); ++it)
  {
    if (it->get() == p_Path)
    {
      // The queue holds a share of its own, so a path not yet searched must leave it too, or it
      // would stay alive and be searched after its release.
      for (auto pending = m_Pending.begin(); pending != m_Pending.end(); ++pending)
      {
        if (pending->get() == p_Path)
        {
          m_Pending.erase(pending);
          break;
        }
      }
      m_OwnedPaths.erase(it);
      return;
    }
  }
}

// Searches at once instead of through the queue, from where the agent stands now. The work is done
// on a scratch path: if no way is found, the old way stays usable and only the update counter has
// changed.
void PathFinder::retarget(PathFinderPath& p_Path, const glm::vec3& p_Goal)
{
  ++p_Path.m_TargetPositionUpdates;
  PathFinderPath search;
  search.m_From = p_Path.m_Agent != nullptr ? p_Path.m_Agent->getWorldPosition() : p_Path.m_From;
  search.m_To = p_Goal;
  if (!searchPoints(search))
    return;
  // Both ends are stored with the new points, because a path still queued is searched again from
  // them by processRequests.
  p_Path.m_From = search.m_From;
  p_Path.m_To = p_Goal;
  p_Path.m_Points = std::move(search.m_Points);
  p_Path.m_LineName = search.m_LineName;
  p_Path.m_Current = 0u;
  p_Path.m_Complete = false;
  p_Path.m_State = PathFinderPath::State::Ready;
}

// All levels share the one finder, so its graph is not kept per level.
PathFinder* Level::getPathFinder() const
{
  return PathFinder::getInstance();
}

void PathFinderPath::_setTargetPosition(const glm::vec3& p_Goal, bool p_Flag)
{
  PathFinder::getInstance()->retarget(*this, p_Goal);
}

// Moves the agent along the points by speed times time and carries what is left round corners: at
// speed 4 for 0.5 seconds it has 2 units, so a point 1.5 away is passed and 0.5 goes towards the
// next. The agent's height is not changed.
void PathFinderPath::advance(float p_Speed, float p_Seconds, uint32_t p_Mode, float p_Value)
{
  if (m_Agent == nullptr || !isValid())
    return;
  glm::vec3 position = m_Agent->getWorldPosition();
  float remaining = std::max(p_Speed, 0.0f) * std::max(p_Seconds, 0.0f);
  while (true)
  {
    const glm::vec3 point = getCurrentPoint();
    glm::vec3 offset = point - position;
    offset.y = 0.0f;
    const float distance = glm::length(offset);
    // A point at distance 0 is taken here even with nothing left to walk, so the division further
    // down never sees a zero distance.
    if (distance <= remaining)
    {
      position.x = point.x;
      position.z = point.z;
      remaining -= distance;
      if (!advance())
      {
        // Complete means the end of the points, which for a way with a ride is the boarding spot
        // and not the goal.
        m_Complete = true;
        break;
      }
      continue;
    }
    position += offset / distance * remaining;
    break;
  }
  m_Agent->setWorldPosition(position);
}

// ---------------------------------------------------------------------------------------

bool GroupAIController::registerMember(GameObject* p_Object, AIBehaviorData* p_Data)
{
  // The behaviour data identifies a member, not the object, so a second registration with the same
  // data is refused.
  if (isMember(p_Data))
    return false;
  m_Members.push_back(Member{p_Object, p_Data});
  return true;
}

void GroupAIController::unregister(GameObject* p_Object, AIBehaviorData* p_Data)
{
  // Members behind the one that leaves move up, which changes their index and with it their follow
  // angle.
  std::erase_if(m_Members, [p_Data](const Member& p_Member) { return p_Member.data == p_Data; });
  // Drops the pointer along with the member, so that it does not outlive the data.
  if (m_LastAttackedByPlayer == p_Data)
    m_LastAttackedByPlayer = nullptr;
}

uint32_t GroupAIController::getMemberIndex(const AIBehaviorData* p_Data) const
{
  for (size_t i = 0u; i < m_Members.size(); ++i)
  {
    if (m_Members[i].data == p_Data)
      return static_cast<uint32_t>(i);
  }
  return kNoMember;
}

void GroupAIController::setLastAttackedByPlayer(uint32_t p_Member)
{
  // Kept as a data pointer rather than an index, so it still means the same member after others
  // leave. An index outside the group clears it.
  m_LastAttackedByPlayer = p_Member < m_Members.size() ? m_Members[p_Member].data : nullptr;
}

bool GroupAIController::isMember(const AIBehaviorData* p_Data) const
{
  return std::any_of(m_Members.begin(), m_Members.end(), [p_Data](const Member& p_Member) { return p_Member.data == p_Data; });
}

bool GroupAIController::isSkillAllowed(const AIBehaviorData* p_Data, const Skill* p_Skill) const
{
  ++m_SkillQueries;
  // The member last attacked by the player may use even the refused skills. The null test on
  // p_Data keeps a caller without data from matching when nobody is marked.
  return p_Skill == nullptr || (p_Data != nullptr && p_Data == m_LastAttackedByPlayer) ||
         std::find(m_RefusedSkills.begin(), m_RefusedSkills.end(), p_Skill->getName()) == m_RefusedSkills.end();
}

float GroupAIController::getFollowAngle(const AIBehaviorData* p_Data) const
{
  for (size_t i = 0; i < m_Members.size(); ++i)
  {
    if (m_Members[i].data == p_Data)
    {
      // Alternate sides: 0, +spread, -spread, +2 spread, ...
      const float step = static_cast<float>((i + 1u) / 2u) * m_AngleSpread;
      // With a spread of 30, indices 0 to 4 get 0, 30, -30, 60 and -60, as the integer division
      // pairs up the indices. Data that is no member gets 0, the same as the first.
      return (i % 2u == 1u) ? step : -step;
    }
  }
  return 0.0f;
}

AIGroupBehaviorManager* AIGroupBehaviorManager::getInstance()
{
  static AIGroupBehaviorManager s_Manager;
  return &s_Manager;
}

// A group that already exists is returned with the capacity it was made with; p_Capacity counts
// only for a new one.
GroupAIController* AIGroupBehaviorManager::createGroup(Foundation::Name32 p_Name, uint32_t p_Capacity)
{
  if (GroupAIController* existing = getGroup(p_Name))
    return existing;
  m_Groups.push_back(Group{std::make_unique<GroupAIController>(p_Name), p_Capacity});
  return m_Groups.back().controller.get();
}

GroupAIController* AIGroupBehaviorManager::getGroup(Foundation::Name32 p_Name) const
{
  for (const Group& group : m_Groups)
    if (group.controller->getName() == p_Name)
      return group.controller.get();
  return nullptr;
}

// Goes through the groups in the order they were made, checking each for membership and then for a
// free place, and returns null when neither is found. p_Data must not be null, as joining writes
// the group into it.
GroupAIController* AIGroupBehaviorManager::requestSpotInGroup(GameObject* p_Object, AIBehaviorData* p_Data,
                                                              GameObject* p_Target)
{
  ++m_SpotRequests;
  for (Group& group : m_Groups)
  {
    if (group.controller->isMember(p_Data))
      return group.controller.get();
    if (group.controller->getMemberCount() < group.capacity)
    {
      group.controller->registerMember(p_Object, p_Data);
      p_Data->m_GroupController = group.controller.get();
      return group.controller.get();
    }
  }
  return nullptr;
}

void AIGroupBehaviorManager::clear()
{
  m_Groups.clear();
  m_SpotRequests = 0u;
}
} // namespace Tessel::Core

namespace Tessel::Core
{
bool AIBehavior::selectNextRouteWaypoint(AIBehaviorData* p_Data)
{
  if (p_Data == nullptr || p_Data->m_Route == nullptr)
    return false;
  // Signed and wide, so that stepping back from waypoint 0 gives -1 instead of wrapping round.
  // Running off either end, such as from 3 to 4 on a route of four waypoints, drops the route and
  // returns false.
  const int64_t next = static_cast<int64_t>(p_Data->m_RouteWaypointIndex) + p_Data->m_RouteDirection;
  if (next < 0 || next >= static_cast<int64_t>(p_Data->m_Route->getWaypointsCount()))
  {
    p_Data->m_Route = nullptr;
    p_Data->m_RouteWaypointIndex = 0u;
    p_Data->m_RouteStep = 0;
    return false;
  }
  p_Data->m_RouteWaypointIndex = static_cast<uint32_t>(next);
  p_Data->m_RouteStep = 1;
  return true;
}

void AIBehavior::executeRouteWaypointAction(AIComponent* p_Component, AIBehaviorData* p_Data)
{
  if (p_Component == nullptr || p_Data == nullptr || p_Data->m_Route == nullptr)
    return;
  // An index without a waypoint or a blank action does nothing. The action plays on the
  // component's own actor.
  if (const RouteWaypoint* waypoint = p_Data->m_Route->getWaypointInfo(p_Data->m_RouteWaypointIndex))
  {
    if (waypoint->action.valid())
      TimedActionSequenceManager::getInstance()->playActionSequence(waypoint->action, p_Component->getGameObject(), 0u);
  }
}
} // namespace Tessel::Core

namespace Tessel::Core
{
bool PathFinder::placeActor(GameObject* p_Actor, const glm::vec3& p_Position)
{
  // Without nodes any position is accepted. Otherwise it must already lie on the graph: it is not
  // moved there, and a refusal leaves the actor where it was.
  if (p_Actor == nullptr || (!m_Nodes.empty() && !isOnNavmesh(p_Position)))
    return false;
  p_Actor->setWorldPosition(p_Position);
  return true;
}
} // namespace Tessel::Core
