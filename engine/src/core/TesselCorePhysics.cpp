/*
 * Keeps the collision scene and answers ray queries against it. Simple shapes and level triangle
 * meshes count as static, character capsules and bone spheres as dynamic. raycast() walks the four
 * lists in that order and shrinks its limit with each nearer hit, so the order also settles ties.
 * Solid boxes are stored twice, as triangles for rays and as oriented boxes for pushOutOfSolids().
 * The helpers at the end wrap raycast(), and the simulation component takes its bone bodies out
 * when destroyed and reports who holds an object.
 */
#include "TesselCorePhysics.h"

#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysicsSimulationComponent.h"

#include <glm/geometric.hpp>
#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tessel::Core
{
PhysicsScene* PhysicsScene::getInstance()
{
  // Character controllers take their capsules out when they go, possibly after static
  // destruction has begun: the scene outlives them.
  static PhysicsScene* s_Scene = new PhysicsScene();
  return s_Scene;
}

void PhysicsScene::addPlane(const glm::vec3& p_Normal, float p_Offset, Foundation::Name32 p_Material, uint32_t p_Group,
                            GameObject* p_Owner)
{
  // Normal and offset are scaled together, which keeps the plane in place: (0, 2, 0) with offset
  // 10 becomes (0, 1, 0) with 5, still y = 5. A normal of almost no length has no direction and
  // adds nothing.
  const float length = glm::length(p_Normal);
  if (length < 1e-8f)
    return;
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  m_Shapes.push_back(Shape{Kind::Plane, p_Normal / length, glm::vec3(0.0f), p_Offset / length, p_Material, p_Group, p_Owner});
}

void PhysicsScene::addBox(const glm::vec3& p_Min, const glm::vec3& p_Max, Foundation::Name32 p_Material, uint32_t p_Group,
                          GameObject* p_Owner)
{
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  m_Shapes.push_back(Shape{Kind::Box, glm::min(p_Min, p_Max), glm::max(p_Min, p_Max), 0.0f, p_Material, p_Group, p_Owner});
}

void PhysicsScene::addSphere(const glm::vec3& p_Center, float p_Radius, Foundation::Name32 p_Material, uint32_t p_Group,
                             GameObject* p_Owner)
{
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  m_Shapes.push_back(Shape{Kind::Sphere, p_Center, glm::vec3(0.0f), std::fabs(p_Radius), p_Material, p_Group, p_Owner});
}

void PhysicsScene::removeShapesOf(const GameObject* p_Owner)
{
  // Shapes without an owner store null, so a null argument would otherwise remove all of them.
  if (p_Owner == nullptr)
    return;
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  m_Shapes.erase(std::remove_if(m_Shapes.begin(), m_Shapes.end(), [p_Owner](const Shape& p_Shape) { return p_Shape.owner == p_Owner; }),
                 m_Shapes.end());
}

void PhysicsScene::addLevelMesh(std::vector<glm::vec3> p_Corners, Foundation::Name32 p_Material, uint32_t p_Group,
                                const Level* p_Level, Foundation::Name32 p_LevelObject)
{
  // Three corners make a triangle, and a left-over one or two are cut off: 8 corners become 6.
  p_Corners.resize(p_Corners.size() - p_Corners.size() % 3u);
  if (p_Corners.empty())
    return;
  LevelMesh mesh;
  mesh.min = mesh.max = p_Corners.front();
  for (const glm::vec3& corner : p_Corners)
  {
    mesh.min = glm::min(mesh.min, corner);
    mesh.max = glm::max(mesh.max, corner);
  }
  mesh.corners = std::move(p_Corners);
  mesh.material = p_Material;
  mesh.group = p_Group;
  mesh.level = p_Level;
  mesh.levelObject = p_LevelObject;
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  m_LevelMeshes.push_back(std::move(mesh));
}

void PhysicsScene::removeLevelMeshes(const Level* p_Level)
{
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  m_LevelMeshes.erase(std::remove_if(m_LevelMeshes.begin(), m_LevelMeshes.end(),
                                     [p_Level](const LevelMesh& p_Mesh) { return p_Mesh.level == p_Level; }),
                      m_LevelMeshes.end());
  // addSolidBox() leaves a mesh and a box behind; both go with the level, or bodies would still be
  // pushed by a wall that rays no longer hit.
  std::erase_if(m_SolidBoxes, [p_Level](const SolidBox& p_Box) { return p_Box.level == p_Level; });
}

void PhysicsScene::addSolidBox(const glm::vec3& p_Center, const glm::vec3& p_Size, const glm::quat& p_Orientation,
                               Foundation::Name32 p_Material, uint32_t p_Group, const Level* p_Level,
                               Foundation::Name32 p_LevelObject)
{
  // The box's twelve faces' triangles, for the rays.
  std::vector<glm::vec3> corners;
  // Bits 0, 1 and 2 pick the side in x, y and z. Bits 5 (binary 101) give (0.5, -0.5, 0.5), which
  // is then scaled by the size, turned and moved to the centre.
  const auto corner = [&](int p_Bits) {
    const glm::vec3 unit((p_Bits & 1) != 0 ? 0.5f : -0.5f, (p_Bits & 2) != 0 ? 0.5f : -0.5f, (p_Bits & 4) != 0 ? 0.5f : -0.5f);
    return p_Center + p_Orientation * (unit * p_Size);
  };
  // The four corners go round each face, and the loop splits them into two triangles along the
  // diagonal from the first to the third, 36 corners in all. Their winding does not matter, as the
  // mesh test turns the normal towards the ray.
  constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& face : kFaces)
    corners.insert(corners.end(), {corner(face[0]), corner(face[1]), corner(face[2]), corner(face[0]), corner(face[2]), corner(face[3])});
  // Must come before the lock below: addLevelMesh() locks m_Lock itself, and a shared_mutex cannot
  // be locked again by the thread that holds it.
  addLevelMesh(std::move(corners), p_Material, p_Group, p_Level, p_LevelObject);
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  m_SolidBoxes.push_back(SolidBox{p_Center, 0.5f * p_Size, glm::normalize(p_Orientation), p_Level});
}

