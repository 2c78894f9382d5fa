#pragma once
// A hanging cable of the level: its points from the first to the last (one per step of the
// cable). Characters grab it where a point is within reach and slide along it.

#include "TesselCoreComponentType.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace Tessel::Core
{
class CatenaryComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Catenary")

  // The cable's points in world space, first to last.
  void setPoints(std::vector<glm::vec3> p_Points) { m_Points = std::move(p_Points); }
  int32_t getSteps() const { return static_cast<int32_t>(m_Points.size()); }
  // The point of the step; the origin for a step outside the cable.
  glm::vec3 getPoint(int32_t p_Step) const
  {
    return p_Step >= 0 && p_Step < getSteps() ? m_Points[static_cast<size_t>(p_Step)] : glm::vec3(0.0f);
  }
  // The step whose point is closest to the position, when it lies within the reach, with its
  // parameter along the cable (0 at the first point, 1 at the last); false when no point is
  // within reach (outputs untouched).
  bool getClosestPoint(const glm::vec3& p_Position, float p_Reach, int32_t& p_Step, float& p_Parameter) const;

private:
  std::vector<glm::vec3> m_Points;
};
} // namespace Tessel::Core
