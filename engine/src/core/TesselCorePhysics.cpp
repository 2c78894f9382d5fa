#include "TesselCorePhysics.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tessel::Core
{
PhysicsScene* PhysicsScene::getInstance()
{
  static PhysicsScene s_Scene;
  return &s_Scene;
}

void PhysicsScene::addPlane(const glm::vec3& p_Normal, float p_Offset, Foundation::Name32 p_Material, uint32_t p_Group)
{
  const float length = glm::length(p_Normal);
  if (length < 1e-8f)
    return;
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  m_Shapes.push_back(Shape{Kind::Plane, p_Normal / length, glm::vec3(0.0f), p_Offset / length, p_Material, p_Group});
}

void PhysicsScene::addBox(const glm::vec3& p_Min, const glm::vec3& p_Max, Foundation::Name32 p_Material, uint32_t p_Group)
{
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  m_Shapes.push_back(Shape{Kind::Box, glm::min(p_Min, p_Max), glm::max(p_Min, p_Max), 0.0f, p_Material, p_Group});
}

void PhysicsScene::addSphere(const glm::vec3& p_Center, float p_Radius, Foundation::Name32 p_Material, uint32_t p_Group)
{
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  m_Shapes.push_back(Shape{Kind::Sphere, p_Center, glm::vec3(0.0f), std::fabs(p_Radius), p_Material, p_Group});
}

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

bool PhysicsScene::raycast(const glm::vec3& p_Origin, const glm::vec3& p_Direction, float p_Length, uint32_t p_Mask,
                           RaycastHit* p_Hit) const
{
  ms_RaycastCount.fetch_add(1u, std::memory_order_relaxed);
  const float length = glm::length(p_Direction);
  if (length < 1e-8f || p_Length < 0.0f)
    return false;
  const glm::vec3 direction = p_Direction / length;
  bool found = false;
  RaycastHit best;
  best.distance = p_Length;
  for (const Shape& shape : m_Shapes)
  {
    if ((shape.group & p_Mask) == 0u)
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
  }
  if (found && p_Hit != nullptr)
  {
    best.point = p_Origin + direction * best.distance;
    *p_Hit = best;
  }
  return found;
}

bool PhysXHelper::findNearestFloorBelow(const glm::vec3& p_Probe, float& p_Height, float p_MaxDistance, uint32_t p_Mask,
                                        const GameObject* p_Ignore)
{
  RaycastHit hit;
  if (!PhysicsScene::getInstance()->raycast(p_Probe, glm::vec3(0.0f, -1.0f, 0.0f), p_MaxDistance, p_Mask, &hit))
    return false;
  p_Height = hit.point.y;
  return true;
}

float PhysXHelper::distanceToGeometry(const glm::vec3& p_Position, const glm::vec3& p_Direction, bool p_Flag,
                                      float p_Length, const GameObject* p_Ignore, uint32_t p_Mask, bool p_Flag2)
{
  RaycastHit hit;
  if (!PhysicsScene::getInstance()->raycast(p_Position, p_Direction, p_Length, p_Mask, &hit))
    return -1.0f;
  return hit.distance;
}
} // namespace Tessel::Core
