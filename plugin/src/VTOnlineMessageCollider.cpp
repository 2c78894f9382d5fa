// The box a placed message occupies, and the test that keeps two messages (or a message and a
// hint panel) from overlapping: a separating-axis test of two oriented boxes.
#include "VTOnlinePlayerMessages.h"

#include "TesselCoreRendererInterface.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Vantrel
{
namespace
{
// The half extents of a message panel, and its roll when the words run top to bottom.
constexpr float kMessageHalfWidth = 83.2f;
// Half extents, so a horizontal message is 166.4 wide, 78 high and 39 deep in all.
constexpr float kMessageHalfHeight = 39.0f;
constexpr float kMessageHalfDepth = 19.5f;
// A quarter turn in radians.
constexpr float kVerticalRoll = 1.5707964f;
// Edge-cross axes of nearly parallel edges have almost no length: they separate only beyond this.
constexpr float kCrossAxisMinimum = 0.01f;

// Half the length of the box's shadow on the axis. The axis need not have unit length, because the
// centre distance it is compared with is scaled by the same factor.
float projectedRadius(const MessageCollider& p_Box, const glm::vec3& p_Axis)
{
  return std::fabs(glm::dot(p_Box.axisX, p_Axis)) * p_Box.halfX + std::fabs(glm::dot(p_Box.axisY, p_Axis)) * p_Box.halfY +
         std::fabs(glm::dot(p_Box.axisZ, p_Axis)) * p_Box.halfZ;
}
} // namespace

void MessageCollider::build(const glm::vec3& p_Centre, const glm::quat& p_Orientation, float p_A, float p_B, float p_C)
{
  centre = p_Centre;
  boundsMin = p_Centre;
  boundsMax = p_Centre;
  for (int i = 0; i < 8; ++i)
  {
    // The three low bits of i choose the signs: i = 5 is binary 101 and gives (+A, -B, +C).
    // drawDebug relies on this numbering.
    const glm::vec3 local((i & 1) != 0 ? p_A : -p_A, (i & 2) != 0 ? p_B : -p_B, (i & 4) != 0 ? p_C : -p_C);
    corners[i] = p_Centre + p_Orientation * local;
    boundsMin = glm::min(boundsMin, corners[i]);
    boundsMax = glm::max(boundsMax, corners[i]);
  }
  axisX = p_Orientation * glm::vec3(1.0f, 0.0f, 0.0f);
  axisY = p_Orientation * glm::vec3(0.0f, 1.0f, 0.0f);
  axisZ = p_Orientation * glm::vec3(0.0f, 0.0f, 1.0f);
  halfX = p_A;
  halfY = p_B;
  halfZ = p_C;
}

// A cheap test of the axis-aligned bounds. Bounds that merely touch count as overlapping, and
// overlapping bounds do not prove that the boxes themselves meet.
bool MessageCollider::boundsOverlap(const MessageCollider& p_Other) const
{
  return boundsMin.x <= p_Other.boundsMax.x && p_Other.boundsMin.x <= boundsMax.x && boundsMin.y <= p_Other.boundsMax.y &&
         p_Other.boundsMin.y <= boundsMax.y && boundsMin.z <= p_Other.boundsMax.z && p_Other.boundsMin.z <= boundsMax.z;
}

// One axis with a gap between the two shadows proves separation, so the first one found ends the
// test. Boxes that just touch are not separated, as the comparison is strict.
bool MessageCollider::isSeparatedFrom(const MessageCollider& p_Other) const
{
  const glm::vec3 distance = p_Other.centre - centre;
  const glm::vec3 own[3] = {axisX, axisY, axisZ};
  const glm::vec3 other[3] = {p_Other.axisX, p_Other.axisY, p_Other.axisZ};
  for (const glm::vec3& axis : own)
    if (std::fabs(glm::dot(distance, axis)) > projectedRadius(*this, axis) + projectedRadius(p_Other, axis))
      return true;
  for (const glm::vec3& axis : other)
    if (std::fabs(glm::dot(distance, axis)) > projectedRadius(*this, axis) + projectedRadius(p_Other, axis))
      return true;
  for (const glm::vec3& a : own)
    for (const glm::vec3& b : other)
    {
      // Catches boxes that pass each other edge to edge, which no face axis shows. Parallel edges
      // give a zero vector here.
      const glm::vec3 axis = glm::cross(a, b);
      const float projected = std::fabs(glm::dot(distance, axis));
      if (projected > kCrossAxisMinimum && projected > projectedRadius(*this, axis) + projectedRadius(p_Other, axis))
        return true;
    }
  return false;
}

void MessageCollider::drawDebug() const
{
  const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
  const glm::vec4 green(0.0f, 1.0f, 0.0f, 1.0f);
  for (int i = 0; i < 8; ++i)
    for (int j = i + 1; j < 8; ++j)
    {
      // Corners whose numbers differ in one bit share an edge: 0 and 4 do, while 0 and 3 differ in
      // two bits and form a diagonal.
      const int differing = i ^ j;
      const bool edge = differing == 1 || differing == 2 || differing == 4;
      Tessel::Core::RendererInterface::drawDebugLine(corners[i], corners[j], edge ? red : green);
    }
}

MessageCollider PlayerMessages::buildMessageCollider(const glm::vec3& p_Position, const glm::quat& p_Orientation, bool p_Vertical)
{
  // Multiplied on the right, the roll acts first, in the message's own frame, so a vertical
  // message is long along its own y axis.
  const glm::quat roll = glm::angleAxis(p_Vertical ? kVerticalRoll : 0.0f, glm::vec3(0.0f, 0.0f, 1.0f));
  MessageCollider collider;
  collider.build(p_Position, p_Orientation * roll, kMessageHalfWidth, kMessageHalfHeight, kMessageHalfDepth);
  return collider;
}
} // namespace Vantrel