uint32_t PhysicsScene::getSolidBoxCount() const
{
  std::shared_lock<std::shared_mutex> lock(m_Lock);
  return static_cast<uint32_t>(m_SolidBoxes.size());
}

// Moves an upright cylinder, given by the centre of its base, sideways out of the solid boxes and
// tells whether it moved. Boxes are taken in list order, each seeing the place the former ones
// left.
bool PhysicsScene::pushOutOfSolids(glm::vec3& p_Bottom, float p_Radius, float p_Height) const
{
  // Standing on a box's top within this much counts as on it, not in it.
  constexpr float kStandingTolerance = 1.0f;
  std::shared_lock<std::shared_mutex> lock(m_Lock);
  bool moved = false;
  for (const SolidBox& box : m_SolidBoxes)
  {
    // In the box's own frame; the body stays upright, so only its place turns.
    const glm::quat back = glm::inverse(box.orientation);
    const glm::vec3 local = back * (p_Bottom - box.center);
    // No overlap in height. For half.y = 50 a base at 49.5 is within the tolerance and stands on
    // top; a body 180 high with its base at -230 just touches the underside.
    if (local.y >= box.half.y - kStandingTolerance || local.y + p_Height <= -box.half.y)
      continue;
    const glm::vec2 point(local.x, local.z);
    const glm::vec2 half(box.half.x, box.half.z);
    // The nearest point of the box's rectangle; the gap to it is compared with the radius. With
    // half.x = 100, radius 30 and the body at x = 120 beside the box, the gap is 20 and the push
    // 10, to x = 130.
    const glm::vec2 nearest = glm::clamp(point, -half, half);
    const glm::vec2 away = point - nearest;
    const float distance = glm::length(away);
    if (distance >= p_Radius)
      continue;
    glm::vec2 push(0.0f);
    if (distance > 1e-4f)
      push = away / distance * (p_Radius - distance);
    else
    {
      // Its centre is inside: out through the nearer side.
      const float outX = half.x - std::fabs(point.x) + p_Radius;
      // Each way out includes the radius. In a box of half 100 by 50 with radius 30, the point
      // (80, 10) needs 50 along x and 70 along z, so it leaves through x, to 130.
      const float outZ = half.y - std::fabs(point.y) + p_Radius;
      if (outX <= outZ)
        push.x = point.x < 0.0f ? -outX : outX;
      else
        push.y = point.y < 0.0f ? -outZ : outZ;
    }
    p_Bottom += box.orientation * glm::vec3(push.x, 0.0f, push.y);
    moved = true;
  }
  return moved;
}

