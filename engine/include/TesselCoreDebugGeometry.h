#pragma once
// The engine's debug geometry: lines, arrows, spheres and cones that game code hands over
// for one frame of the debug view. The stand-in keeps the primitives of the frame in order
// (tests and tools read them back) until the frame's view is cleared; it puts nothing on
// the screen.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace Tessel::Core
{
class DebugGeometry
{
public:
  // The colour constants behaviours draw with (red, green, blue, alpha).
  static inline const glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
  static inline const glm::vec4 RED{1.0f, 0.0f, 0.0f, 1.0f};
  static inline const glm::vec4 GREEN{0.0f, 1.0f, 0.0f, 1.0f};
  static inline const glm::vec4 BLUE{0.0f, 0.0f, 1.0f, 1.0f};
  // A second colour with negative components: the primitive is drawn in its first colour.
  static inline const glm::vec4 NO_SECOND_COLOUR{-1.0f, -1.0f, -1.0f, -1.0f};

  enum class Kind : uint8_t
  {
    Line,
    Arrow,
    Sphere,
    Cone
  };
  // One primitive: its two points (a sphere's centre in the first; a cone's apex in the
  // first and its axis direction in the second), its colours and its size values (a line's
  // width, an arrow's head size, a sphere's radius, a cone's half-angle in radians and its
  // length), and a sphere's segment count.
  struct Primitive
  {
    Kind kind = Kind::Line;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    glm::vec4 colour{1.0f};
    glm::vec4 secondColour{-1.0f};
    float size = 0.0f;
    float length = 0.0f;
    uint32_t segments = 0u;
  };

  static DebugGeometry* getInstance();

  void drawLine(const glm::vec3& p_From, const glm::vec3& p_To, const glm::vec4& p_Colour, float p_Width,
                const glm::vec4& p_SecondColour = NO_SECOND_COLOUR);
  void drawArrow(const glm::vec3& p_From, const glm::vec3& p_To, float p_Size, const glm::vec4& p_Colour,
                 const glm::vec4& p_SecondColour = NO_SECOND_COLOUR);
  void drawSphere(const glm::vec3& p_Centre, float p_Radius, const glm::vec4& p_Colour, uint32_t p_Segments);
  // A cone from the apex along the direction (normalised here; a zero direction draws
  // nothing), with its half-angle in radians and its length.
  void drawCone(const glm::vec3& p_Apex, const glm::vec3& p_Direction, float p_HalfAngle, float p_Length,
                const glm::vec4& p_Colour);

  const std::vector<Primitive>& getPrimitives() const { return m_Primitives; }
  // The frame's view is done: its primitives go.
  void clear() { m_Primitives.clear(); }

private:
  std::vector<Primitive> m_Primitives;
};
} // namespace Tessel::Core
