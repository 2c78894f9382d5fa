#pragma once
// Planes, rays, boxes and spheres with their intersection tests, closest points, 2D point
// tests, screen projection and triangle tangents. Ray results are (hit, distance) with the
// distance in units of the ray's direction; a miss carries distance 0.

#include "TesselMathMatrix.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <utility>
#include <vector>

namespace Tessel::Math
{
enum class Side : uint8_t
{
  NoSide = 0,
  Positive = 1,
  Negative = 2,
  Both = 3
};

class AxisAlignedBox
{
public:
  enum class Extent : uint32_t
  {
    Null = 0,
    Finite = 1,
    Infinite = 2
  };

  AxisAlignedBox() = default;
  AxisAlignedBox(const glm::vec3& p_Minimum, const glm::vec3& p_Maximum)
      : minimum(p_Minimum), maximum(p_Maximum), extent(Extent::Finite)
  {
  }
  static AxisAlignedBox infinite()
  {
    AxisAlignedBox box;
    box.extent = Extent::Infinite;
    return box;
  }

  bool isNull() const { return extent == Extent::Null; }
  bool isInfinite() const { return extent == Extent::Infinite; }

  glm::vec3 minimum{0.0f};
  glm::vec3 maximum{0.0f};
  Extent extent = Extent::Null;
};

struct Sphere
{
  float radius = 1.0f;
  glm::vec3 centre{0.0f};
};

struct Ray
{
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

using RayHit = std::pair<bool, float>;

// normal·p + d = 0; the positive side is the one the normal points to.
class Plane
{
public:
  Plane() = default;
  Plane(const glm::vec3& p_Normal, float p_D) : normal(p_Normal), d(p_D) {}
  Plane(float p_A, float p_B, float p_C, float p_D) : normal(p_A, p_B, p_C), d(p_D) {}
  // d = -normal·point.
  Plane(const glm::vec3& p_Normal, const glm::vec3& p_Point);
  // The normal of (p1 - p0) × (p2 - p0), normalised when longer than 1e-8.
  Plane(const glm::vec3& p_P0, const glm::vec3& p_P1, const glm::vec3& p_P2);
  // d = -constant.
  static Plane fromConstant(const glm::vec3& p_Normal, float p_Constant) { return Plane(p_Normal, -p_Constant); }

  float getDistance(const glm::vec3& p_Point) const;
  // Dead band ±0.00001 with its edges on the sides: 0 strictly inside the band, 1 at or
  // above 0.00001, 2 at or below -0.00001.
  Side getSide(const glm::vec3& p_Point) const;
  // Dead band ±0.00001 with its edges on the plane.
  Side classify(const glm::vec3& p_Point) const;
  Side getSide(const glm::vec3& p_Centre, const glm::vec3& p_HalfSize) const;
  Side getSide(const AxisAlignedBox& p_Box) const;
  // Returns the former length; divides only when it exceeds 1e-8.
  float normalise();
  // (I - n nᵀ) v, for a unit normal.
  glm::vec3 projectVector(const glm::vec3& p_Vector) const;
  // The plane transformed by the matrix (by the inverse transposed), renormalised.
  Plane transformed(const Matrix4& p_Matrix) const;

  glm::vec3 normal{0.0f};
  float d = 0.0f;
};

bool intersects(const Plane& p_Plane, const AxisAlignedBox& p_Box);
bool intersects(const Sphere& p_Sphere, const Plane& p_Plane);
bool intersects(const Sphere& p_Sphere, const AxisAlignedBox& p_Box);
RayHit intersects(const Ray& p_Ray, const Plane& p_Plane);
RayHit intersects(const Ray& p_Ray, const Sphere& p_Sphere, bool p_DiscardInside = true);
RayHit intersects(const Ray& p_Ray, const AxisAlignedBox& p_Box);
bool intersects(const Ray& p_Ray, const AxisAlignedBox& p_Box, float* p_Near, float* p_Far);
RayHit intersects(const Ray& p_Ray, const std::vector<Plane>& p_Planes, bool p_NormalIsOutside);
} // namespace Tessel::Math

namespace Tessel::Math2
{
// A UI rectangle: (scale, offset) pairs for left, top, width and height, then the
// reference size the offsets are measured against.
struct URect
{
  float leftScale = 0.0f;
  float leftOffset = 0.0f;
  float topScale = 0.0f;
  float topOffset = 0.0f;
  float widthScale = 0.0f;
  float widthOffset = 0.0f;
  float heightScale = 0.0f;
  float heightOffset = 0.0f;
  float referenceWidth = 0.0f;
  float referenceHeight = 0.0f;
};

// (planeDistance - normal·origin) / (normal·direction); -1 when the ray is parallel.
float rayPlaneDistance(const glm::vec3& p_Origin, const glm::vec3& p_Direction, const glm::vec3& p_Normal,
                       float p_PlaneDistance);
glm::vec2 closestPointOnSegment(const glm::vec2& p_A, const glm::vec2& p_B, const glm::vec2& p_Point);
glm::vec3 closestPointOnSegment(const glm::vec3& p_A, const glm::vec3& p_B, const glm::vec3& p_Point);
float segmentDistance(const glm::vec3& p_P0, const glm::vec3& p_P1, const glm::vec3& p_Q0, const glm::vec3& p_Q1);
bool pointInTriangle2D(const glm::vec2& p_Point, const glm::vec2& p_A, const glm::vec2& p_B, const glm::vec2& p_C);
// Crossing number: a point on a bottom edge is outside, on a top edge inside.
bool pointInPolygon(const glm::vec2* p_Points, uint32_t p_Count, const glm::vec2& p_Point);
// Thread-safe: the corners are built on the caller's stack.
bool rectContainsPoint(const URect& p_Rect, const glm::vec2& p_Point);
bool turnsPositiveAboutY(const glm::vec3& p_A, const glm::vec3& p_B, const glm::vec3& p_C);
// Normalised screen position, y growing downwards; p_Depth receives clip z / clip w.
glm::vec2 projectToScreen(const glm::vec3& p_Point, const glm::mat4& p_ViewProjection, float* p_Depth = nullptr);
glm::vec2 projectToScreen(const glm::vec3& p_Point, const glm::mat4& p_View, const glm::mat4& p_Projection,
                          float* p_Depth = nullptr);
float projectedSphereArea(const glm::vec3& p_Centre, float p_Radius, const Math::Matrix4& p_View, float p_FocalScale);
glm::vec3 tangentFromTriangle(const glm::vec3& p_P1, const glm::vec3& p_P2, const glm::vec3& p_P3, float p_S1,
                              float p_T1, float p_S2, float p_T2, float p_S3, float p_T3);
} // namespace Tessel::Math2