uint32_t PhysicsScene::getLevelMeshCount(const Level* p_Level) const
{
  std::shared_lock<std::shared_mutex> lock(m_Lock);
  return static_cast<uint32_t>(std::count_if(m_LevelMeshes.begin(), m_LevelMeshes.end(),
                                             [p_Level](const LevelMesh& p_Mesh) { return p_Mesh.level == p_Level; }));
}

// Finds the nearest triangle hit no farther than p_Length, and writes the outputs only on a hit.
// p_Direction must have unit length for p_Distance to be in world units.
bool PhysicsScene::intersect(const LevelMesh& p_Mesh, const glm::vec3& p_Origin, const glm::vec3& p_Direction, float p_Length,
                             float& p_Distance, glm::vec3& p_Normal)
{
  // The mesh's bounds first: most rays pass most meshes by.
  float enter = 0.0f;
  // Together with enter, the ray's stretch inside all three pairs of planes. With x bounds 10 to
  // 20 and a ray from 0 along x, enter becomes 10 and leave 20; with p_Length 5, leave stays 5 and
  // the mesh is skipped.
  float leave = p_Length;
  for (int axis = 0; axis < 3; ++axis)
  {
    // Parallel to these two planes: dividing would blow up, and the ray is between them for its
    // whole length or not at all.
    if (std::fabs(p_Direction[axis]) < 1e-8f)
    {
      if (p_Origin[axis] < p_Mesh.min[axis] || p_Origin[axis] > p_Mesh.max[axis])
        return false;
      continue;
    }
    float t0 = (p_Mesh.min[axis] - p_Origin[axis]) / p_Direction[axis];
    float t1 = (p_Mesh.max[axis] - p_Origin[axis]) / p_Direction[axis];
    if (t0 > t1)
      std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave)
      return false;
  }
  bool found = false;
  float best = p_Length;
  for (size_t corner = 0u; corner + 2u < p_Mesh.corners.size(); corner += 3u)
  {
    const glm::vec3& a = p_Mesh.corners[corner];
    const glm::vec3 edge1 = p_Mesh.corners[corner + 1u] - a;
    const glm::vec3 edge2 = p_Mesh.corners[corner + 2u] - a;
    // Möller-Trumbore test: u and v are the hit's weights along the two edges and t its distance.
    // The ray misses the triangle when u or v is negative or their sum exceeds 1.
    const glm::vec3 across = glm::cross(p_Direction, edge2);
    const float determinant = glm::dot(edge1, across);
    if (std::fabs(determinant) < 1e-12f)
      continue;
    const float inverse = 1.0f / determinant;
    const glm::vec3 fromA = p_Origin - a;
    const float u = glm::dot(fromA, across) * inverse;
    if (u < 0.0f || u > 1.0f)
      continue;
    const glm::vec3 up = glm::cross(fromA, edge1);
    const float v = glm::dot(p_Direction, up) * inverse;
    if (v < 0.0f || u + v > 1.0f)
      continue;
    const float t = glm::dot(edge2, up) * inverse;
    // A hit at exactly p_Length still counts, which raycast() needs to notice a mesh at the same
    // distance as its best hit. Among equally near triangles the first stays.
    if (t < 0.0f || t > best || (found && t == best))
      continue;
    found = true;
    best = t;
    const glm::vec3 normal = glm::cross(edge1, edge2);
    // Struck from either side: the normal faces the ray.
    p_Normal = glm::normalize(glm::dot(normal, p_Direction) > 0.0f ? -normal : normal);
  }
  if (found)
    p_Distance = best;
  return found;
}

