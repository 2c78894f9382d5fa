#pragma once
// What the AI behaviours use of the engine's navigation and groups: routes with waypoints,
// a path finder over a small navigation graph (nodes joined by walkable links, each node
// covering a disc of the mesh), and AI groups whose members take follow values from their
// group controller.

#include "TesselCoreObject.h"
#include "TesselFoundationName32.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Tessel::Core
{
class AIBehaviorData;
class GameObject;
class Skill;

// One waypoint of a route: where to go and how (move type 1 walk, 2 run, 3 moved by the
// behaviour itself), how long to stay (a random time in the interval), the yaw to turn to
// while staying, flags (0x2: the waypoint becomes the actor's home), whether its
// prerequisite is met, and the action run on arrival.
struct RouteWaypoint
{
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  uint32_t moveType = 1u;
  glm::vec2 stayInterval{0.0f, 0.0f};
  uint32_t flags = 0u;
  bool prerequisiteMet = true;
  Foundation::Name32 action;

  glm::vec2 getTimeIntervalToStay() const { return stayInterval; }
  bool isPrerequisiteMetForWaypoint() const { return prerequisiteMet; }
};

// A named list of waypoints; the idle behaviour (1: the actor takes its idle pose at each
// stay) applies to every waypoint.
class Route
{
public:
  explicit Route(Foundation::Name32 p_Name) : m_Name(p_Name) {}
  Foundation::Name32 getName() const { return m_Name; }
  uint32_t getWaypointsCount() const { return static_cast<uint32_t>(m_Waypoints.size()); }
  const glm::vec3& getWaypoint(uint32_t p_Index) const { return m_Waypoints[p_Index].position; }
  // Null past the last waypoint.
  const RouteWaypoint* getWaypointInfo(uint32_t p_Index) const
  {
    return p_Index < m_Waypoints.size() ? &m_Waypoints[p_Index] : nullptr;
  }
  void addWaypoint(const glm::vec3& p_Position)
  {
    RouteWaypoint waypoint;
    waypoint.position = p_Position;
    m_Waypoints.push_back(waypoint);
  }
  void addWaypoint(const RouteWaypoint& p_Waypoint) { m_Waypoints.push_back(p_Waypoint); }
  // A level placed again lays its routes anew rather than after their first laying.
  void clearWaypoints() { m_Waypoints.clear(); }
  uint32_t m_IdleBehavior = 0u;
  // Whether the waypoints lie on the navigation mesh (on the floor) rather than in the air.
  bool getRouteOnNavMesh() const { return m_OnNavMesh; }
  bool m_OnNavMesh = false;

private:
  Foundation::Name32 m_Name;
  std::vector<RouteWaypoint> m_Waypoints;
};

class RouteManager
{
public:
  static RouteManager* getInstance();
  // The route of that name, made when it does not exist yet.
  Route* createRoute(Foundation::Name32 p_Name);
  // Null when there is no route of that name.
  Route* getByName(Foundation::Name32 p_Name) const;
  void clear() { m_Routes.clear(); }

private:
  std::vector<std::unique_ptr<Route>> m_Routes;
};

// One path request: it is pending until the path finder answers it, then ready with its
// points or failed.
class PathFinderPath
{
public:
  enum class State : uint8_t
  {
    Pending,
    Ready,
    Failed
  };

  State getState() const { return m_State; }
  bool isReady() const { return m_State == State::Ready; }
  bool hasFailed() const { return m_State == State::Failed; }
  uint32_t getPointCount() const { return static_cast<uint32_t>(m_Points.size()); }
  const glm::vec3& getPoint(uint32_t p_Index) const { return m_Points[p_Index]; }
  uint32_t getCurrentPointIndex() const { return m_Current; }
  // The point to walk to; the end when the path is done.
  const glm::vec3& getCurrentPoint() const { return m_Points[m_Current < m_Points.size() ? m_Current : m_Points.size() - 1u]; }
  // Moves on to the next point; false at the end.
  bool advance()
  {
    if (m_Current + 1u >= m_Points.size())
      return false;
    ++m_Current;
    return true;
  }
  bool isAtEnd() const { return m_Points.empty() || m_Current + 1u >= m_Points.size(); }
  // The line (a level object that carries actors: a lift, an exo line) the way to the goal goes
  // on by after the path's last point, where the walk ends to board it; blank when the points
  // lead to the goal itself.
  Foundation::Name32 getLineName() const { return m_LineName; }

  // The path of an actor's agent (PathFinder::createPath). It is valid once answered with
  // points; its status word is non-zero when the search failed; it is complete once the
  // actor has been moved to its end.
  bool isValid() const { return m_State == State::Ready && !m_Points.empty(); }
  uint32_t getStatus() const { return m_State == State::Failed ? 1u : 0u; }
  bool isComplete() const { return m_Complete; }
  // The point the actor walks to now; the goal while the path has no points.
  glm::vec3 getCurrentWaypoint() const { return m_Points.empty() ? m_To : getCurrentPoint(); }
  // Moves the actor along the path by speed x seconds (the two trailing values are the
  // engine's and change nothing here), passing points as it reaches them.
  void advance(float p_Speed, float p_Seconds, uint32_t p_Mode, float p_Value);
  // A new goal: searched again at once from where the actor stands; a failed search keeps
  // the points the path had.
  void _setTargetPosition(const glm::vec3& p_Goal, bool p_Flag);
  const glm::vec3& getTargetPosition() const { return m_To; }
  void setAllowanceGroundType(uint8_t p_Type) { m_AllowanceGroundType = p_Type; }
  uint8_t getAllowanceGroundType() const { return m_AllowanceGroundType; }
  GameObject* getAgent() const { return m_Agent; }
  // The engine's one-byte switch of a new path (set at creation).
  uint8_t m_EngineSwitch = 1u;
  uint32_t m_TargetPositionUpdates = 0u;

private:
  friend class PathFinder;
  State m_State = State::Pending;
  std::vector<glm::vec3> m_Points;
  uint32_t m_Current = 0u;
  glm::vec3 m_From{0.0f};
  glm::vec3 m_To{0.0f};
  GameObject* m_Agent = nullptr;
  bool m_Complete = false;
  uint8_t m_AllowanceGroundType = 0u;
  Foundation::Name32 m_LineName;
};

// The main level's path finder over its navigation graph. Requests are answered on the next
// processRequests (the engine runs it once per frame), so callers see the pending state.
class PathFinder
{
public:
  static PathFinder* getInstance();

  // The graph: a node covers the disc of its radius around its position (the navigation
  // mesh); links are walkable both ways. Each node is ground of one type, an index from 1 to 8
  // (kDefaultGroundType unless the level says otherwise); an agent walks the types whose bits
  // (1 << (index - 1)) its allowance mask holds. Where discs overlap, a point belongs to the
  // node with the nearest centre.
  static constexpr uint8_t kDefaultGroundType = 1u;
  static constexpr uint8_t kGroundTypeCount = 8u;
  uint32_t addNode(const glm::vec3& p_Position, float p_Radius, uint8_t p_GroundType = kDefaultGroundType);
  void link(uint32_t p_A, uint32_t p_B);
  // Two nodes joined by a line, both ways: no walk crosses it, a ride does. A path whose way
  // takes a line ends at the node where the line is boarded and names the line
  // (PathFinderPath::getLineName); the goal stays the path's target.
  void linkByLine(uint32_t p_A, uint32_t p_B, Foundation::Name32 p_Line);
  void clear();
  // A new graph for a new level: its nodes and links go; the paths and requests stay, searched
  // on the new graph when they are searched again.
  void clearGraph() { m_Nodes.clear(); }
  uint32_t getNodeCount() const { return static_cast<uint32_t>(m_Nodes.size()); }

  // Whether a point lies on the mesh (within a node's disc, height ignored).
  bool isOnNavmesh(const glm::vec3& p_Position) const;
  // Whether an agent with the allowance mask may stand at the point: on the mesh, on ground
  // of a type the mask holds; p_OnMesh is the point on the mesh it stands on. A level without
  // a graph constrains nothing (every point valid, p_OnMesh the point itself). A caller that
  // has no agent to ask (mask 0) asks for ground of any type.
  bool isValidPosition(const glm::vec3& p_Position, glm::vec3& p_OnMesh, uint8_t p_AllowanceGroundType) const;
  // The ground type index at the point; 0 off the mesh.
  uint8_t getGroundTypeIndex(const glm::vec3& p_Position) const;
  // The nearest point on ground of a type the mask holds, at least the agent's radius inside
  // its node's disc where the disc is wider than the agent (its centre otherwise); false
  // (point unchanged) when no node of the graph is of such a type.
  bool findNearestPointOfAllowedGroundType(const glm::vec3& p_Position, uint8_t p_AllowanceGroundType, float p_Radius,
                                           glm::vec3& p_Nearest) const;
  // The nearest point on the mesh; false (point unchanged) without nodes.
  bool findNearestPointOnNavmesh(const glm::vec3& p_Position, glm::vec3& p_Nearest) const;
  // Whether both points are on the mesh and joined by walkable links.
  bool isReachable(const glm::vec3& p_From, const glm::vec3& p_To) const;
  // The mesh test along a straight line: every sampled point on the mesh.
  bool raycastNavmesh(const glm::vec3& p_From, const glm::vec3& p_To) const;

  // Queues a request; the path stays pending until processRequests.
  std::shared_ptr<PathFinderPath> requestPath(const glm::vec3& p_From, const glm::vec3& p_To);
  void processRequests();
  uint32_t getRequestCount() const { return m_RequestCount; }
  // A path for an actor's agent from where it stands to the goal, answered by the next
  // processRequests like any request; the path finder owns it until releasePath. The last
  // two arguments are the engine's (a path to reuse, a flag) and change nothing here.
  PathFinderPath* createPath(GameObject* p_Actor, const glm::vec3& p_Goal, PathFinderPath* p_Reuse, bool p_Flag);
  // Hands a path of createPath back; a path the finder does not own is left alone.
  void releasePath(PathFinderPath* p_Path);
  uint32_t getOwnedPathCount() const { return static_cast<uint32_t>(m_OwnedPaths.size()); }
  uint32_t getCreatedPathCount() const { return m_CreatedPaths; }
  // Searches an owned path again from its agent's position to the goal.
  void retarget(PathFinderPath& p_Path, const glm::vec3& p_Goal);
  // Places an actor's path-finding agent; the stand-in counts the placements and keeps the
  // last one.
  void placeAgent(GameObject* p_Object, const glm::vec3& p_Position, float p_Radius)
  {
    ++m_AgentPlacements;
    m_LastAgentPlacement = p_Position;
    m_LastPlacedAgent = p_Object;
  }
  uint32_t getAgentPlacementCount() const { return m_AgentPlacements; }
  // Moves an actor to a point of the mesh (any point while the graph is empty); a point off
  // the mesh is refused and the actor stays where it is.
  bool placeActor(GameObject* p_Actor, const glm::vec3& p_Position);
  const glm::vec3& getLastAgentPlacement() const { return m_LastAgentPlacement; }
  GameObject* getLastPlacedAgent() const { return m_LastPlacedAgent; }

  // Agent queries. The engine's search sizes (the integer arguments) and an agent's ground
  // type and size do not change the answers here: every query works on the graph's discs.
  // Whether the actor's world position lies on the mesh.
  bool isAgentOnNavmesh(const GameObject* p_Object) const;
  bool isPointOnNavmesh(const GameObject* p_Object, const glm::vec3& p_Point) const { return isOnNavmesh(p_Point); }
  // The navigable point nearest to the position, written to p_Result; false (result
  // unchanged) without a mesh.
  bool findNearestNavigablePosition(const GameObject* p_Object, const glm::vec3& p_Position, glm::vec3& p_Result,
                                    int32_t p_SearchA, int32_t p_SearchB, int32_t p_SearchC) const
  {
    return findNearestPointOnNavmesh(p_Position, p_Result);
  }
  // The same as a value: the position itself without a mesh.
  glm::vec3 findNearestNavigablePosition(const glm::vec3& p_Position, uint8_t p_GroundType, float p_Size) const
  {
    glm::vec3 result = p_Position;
    findNearestPointOnNavmesh(p_Position, result);
    return result;
  }
  // A point the actor can walk to near the goal: the goal's nearest mesh point when it is
  // reachable from where the actor stands; false (point unchanged) otherwise.
  bool findNearestReachablePoint(const GameObject* p_Object, const glm::vec3& p_Goal, glm::vec3& p_Point,
                                 int32_t p_SearchA, int32_t p_SearchB, int32_t p_SearchC) const;

private:
  struct Node
  {
    glm::vec3 position;
    float radius;
    std::vector<uint32_t> links;
    uint8_t groundType;
    // The nodes a line joins this one to, with the line's name.
    std::vector<std::pair<uint32_t, Foundation::Name32>> lines = {};
  };
  static bool allows(uint8_t p_AllowanceGroundType, uint8_t p_GroundType)
  {
    return p_GroundType > 0u && p_GroundType <= kGroundTypeCount && (p_AllowanceGroundType & (1u << (p_GroundType - 1u))) != 0u;
  }
  int32_t findNode(const glm::vec3& p_Position) const;
  // The nodes from one to the other over walkable links, and over lines when p_Lines is given:
  // it then receives, for each node of the way, the line that led to it (blank for a walk).
  bool findNodePath(int32_t p_From, int32_t p_To, std::vector<uint32_t>& p_Nodes,
                    std::vector<Foundation::Name32>* p_Lines = nullptr) const;

  std::vector<Node> m_Nodes;
  // Fills a path's points from its start to its goal; false when no links join them.
  bool searchPoints(PathFinderPath& p_Path) const;

  std::vector<std::shared_ptr<PathFinderPath>> m_Pending;
  std::vector<std::shared_ptr<PathFinderPath>> m_OwnedPaths;
  uint32_t m_CreatedPaths = 0u;
  uint32_t m_RequestCount = 0u;
  uint32_t m_AgentPlacements = 0u;
  glm::vec3 m_LastAgentPlacement{0.0f};
  GameObject* m_LastPlacedAgent = nullptr;
};

// One AI group: its members (by data) get follow values from the controller while they
// are in the group.
class GroupAIController
{
public:
  explicit GroupAIController(Foundation::Name32 p_Name) : m_Name(p_Name) {}
  Foundation::Name32 getName() const { return m_Name; }

  bool registerMember(GameObject* p_Object, AIBehaviorData* p_Data);
  void unregister(GameObject* p_Object, AIBehaviorData* p_Data);
  uint32_t getMemberCount() const { return static_cast<uint32_t>(m_Members.size()); }
  bool isMember(const AIBehaviorData* p_Data) const;

  float getFollowSpeed(const AIBehaviorData* p_Data) const { return m_FollowSpeed; }
  float getFollowDistance(const AIBehaviorData* p_Data) const { return m_FollowDistance; }
  float getFollowAngle(const AIBehaviorData* p_Data) const;
  // Whether the group lets this member use the skill now; the stand-in refuses the skills
  // named in m_RefusedSkills, except to the member the player attacked last (it answers the
  // player), and counts the questions.
  bool isSkillAllowed(const AIBehaviorData* p_Data, const Skill* p_Skill) const;
  // The member's place in the group in join order; kNoMember for a data that is no member.
  static constexpr uint32_t kNoMember = 0xFFFFFFFFu;
  uint32_t getMemberIndex(const AIBehaviorData* p_Data) const;
  // The member (by its place) the player attacked last; an index of no member forgets it.
  void setLastAttackedByPlayer(uint32_t p_Member);
  const AIBehaviorData* getLastAttackedByPlayer() const { return m_LastAttackedByPlayer; }
  std::vector<Foundation::Name32> m_RefusedSkills;
  mutable uint32_t m_SkillQueries = 0u;

  float m_FollowSpeed = 300.0f;
  float m_FollowDistance = 250.0f;
  // Members spread over this angle (degrees) around the target in join order.
  float m_AngleSpread = 60.0f;

private:
  struct Member
  {
    GameObject* object;
    AIBehaviorData* data;
  };
  Foundation::Name32 m_Name;
  std::vector<Member> m_Members;
  const AIBehaviorData* m_LastAttackedByPlayer = nullptr;
};

// The groups by name and the spots in them.
class AIGroupBehaviorManager
{
public:
  static AIGroupBehaviorManager* getInstance();
  GroupAIController* createGroup(Foundation::Name32 p_Name, uint32_t p_Capacity);
  GroupAIController* getGroup(Foundation::Name32 p_Name) const;
  // Joins the actor to the first group of its target with a free spot; the data's group
  // controller is set. Null when no group has room.
  GroupAIController* requestSpotInGroup(GameObject* p_Object, AIBehaviorData* p_Data, GameObject* p_Target);
  uint32_t getSpotRequestCount() const { return m_SpotRequests; }
  void clear();

private:
  struct Group
  {
    std::unique_ptr<GroupAIController> controller;
    uint32_t capacity;
  };
  std::vector<Group> m_Groups;
  uint32_t m_SpotRequests = 0u;
};
} // namespace Tessel::Core
