/*
 * Collects debug shapes during a frame and later draws them as plain lines through
 * RendererInterface. The draw methods only append a Primitive to the shared instance's list;
 * updateAndRenderDebugGeometry then breaks each one down into lines and empties the list.
 * Primitive is one layout for all kinds, so its from, to, size and length fields mean different
 * things by kind, and the draw methods and renderPrimitive must agree on them.
 */
#include "TesselCoreDebugGeometry.h"

#include "TesselCoreApplication.h"
#include "TesselCoreRendererInterface.h"
#include "TesselMath2.h"

#include <algorithm>
#include <cmath>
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
  // For a sphere, size holds the radius and both points hold the centre.
  m_Primitives.push_back(Primitive{Kind::Sphere, p_Centre, p_Centre, p_Colour, NO_SECOND_COLOUR, p_Radius, 0.0f, p_Segments});
}

void DebugGeometry::drawCone(const glm::vec3& p_Apex, const glm::vec3& p_Direction, float p_HalfAngle, float p_Length,
                             const glm::vec4& p_Colour)
{
  const float length = glm::length(p_Direction);
  // Drops a zero or NaN direction, which could not be scaled to unit length.
  if (!(length > 0.0f))
    return;
  // A cone keeps its unit direction in "to", not an end point, and its half angle in size.
  m_Primitives.push_back(
      Primitive{Kind::Cone, p_Apex, p_Direction / length, p_Colour, NO_SECOND_COLOUR, p_HalfAngle, p_Length, 0u});
}