// Knows no ray length, so the caller compares p_Distance with its limit. The outputs may be
// written even when the result is false.
bool PhysicsScene::intersect(const Shape& p_Shape, const glm::vec3& p_Origin, const glm::vec3& p_Direction,
                             float& p_Distance, glm::vec3& p_Normal)
{
  switch (p_Shape.kind)
  {
  case Kind::Plane:
  {
    const float facing = glm::dot(p_Shape.a, p_Direction);
    if (std::fabs(facing) < 1e-8f)
      return false;
    // From a point 5 above the plane y = 0 and straight down: facing = -1 and (0 - 5) / -1 = 5. A
    // negative distance means that the plane lies behind the origin.
    p_Distance = (p_Shape.value - glm::dot(p_Shape.a, p_Origin)) / facing;
    p_Normal = facing < 0.0f ? p_Shape.a : -p_Shape.a;
    return p_Distance >= 0.0f;
  }
  case Kind::Box:
  {
    float enter = 0.0f;
    float leave = std::numeric_limits<float>::max();
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis)
    {
      if (std::fabs(p_Direction[axis]) < 1e-8f)
      {
        if (p_Origin[axis] < p_Shape.a[axis] || p_Origin[axis] > p_Shape.b[axis])
          return false;
        continue;
      }
      float t0 = (p_Shape.a[axis] - p_Origin[axis]) / p_Direction[axis];
      float t1 = (p_Shape.b[axis] - p_Origin[axis]) / p_Direction[axis];
      if (t0 > t1)
        std::swap(t0, t1);
      // The axis entered last is the face that is struck. If the origin is inside the box, no axis
      // is entered, so the distance is 0 and the normal stays zero.
      if (t0 > enter)
      {
        enter = t0;
        enterAxis = axis;
      }
      leave = std::min(leave, t1);
      if (enter > leave)
        return false;
    }
    p_Distance = enter;
    p_Normal = glm::vec3(0.0f);
    if (enterAxis >= 0)
      p_Normal[enterAxis] = p_Direction[enterAxis] > 0.0f ? -1.0f : 1.0f;
    return true;
  }
  case Kind::Sphere:
  {
    const glm::vec3 offset = p_Origin - p_Shape.a;
    const float b = glm::dot(offset, p_Direction);
    const float c = glm::dot(offset, offset) - p_Shape.value * p_Shape.value;
    if (c <= 0.0f)
    {
      p_Distance = 0.0f;
      p_Normal = -p_Direction;
      return true;
    }
    // Assumes a unit direction. With the centre 10 ahead and radius 2: b = -10, c = 96,
    // discriminant 4, distance 10 - 2 = 8. A positive b from outside means heading away from the
    // sphere.
    const float discriminant = b * b - c;
    if (b > 0.0f || discriminant < 0.0f)
      return false;
    p_Distance = -b - std::sqrt(discriminant);
    p_Normal = glm::normalize(p_Origin + p_Direction * p_Distance - p_Shape.a);
    return true;
  }
  }
  return false;
}

void PhysicsScene::setCharacters(std::vector<CharacterCapsule> p_Capsules)
{
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  m_Characters = std::move(p_Capsules);
}

