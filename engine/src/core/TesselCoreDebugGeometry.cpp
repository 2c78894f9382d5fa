#include "TesselCoreDebugGeometry.h"

#include <glm/geometric.hpp>

namespace Tessel::Core
{
DebugGeometry* DebugGeometry::getInstance()
{
  static DebugGeometry s_Geometry;
  return &s_Geometry;
}

void DebugGeometry::drawLine(const glm::vec3& p_From, const glm::vec3& p_To, const glm::vec4& p_Colour, float p_Width,
                             const glm::vec4& p_SecondColour)
{
  m_Primitives.push_back(Primitive{Kind::Line, p_From, p_To, p_Colour, p_SecondColour, p_Width, 0.0f, 0u});
}

void DebugGeometry::drawArrow(const glm::vec3& p_From, const glm::vec3& p_To, float p_Size, const glm::vec4& p_Colour,
                              const glm::vec4& p_SecondColour)
{
  m_Primitives.push_back(Primitive{Kind::Arrow, p_From, p_To, p_Colour, p_SecondColour, p_Size, 0.0f, 0u});
}

void DebugGeometry::drawSphere(const glm::vec3& p_Centre, float p_Radius, const glm::vec4& p_Colour, uint32_t p_Segments)
{
  m_Primitives.push_back(Primitive{Kind::Sphere, p_Centre, p_Centre, p_Colour, NO_SECOND_COLOUR, p_Radius, 0.0f, p_Segments});
}

void DebugGeometry::drawCone(const glm::vec3& p_Apex, const glm::vec3& p_Direction, float p_HalfAngle, float p_Length,
                             const glm::vec4& p_Colour)
{
  const float length = glm::length(p_Direction);
  if (!(length > 0.0f))
    return;
  m_Primitives.push_back(
      Primitive{Kind::Cone, p_Apex, p_Direction / length, p_Colour, NO_SECOND_COLOUR, p_HalfAngle, p_Length, 0u});
}
} // namespace Tessel::Core