namespace
{
constexpr uint32_t kConeRimSegments = 16u;
constexpr uint32_t kConeSideLines = 4u;

// One negative channel is enough to mark the second colour as absent.
bool hasSecondColour(const glm::vec4& p_Colour)
{
  return p_Colour.r >= 0.0f && p_Colour.g >= 0.0f && p_Colour.b >= 0.0f && p_Colour.a >= 0.0f;
}

// Two axes across the direction (unit length, at right angles to it and to each other).
void crossAxes(const glm::vec3& p_Direction, glm::vec3& p_U, glm::vec3& p_V)
{
  // The helper must not be nearly parallel to the direction, or the cross product shrinks towards
  // zero and cannot be normalised. A direction straight up (y = 1) therefore uses the x axis
  // instead.
  const glm::vec3 helper = std::abs(p_Direction.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
  p_U = glm::normalize(glm::cross(p_Direction, helper));
  // Needs no normalising, since both inputs are unit length and at right angles; this relies on
  // the caller passing a unit direction.
  p_V = glm::cross(p_Direction, p_U);
}

void drawCircle(const glm::vec3& p_Centre, const glm::vec3& p_U, const glm::vec3& p_V, float p_Radius, uint32_t p_Segments,
                const glm::vec4& p_Colour)
{
  glm::vec3 previous = p_Centre + p_U * p_Radius;
  // Starts at 1 because the point at angle 0 is already in previous, and runs through p_Segments
  // so that the last line closes the circle. With 4 segments the ends lie at a quarter, half,
  // three quarters and a full turn.
  for (uint32_t i = 1u; i <= p_Segments; ++i)
  {
    const float angle = Math2::kTwoPi * static_cast<float>(i) / static_cast<float>(p_Segments);
    const glm::vec3 next = p_Centre + (p_U * std::cos(angle) + p_V * std::sin(angle)) * p_Radius;
    RendererInterface::drawDebugLine(previous, next, p_Colour);
    previous = next;
  }
}

// A line in its colour; with a second colour its far half takes that one.
void drawShaft(const glm::vec3& p_From, const glm::vec3& p_To, const glm::vec4& p_Colour, const glm::vec4& p_SecondColour)
{
  if (!hasSecondColour(p_SecondColour))
  {
    RendererInterface::drawDebugLine(p_From, p_To, p_Colour);
    return;
  }
  const glm::vec3 middle = (p_From + p_To) * 0.5f;
  RendererInterface::drawDebugLine(p_From, middle, p_Colour);
  RendererInterface::drawDebugLine(middle, p_To, p_SecondColour);
}

void renderPrimitive(const DebugGeometry::Primitive& p_Primitive)
{
  switch (p_Primitive.kind)
  {
  case DebugGeometry::Kind::Line:
    drawShaft(p_Primitive.from, p_Primitive.to, p_Primitive.colour, p_Primitive.secondColour);
    break;
  case DebugGeometry::Kind::Arrow:
  {
    drawShaft(p_Primitive.from, p_Primitive.to, p_Primitive.colour, p_Primitive.secondColour);
    const glm::vec3 shaft = p_Primitive.to - p_Primitive.from;
    const float length = glm::length(shaft);
    // The shaft is drawn by now; without a length there is no direction for the head, and without
    // a size there is no head.
    if (!(length > 0.0f) || !(p_Primitive.size > 0.0f))
      break;
    // Four barbs from the tip back along the shaft, as long as the head size.
    const glm::vec3 direction = shaft / length;
    glm::vec3 u;
    glm::vec3 v;
    crossAxes(direction, u, v);
    // The head sits on the far half of the shaft, so it takes the second colour when there is one.
    const glm::vec4& headColour = hasSecondColour(p_Primitive.secondColour) ? p_Primitive.secondColour : p_Primitive.colour;
    // For a tip at (0, 0, 10), a shaft along z and size 2, the barbs end at z = 8, each 1 unit off
    // the shaft.
    const glm::vec3 back = p_Primitive.to - direction * p_Primitive.size;
    const float spread = p_Primitive.size * 0.5f;
    for (const glm::vec3& side : {u, -u, v, -v})
      RendererInterface::drawDebugLine(p_Primitive.to, back + side * spread, headColour);
    break;
  }
  // Segment counts of 0 to 2 are raised to 3, the fewest that enclose an area.
  case DebugGeometry::Kind::Sphere:
  {
    // Three great circles, one round each axis.
    const uint32_t segments = std::max(p_Primitive.segments, 3u);
    const glm::vec3 x(1.0f, 0.0f, 0.0f);
    const glm::vec3 y(0.0f, 1.0f, 0.0f);
    const glm::vec3 z(0.0f, 0.0f, 1.0f);
    drawCircle(p_Primitive.from, x, y, p_Primitive.size, segments, p_Primitive.colour);
    drawCircle(p_Primitive.from, x, z, p_Primitive.size, segments, p_Primitive.colour);
    drawCircle(p_Primitive.from, y, z, p_Primitive.size, segments, p_Primitive.colour);
    break;
  }
  case DebugGeometry::Kind::Cone:
  {
    // The rim at the cone's length, and lines from the apex to four points of it.
    glm::vec3 u;
    glm::vec3 v;
    crossAxes(p_Primitive.to, u, v);
    const glm::vec3 rimCentre = p_Primitive.from + p_Primitive.to * p_Primitive.length;
    // The half angle is in radians: a length of 10 and an angle of pi/4 give a radius of 10. It
    // grows without limit as the angle nears pi/2.
    const float radius = p_Primitive.length * std::tan(p_Primitive.size);
    drawCircle(rimCentre, u, v, radius, kConeRimSegments, p_Primitive.colour);
    for (uint32_t i = 0u; i < kConeSideLines; ++i)
    {
      const float angle = Math2::kTwoPi * static_cast<float>(i) / static_cast<float>(kConeSideLines);
      RendererInterface::drawDebugLine(p_Primitive.from, rimCentre + (u * std::cos(angle) + v * std::sin(angle)) * radius,
                                       p_Primitive.colour);
    }
    break;
  }
  }
}
} // namespace

void DebugRenderingUtil::updateAndRenderDebugGeometry()
{
  DebugGeometry& geometry = *DebugGeometry::getInstance();
  for (const DebugGeometry::Primitive& primitive : geometry.getPrimitives())
    renderPrimitive(primitive);
  // Each shape is drawn by one call only, so a caller that wants it to stay must add it again
  // every frame.
  geometry.clear();
}
} // namespace Tessel::Core