// Hits carry the raw controller pointer, so a controller has to be taken out before it dies.
void PhysicsScene::removeCharacter(const CharacterControllerComponent* p_Controller)
{
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  m_Characters.erase(std::remove_if(m_Characters.begin(), m_Characters.end(),
                                    [p_Controller](const CharacterCapsule& p_Capsule) {
                                      return p_Capsule.controller == p_Controller;
                                    }),
                     m_Characters.end());
}

uint32_t PhysicsScene::getCharacterCount() const
{
  std::shared_lock<std::shared_mutex> lock(m_Lock);
  return static_cast<uint32_t>(m_Characters.size());
}

void PhysicsScene::setBoneBodies(std::vector<BoneBody> p_Bodies)
{
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  m_BoneBodies = std::move(p_Bodies);
}

void PhysicsScene::removeBoneBodies(const PhysicsSimulationComponent* p_Simulation)
{
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  m_BoneBodies.erase(std::remove_if(m_BoneBodies.begin(), m_BoneBodies.end(),
                                    [p_Simulation](const BoneBody& p_Body) {
                                      return p_Body.instance.simulation == p_Simulation;
                                    }),
                     m_BoneBodies.end());
}

uint32_t PhysicsScene::getBoneBodyCount() const
{
  std::shared_lock<std::shared_mutex> lock(m_Lock);
  return static_cast<uint32_t>(m_BoneBodies.size());
}

bool PhysicsScene::intersect(const CharacterCapsule& p_Capsule, const glm::vec3& p_Origin, const glm::vec3& p_Direction,
                             float& p_Distance, glm::vec3& p_Normal)
{
  const float radius = p_Capsule.radius;
  if (radius <= 0.0f)
    return false;
  // The capsule's axis runs between the centres of its two end spheres.
  const float axisLength = std::max(p_Capsule.height - 2.0f * radius, 0.0f);
  // Height 180 and radius 30 put the sphere centres at 30 and 150 above the bottom. A height below
  // two radii leaves no axis, and the capsule is a single sphere.
  const glm::vec3 low = p_Capsule.bottom + glm::vec3(0.0f, radius, 0.0f);
  const glm::vec3 high = low + glm::vec3(0.0f, axisLength, 0.0f);
  const auto closestOnAxis = [&](const glm::vec3& p_Point) {
    return glm::vec3(low.x, std::clamp(p_Point.y, low.y, high.y), low.z);
  };
  // Unlike the box and sphere shapes, a capsule is not hit from inside, so a ray that starts in it
  // passes out.
  if (glm::distance(p_Origin, closestOnAxis(p_Origin)) <= radius)
    return false;
  float best = std::numeric_limits<float>::max();
  // The side: the ray against the infinite vertical cylinder, kept within the axis' span.
  const glm::vec2 offset(p_Origin.x - low.x, p_Origin.z - low.z);
  const glm::vec2 flat(p_Direction.x, p_Direction.z);
  const float a = glm::dot(flat, flat);
  if (a > 1e-12f)
  {
    const float b = glm::dot(offset, flat);
    const float c = glm::dot(offset, offset) - radius * radius;
    const float discriminant = b * b - a * c;
    if (discriminant >= 0.0f)
    {
      const float t = (-b - std::sqrt(discriminant)) / a;
      const float y = p_Origin.y + p_Direction.y * t;
      // Above or below the axis the cylinder does not exist; the end spheres decide there.
      if (t >= 0.0f && y >= low.y && y <= high.y)
        best = t;
    }
  }
  // The two end spheres.
  for (const glm::vec3& centre : {low, high})
  {
    const glm::vec3 toOrigin = p_Origin - centre;
    const float b = glm::dot(toOrigin, p_Direction);
    const float discriminant = b * b - (glm::dot(toOrigin, toOrigin) - radius * radius);
    if (discriminant < 0.0f)
      continue;
    const float t = -b - std::sqrt(discriminant);
    // The smallest entry is the true one: where a sphere lies within the cylinder, its entry comes
    // no earlier than the side's.
    if (t >= 0.0f)
      best = std::min(best, t);
  }
  if (best == std::numeric_limits<float>::max())
    return false;
  p_Distance = best;
  const glm::vec3 point = p_Origin + p_Direction * best;
  const glm::vec3 out = point - closestOnAxis(point);
  p_Normal = glm::length(out) > 1e-8f ? glm::normalize(out) : -p_Direction;
  return true;
}

bool PhysicsScene::raycast(const glm::vec3& p_Origin, const glm::vec3& p_Direction, float p_Length, uint32_t p_Mask,
                           RaycastHit* p_Hit, uint32_t p_QueryFlags) const
{
  ms_RaycastCount.fetch_add(1u, std::memory_order_relaxed);
  const float length = glm::length(p_Direction);
  if (length < 1e-8f || p_Length < 0.0f)
    return false;
  const glm::vec3 direction = p_Direction / length;
  bool found = false;
  RaycastHit best;
  // Starting at p_Length makes the best distance the limit too, so farther hits drop out without a
  // separate check.
  best.distance = p_Length;
  static const Foundation::Name32 kGameObjectTag("GameObject");
  for (const Shape& shape : m_Shapes)
  {
    if ((shape.group & p_Mask) == 0u || (p_QueryFlags & kQueryStatic) == 0u)
      continue;
    float distance = 0.0f;
    glm::vec3 normal(0.0f);
    if (!intersect(shape, p_Origin, direction, distance, normal) || distance > best.distance)
      continue;
    if (found && distance == best.distance)
      continue;
    found = true;
    best.distance = distance;
    best.normal = normal;
    best.material = shape.material;
    // objectType names the class that the untyped object points to; a shape without an owner gives
    // Blank and null.
    best.objectType = shape.owner != nullptr ? kGameObjectTag : Foundation::Name32::Blank;
    best.object = shape.owner;
  }
  static const Foundation::Name32 kLevelTag("Level");
  for (const LevelMesh& mesh : m_LevelMeshes)
  {
    if ((mesh.group & p_Mask) == 0u || (p_QueryFlags & kQueryStatic) == 0u)
      continue;
    float distance = 0.0f;
    glm::vec3 normal(0.0f);
    // The current best is the mesh's length limit, so a result is nearer or exactly equal, never
    // farther.
    if (!intersect(mesh, p_Origin, direction, best.distance, distance, normal))
      continue;
    if (found && distance == best.distance)
    {
      // A solid box drawn by a mesh of the same place: the struck surface stands for its object.
      if (!best.levelObject.valid() && best.objectType == kLevelTag)
        best.levelObject = mesh.levelObject;
      continue;
    }
    found = true;
    best.distance = distance;
    best.normal = normal;
    best.material = mesh.material;
    best.objectType = kLevelTag;
    best.object = const_cast<Level*>(mesh.level);
    best.levelObject = mesh.levelObject;
  }
  static const Foundation::Name32 kCharacterTag("CharacterController");
  for (const CharacterCapsule& capsule : m_Characters)
  {
    if ((capsule.groups & p_Mask) == 0u || (p_QueryFlags & kQueryDynamic) == 0u)
      continue;
    float distance = 0.0f;
    glm::vec3 normal(0.0f);
    // Level geometry wins a tie: a character pressed against a wall stands behind it.
    if (!intersect(capsule, p_Origin, direction, distance, normal) || distance > best.distance ||
        (found && distance == best.distance))
      continue;
    found = true;
    best.distance = distance;
    best.normal = normal;
    best.material = Foundation::Name32::Blank;
    best.objectType = kCharacterTag;
    best.object = capsule.controller;
  }
  static const Foundation::Name32 kBoneTag("PhysicsBoneInstance");
  for (const BoneBody& body : m_BoneBodies)
  {
    if ((body.groups & p_Mask) == 0u || (p_QueryFlags & kQueryDynamic) == 0u)
      continue;
    // A ray from inside a body (the querying character's own bone) passes out of it.
    const glm::vec3 fromCentre = p_Origin - body.centre;
    if (glm::dot(fromCentre, fromCentre) < body.radius * body.radius)
      continue;
    float distance = 0.0f;
    glm::vec3 normal(0.0f);
    const Shape sphere{Kind::Sphere, body.centre, glm::vec3(0.0f), body.radius, Foundation::Name32::Blank, body.groups};
    if (!intersect(sphere, p_Origin, direction, distance, normal) || distance > best.distance ||
        (found && distance == best.distance))
      continue;
    found = true;
    best.distance = distance;
    best.normal = normal;
    best.material = Foundation::Name32::Blank;
    best.objectType = kBoneTag;
    // Points into m_BoneBodies, so the hit's object is good only until setBoneBodies() or
    // removeBoneBodies() changes that list.
    best.object = const_cast<PhysicsBoneInstance*>(&body.instance);
  }
  if (found && p_Hit != nullptr)
  {
    best.point = p_Origin + direction * best.distance;
    *p_Hit = best;
  }
  return found;
}

// p_Height changes only when a floor is found.
bool PhysXHelper::findNearestFloorBelow(const glm::vec3& p_Probe, float& p_Height, float p_MaxDistance, uint32_t p_Mask,
                                        const GameObject* p_Ignore)
{
  RaycastHit hit;
  if (!PhysicsScene::getInstance()->raycast(p_Probe, glm::vec3(0.0f, -1.0f, 0.0f), p_MaxDistance, p_Mask, &hit))
    return false;
  p_Height = hit.point.y;
  return true;
}

// A result of -1 means nothing was hit, since 0 is a possible distance, for example from inside a
// sphere.
float PhysXHelper::distanceToGeometry(const glm::vec3& p_Position, const glm::vec3& p_Direction, bool p_Flag,
                                      float p_Length, const GameObject* p_Ignore, uint32_t p_Mask, bool p_Flag2)
{
  RaycastHit hit;
  if (!PhysicsScene::getInstance()->raycast(p_Position, p_Direction, p_Length, p_Mask, &hit))
    return -1.0f;
  return hit.distance;
}
PhysicsSimulationComponent::~PhysicsSimulationComponent()
{
  // The bodies' instances point back to this component, so raycasts must not find them once it is
  // gone.
  PhysicsScene::getInstance()->removeBoneBodies(this);
}

const Foundation::Name32 PhysicsSimulationComponent::kLeftHandBone("LeftHand");

void PhysicsSimulationComponent::initIKChains()
{
  ++m_IKChainBuilds;
  m_HandChainBuilt = (m_Flags & kHandHoldFlags) == kHandHoldFlags;
  updateHandHold();
}

// Compares the wanted holder with m_HeldBy and reports just the changes: first the release of the
// old holder, then the attachment to the new.
void PhysicsSimulationComponent::updateHandHold()
{
  const GameObject* installation = getGameObject();
  const Level* level = LevelManager::getInstance()->getMainLevel();
  const Foundation::Name32 holder = m_HandChainBuilt ? m_LeftHandAttachmentPoint : Foundation::Name32::Blank;
  if (holder == m_HeldBy || installation == nullptr)
    return;
  if (m_HeldBy.valid())
    CombatReport::objectReleased(level != nullptr ? level->getByName(m_HeldBy) : nullptr, *installation);
  // Cleared before the lookup: if the new holder is not in the level, m_HeldBy stays Blank, still
  // differs from the wanted name, and the next call tries again.
  m_HeldBy = Foundation::Name32::Blank;
  const GameObject* character = holder.valid() && level != nullptr ? level->getByName(holder) : nullptr;
  if (character == nullptr)
    return;
  m_HeldBy = holder;
  CombatReport::objectAttached(character, *installation, kLeftHandBone,
                               glm::distance(character->getWorldPosition(), installation->getWorldPosition()));
}
} // namespace Tessel::Core
