/*
 * Answers geometric queries in two groups: Tessel::Math classifies and intersects planes, boxes,
 * spheres and rays, and Tessel::Math2 holds closest-point, containment, screen projection and
 * tangent helpers. A Plane is the set of points where dot(normal, p) + d is 0, and its getDistance
 * and getSide feed the overlap tests. Ray tests report distance as a multiple of the direction's
 * length, so it is a world distance only for a unit direction. Box tests settle null and infinite
 * boxes before they read the corners. No state is kept between calls.
 */
#include "TesselMathGeometry.h"

#include "VTMathUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Tessel::Math
{
namespace
{
constexpr float kDeadBand = 0.00001f;
constexpr float kFloatEpsilon = 1.1920929e-07f;

float dot3(const glm::vec3& p_A, const glm::vec3& p_B)
{
  return p_A.x * p_B.x + p_A.y * p_B.y + p_A.z * p_B.z;
}

glm::vec3 cross3(const glm::vec3& p_A, const glm::vec3& p_B)
{
  return glm::vec3(p_A.y * p_B.z - p_A.z * p_B.y, p_A.z * p_B.x - p_A.x * p_B.z, p_A.x * p_B.y - p_A.y * p_B.x);
}

// Narrows [start, end] by one axis' slab; false when they do not overlap.
bool narrowBySlab(float p_Origin, float p_Direction, float p_Min, float p_Max, float& p_Start, float& p_End)
{
  // The direction must not be zero, so callers send near-zero components to withinSlab instead.
  // Origin 0, direction 2 and a slab from 4 to 10 give crossings 2 and 5. A false result leaves
  // the interval as it was.
  float inverse = 1.0f / p_Direction;
  float slabStart = (p_Min - p_Origin) * inverse;
  float slabEnd = (p_Max - p_Origin) * inverse;
  if (slabStart > slabEnd)
    std::swap(slabStart, slabEnd);
  if (slabStart > p_End || slabEnd < p_Start)
    return false;
  p_Start = std::max(p_Start, slabStart);
  p_End = std::min(p_End, slabEnd);
  return true;
}

bool withinSlab(float p_Origin, float p_Min, float p_Max)
{
  return p_Origin >= p_Min && p_Origin <= p_Max;
}
} // namespace

Plane::Plane(const glm::vec3& p_Normal, const glm::vec3& p_Point) : normal(p_Normal), d(-dot3(p_Normal, p_Point))
{
}

Plane::Plane(const glm::vec3& p_P0, const glm::vec3& p_P1, const glm::vec3& p_P2)
    : normal(cross3(p_P1 - p_P0, p_P2 - p_P0))
{
  // The normal must reach unit length before d is derived from it, or the two would be on
  // different scales. Swapping two of the points turns the normal round.
  Vantrel::vec3Normalize(normal);
  d = -dot3(normal, p_P0);
}

float Plane::getDistance(const glm::vec3& p_Point) const
{
  return dot3(normal, p_Point) + d;
}

Side Plane::getSide(const glm::vec3& p_Point) const
{
  float distance = getDistance(p_Point);
  if (distance <= -kDeadBand)
    return Side::Negative;
  if (distance >= kDeadBand)
    return Side::Positive;
  return Side::NoSide;
}

// Differs from getSide only at the exact edge of the dead band: a distance equal to kDeadBand is
// NoSide here and Positive there.
Side Plane::classify(const glm::vec3& p_Point) const
{
  float distance = getDistance(p_Point);
  if (distance < -kDeadBand)
    return Side::Negative;
  if (distance > kDeadBand)
    return Side::Positive;
  return Side::NoSide;
}

Side Plane::getSide(const glm::vec3& p_Centre, const glm::vec3& p_HalfSize) const
{
  float distance = getDistance(p_Centre);
  // Reach is how far the box extends from its centre along the normal; the absolute values pick
  // the farthest corner. With normal (0, 1, 0), half size (1, 2, 1) and centre distance 3, reach
  // is 2 and the box is Positive. A box that just touches the plane counts as Both.
  float reach = std::fabs(normal.x * p_HalfSize.x) + std::fabs(normal.y * p_HalfSize.y) +
                std::fabs(normal.z * p_HalfSize.z);
  if (distance < -reach)
    return Side::Negative;
  if (distance > reach)
    return Side::Positive;
  return Side::Both;
}

Side Plane::getSide(const AxisAlignedBox& p_Box) const
{
  if (p_Box.isNull())
    return Side::NoSide;
  if (p_Box.isInfinite())
    return Side::Both;
  return getSide((p_Box.minimum + p_Box.maximum) * 0.5f, (p_Box.maximum - p_Box.minimum) * 0.5f);
}

// Scales d together with the normal so the plane stays where it is, and returns the former length:
// normal (0, 2, 0) with d -10 becomes (0, 1, 0) with d -5 and returns 2. A normal of length 1e-08
// or less is left as it is.
float Plane::normalise()
{
  float length = std::sqrt(dot3(normal, normal));
  if (length > 1e-08f)
  {
    float inverse = 1.0f / length;
    normal *= inverse;
    d *= inverse;
  }
  return length;
}

glm::vec3 Plane::projectVector(const glm::vec3& p_Vector) const
{
  return p_Vector - normal * dot3(normal, p_Vector);
}

Plane Plane::transformed(const Matrix4& p_Matrix) const
{
  // Plane coefficients transform by the inverse transpose, so the matrix must be invertible.
  // Scaling the plane y = 5 by 2 gives normal (0, 0.5, 0) and w -5; dividing w by the length 0.5
  // gives d -10, the plane y = 10.
  Matrix4 inverseTransposed = p_Matrix.inverse().transpose();
  glm::vec4 value = inverseTransposed * glm::vec4(normal, d);
  Plane result(glm::vec3(value), 0.0f);
  float length = Vantrel::vec3Normalize(result.normal);
  result.d = value.w / length;
  return result;
}

bool intersects(const Plane& p_Plane, const AxisAlignedBox& p_Box)
{
  return p_Plane.getSide(p_Box) == Side::Both;
}

bool intersects(const Sphere& p_Sphere, const Plane& p_Plane)
{
  return std::fabs(p_Plane.getDistance(p_Sphere.centre)) <= p_Sphere.radius;
}

bool intersects(const Sphere& p_Sphere, const AxisAlignedBox& p_Box)
{
  if (p_Box.isNull())
    return false;
  if (p_Box.isInfinite())
    return true;
  // Sums the squared gaps on the axes where the centre lies outside the box, which needs no square
  // root. Gaps of 3 and 4 give 25, so a radius of 5 just touches and counts; a centre inside gives
  // 0.
  float distanceSquared = 0.0f;
  for (int axis = 0; axis < 3; ++axis)
  {
    float c = p_Sphere.centre[axis];
    if (c < p_Box.minimum[axis])
      distanceSquared += (c - p_Box.minimum[axis]) * (c - p_Box.minimum[axis]);
    else if (c > p_Box.maximum[axis])
      distanceSquared += (c - p_Box.maximum[axis]) * (c - p_Box.maximum[axis]);
  }
  return distanceSquared <= p_Sphere.radius * p_Sphere.radius;
}

RayHit intersects(const Ray& p_Ray, const Plane& p_Plane)
{
  float denominator = dot3(p_Plane.normal, p_Ray.direction);
  // A ray nearly parallel to the plane is a miss even if it starts on it. For a plane behind the
  // origin, first is false but second still holds the negative t.
  if (std::fabs(denominator) < kFloatEpsilon)
    return RayHit(false, 0.0f);
  float t = -(dot3(p_Plane.normal, p_Ray.origin) + p_Plane.d) / denominator;
  return RayHit(t >= 0.0f, t);
}

RayHit intersects(const Ray& p_Ray, const Sphere& p_Sphere, bool p_DiscardInside)
{
  glm::vec3 o = p_Ray.origin - p_Sphere.centre;
  float radiusSquared = p_Sphere.radius * p_Sphere.radius;
  if (p_DiscardInside && dot3(o, o) <= radiusSquared)
    return RayHit(true, 0.0f);
  // Solves a t² + b t + c = 0. From (0, 0, -5) along +z at a unit sphere on the origin, a is 1, b
  // -10 and c 24, so the discriminant is 4 and the near root 4. From inside the sphere the near
  // root is negative and the far root gives the exit.
  float a = dot3(p_Ray.direction, p_Ray.direction);
  float b = 2.0f * dot3(p_Ray.direction, o);
  float c = dot3(o, o) - radiusSquared;
  float discriminant = b * b - 4.0f * a * c;
  if (discriminant < 0.0f)
    return RayHit(false, 0.0f);
  float root = std::sqrt(discriminant);
  float t = (-b - root) / (2.0f * a);
  if (t < 0.0f)
    t = (-b + root) / (2.0f * a);
  return RayHit(true, t);
}

RayHit intersects(const Ray& p_Ray, const AxisAlignedBox& p_Box)
{
  if (p_Box.isNull())
    return RayHit(false, 0.0f);
  if (p_Box.isInfinite())
    return RayHit(true, 0.0f);
  const glm::vec3& o = p_Ray.origin;
  const glm::vec3& dir = p_Ray.direction;
  const glm::vec3& lo = p_Box.minimum;
  const glm::vec3& hi = p_Box.maximum;
  if (o.x > lo.x && o.y > lo.y && o.z > lo.z && o.x < hi.x && o.y < hi.y && o.z < hi.z)
    return RayHit(true, 0.0f);

  bool hit = false;
  float best = 0.0f;
  auto tryFace = [&](int p_Axis, float p_Face) {
    float t = (p_Face - o[p_Axis]) / dir[p_Axis];
    if (t < 0.0f)
      return;
    glm::vec3 point = o + dir * t;
    for (int other = 0; other < 3; ++other)
    {
      if (other != p_Axis && (point[other] < lo[other] || point[other] > hi[other]))
        return;
    }
    if (!hit || t < best)
    {
      hit = true;
      best = t;
    }
  };
  for (int axis = 0; axis < 3; ++axis)
  {
    // Tries a face only if the origin is level with it or beyond it and the ray heads towards it.
    // The strict sign test on dir also keeps tryFace from dividing by zero.
    if (o[axis] <= lo[axis] && dir[axis] > 0.0f)
      tryFace(axis, lo[axis]);
    if (o[axis] >= hi[axis] && dir[axis] < 0.0f)
      tryFace(axis, hi[axis]);
  }
  return RayHit(hit, hit ? best : 0.0f);
}

// Clips the ray against the three slabs; p_Near and p_Far may be null and stay unwritten on a
// miss. A ray from (-3, 0, 0) along +x through a box from -1 to 1 gives 2 and 4; from the box
// centre it gives 0 and 1.
bool intersects(const Ray& p_Ray, const AxisAlignedBox& p_Box, float* p_Near, float* p_Far)
{
  if (p_Box.isNull())
    return false;
  if (p_Box.isInfinite())
  {
    if (p_Near != nullptr)
      *p_Near = 0.0f;
    if (p_Far != nullptr)
      *p_Far = std::numeric_limits<float>::infinity();
    return true;
  }
  const glm::vec3& o = p_Ray.origin;
  const glm::vec3& dir = p_Ray.direction;
  const glm::vec3& lo = p_Box.minimum;
  const glm::vec3& hi = p_Box.maximum;

  std::array<int, 3> axes = {0, 1, 2};
  // With the largest component first, the opening division is by zero only for a zero direction.
  // Also, when the middle component is negligible the smallest is too, so one branch can settle
  // both by position alone.
  std::stable_sort(axes.begin(), axes.end(),
                   [&](int p_A, int p_B) { return std::fabs(dir[p_A]) > std::fabs(dir[p_B]); });
  int largest = axes[0];
  int middle = axes[1];
  int smallest = axes[2];

  float inverse = 1.0f / dir[largest];
  float start = (lo[largest] - o[largest]) * inverse;
  float end = (hi[largest] - o[largest]) * inverse;
  if (start > end)
    std::swap(start, end);
  if (end < 0.0f)
    return false;
  start = std::max(start, 0.0f);

  if (std::fabs(dir[middle]) < kFloatEpsilon)
  {
    if (!withinSlab(o[middle], lo[middle], hi[middle]) || !withinSlab(o[smallest], lo[smallest], hi[smallest]))
      return false;
  }
  else
  {
    if (!narrowBySlab(o[middle], dir[middle], lo[middle], hi[middle], start, end))
      return false;
    if (std::fabs(dir[smallest]) < kFloatEpsilon)
    {
      if (!withinSlab(o[smallest], lo[smallest], hi[smallest]))
        return false;
    }
    else if (!narrowBySlab(o[smallest], dir[smallest], lo[smallest], hi[smallest], start, end))
    {
      return false;
    }
  }
  if (p_Near != nullptr)
    *p_Near = start;
  if (p_Far != nullptr)
    *p_Far = end;
  return true;
}

// Treats the planes as a convex volume: the ray enters at the farthest plane its origin lies
// outside of and leaves at the nearest of the others ahead. Between planes at x = -1 and x = 1
// with outward normals, a ray from x = -3 along +x enters at 2 and could leave at 4, so it hits at
// 2. An empty list counts as inside and hits at 0.
RayHit intersects(const Ray& p_Ray, const std::vector<Plane>& p_Planes, bool p_NormalIsOutside)
{
  Side outside = p_NormalIsOutside ? Side::Positive : Side::Negative;
  bool hit = false;
  float t = 0.0f;
  bool allInside = true;
  bool hasEnd = false;
  float endDistance = 0.0f;
  for (const Plane& plane : p_Planes)
  {
    RayHit planeHit = intersects(p_Ray, plane);
    if (plane.getSide(p_Ray.origin) == outside)
    {
      if (!planeHit.first)
        return RayHit(false, 0.0f);
      allInside = false;
      hit = true;
      t = std::max(t, planeHit.second);
    }
    else if (planeHit.first)
    {
      endDistance = hasEnd ? std::min(endDistance, planeHit.second) : planeHit.second;
      hasEnd = true;
    }
  }
  if (allInside)
    return RayHit(true, 0.0f);
  if (hasEnd && endDistance < t)
    hit = false;
  return RayHit(hit, t);
}
} // namespace Tessel::Math

namespace Tessel::Math2
{
namespace
{
float cross2(const glm::vec2& p_A, const glm::vec2& p_B)
{
  return p_A.x * p_B.y - p_A.y * p_B.x;
}

float rectCoordinate(float p_Scale, float p_Offset, float p_Reference)
{
  return p_Reference == 0.0f ? 0.0f : p_Scale + p_Offset / p_Reference;
}

glm::vec2 toScreen(const glm::vec4& p_Clip, float* p_Depth)
{
  float inverseW = 1.0f / p_Clip.w;
  if (p_Depth != nullptr)
    *p_Depth = p_Clip.z * inverseW;
  return glm::vec2((p_Clip.x * inverseW + 1.0f) * 0.5f, 0.5f - p_Clip.y * inverseW * 0.5f);
}
} // namespace

// The plane here is dot(normal, p) = p_PlaneDistance, the opposite sign to Plane's d. A parallel
// ray returns -1 and a plane behind the origin is negative too, so a negative result means no hit
// ahead.
float rayPlaneDistance(const glm::vec3& p_Origin, const glm::vec3& p_Direction, const glm::vec3& p_Normal,
                       float p_PlaneDistance)
{
  float denominator = p_Normal.x * p_Direction.x + p_Normal.y * p_Direction.y + p_Normal.z * p_Direction.z;
  if (denominator == 0.0f)
    return -1.0f;
  return (p_PlaneDistance - (p_Normal.x * p_Origin.x + p_Normal.y * p_Origin.y + p_Normal.z * p_Origin.z)) /
         denominator;
}

glm::vec2 closestPointOnSegment(const glm::vec2& p_A, const glm::vec2& p_B, const glm::vec2& p_Point)
{
  glm::vec2 direction = p_B - p_A;
  float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  if (length > 1e-08f)
    direction /= length;
  glm::vec2 toPoint = p_Point - p_A;
  float s = toPoint.x * direction.x + toPoint.y * direction.y;
  if (s <= 0.0f)
    return p_A;
  if (s >= length)
    return p_B;
  return p_A + direction * s;
}

glm::vec3 closestPointOnSegment(const glm::vec3& p_A, const glm::vec3& p_B, const glm::vec3& p_Point)
{
  glm::vec3 direction = p_B - p_A;
  float length = Vantrel::vec3Normalize(direction);
  glm::vec3 toPoint = p_Point - p_A;
  float s = toPoint.x * direction.x + toPoint.y * direction.y + toPoint.z * direction.z;
  if (s <= 0.0f)
    return p_A;
  if (s >= length)
    return p_B;
  return p_A + direction * s;
}

float segmentDistance(const glm::vec3& p_P0, const glm::vec3& p_P1, const glm::vec3& p_Q0, const glm::vec3& p_Q1)
{
  constexpr float kSmall = 0.000001f;
  auto dot = [](const glm::vec3& p_A, const glm::vec3& p_B) { return p_A.x * p_B.x + p_A.y * p_B.y + p_A.z * p_B.z; };
  glm::vec3 u = p_P1 - p_P0;
  glm::vec3 v = p_Q1 - p_Q0;
  glm::vec3 w = p_P0 - p_Q0;
  float a = dot(u, u);
  float b = dot(u, v);
  float c = dot(v, v);
  float d = dot(u, w);
  float e = dot(v, w);
  // s and t are kept as numerator and denominator so they can be clamped to 0..1 before the
  // division. D nears 0 for parallel segments, where s is pinned to 0 and t follows from it.
  float D = a * c - b * b;
  float sN;
  float sD = D;
  float tN;
  float tD = D;
  if (D < kSmall)
  {
    sN = 0.0f;
    sD = 1.0f;
    tN = e;
    tD = c;
  }
  else
  {
    sN = b * e - c * d;
    tN = a * e - b * d;
    if (sN < 0.0f)
    {
      sN = 0.0f;
      tN = e;
      tD = c;
    }
    else if (sN > sD)
    {
      // Past the end of the first segment s becomes 1, and t is solved again for that endpoint.
      // With P from (0, 0, 0) to (1, 0, 0) and Q from (3, -1, 0) to (3, 1, 0), sN is 12 against sD
      // 4, t becomes 2/4 and the distance is 2.
      sN = sD;
      tN = e + b;
      tD = c;
    }
  }
  if (tN < 0.0f)
  {
    tN = 0.0f;
    if (-d < 0.0f)
      sN = 0.0f;
    else if (-d > a)
      sN = sD;
    else
    {
      sN = -d;
      sD = a;
    }
  }
  else if (tN > tD)
  {
    tN = tD;
    if (b - d < 0.0f)
      sN = 0.0f;
    else if (b - d > a)
      sN = sD;
    else
    {
      sN = b - d;
      sD = a;
    }
  }
  float sc = std::fabs(sN) < kSmall ? 0.0f : sN / sD;
  float tc = std::fabs(tN) < kSmall ? 0.0f : tN / tD;
  glm::vec3 closest = w + sc * u - tc * v;
  return std::sqrt(dot(closest, closest));
}

bool pointInTriangle2D(const glm::vec2& p_Point, const glm::vec2& p_A, const glm::vec2& p_B, const glm::vec2& p_C)
{
  constexpr float kZero = 0.000001f;
  float k[3] = {cross2(p_B - p_A, p_Point - p_A), cross2(p_C - p_B, p_Point - p_B), cross2(p_A - p_C, p_Point - p_C)};
  for (int i = 0; i < 3; ++i)
  {
    for (int j = i + 1; j < 3; ++j)
    {
      // Two clear votes with opposite signs put the point outside, whichever way the triangle
      // winds. Cross products within kZero of 0 do not vote, so a point on an edge counts as
      // inside.
      if (std::fabs(k[i]) > kZero && std::fabs(k[j]) > kZero && ((k[i] < 0.0f) != (k[j] < 0.0f)))
        return false;
    }
  }
  return true;
}

bool pointInPolygon(const glm::vec2* p_Points, uint32_t p_Count, const glm::vec2& p_Point)
{
  bool inside = false;
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const glm::vec2& previous = p_Points[i == 0u ? p_Count - 1u : i - 1u];
    const glm::vec2& current = p_Points[i];
    // The half-open y range counts a vertex shared by a rising pair of edges once. On the unit
    // square (1, 0.5) is inside and (0, 0.5) is not, because the latter crosses both side edges
    // and toggles twice.
    if (p_Point.y > std::min(previous.y, current.y) && p_Point.y <= std::max(previous.y, current.y) &&
        p_Point.x <= std::max(previous.x, current.x) && previous.y != current.y)
    {
      if (previous.x == current.x)
      {
        inside = !inside;
        continue;
      }
      float crossing = (p_Point.y - previous.y) * (current.x - previous.x) / (current.y - previous.y) + previous.x;
      if (p_Point.x <= crossing)
        inside = !inside;
    }
  }
  return inside;
}

bool rectContainsPoint(const URect& p_Rect, const glm::vec2& p_Point)
{
  float left = rectCoordinate(p_Rect.leftScale, p_Rect.leftOffset, p_Rect.referenceWidth);
  float top = rectCoordinate(p_Rect.topScale, p_Rect.topOffset, p_Rect.referenceHeight);
  float width = rectCoordinate(p_Rect.widthScale, p_Rect.widthOffset, p_Rect.referenceWidth);
  float height = rectCoordinate(p_Rect.heightScale, p_Rect.heightOffset, p_Rect.referenceHeight);
  // Built on the caller's stack: callers on several threads never share corners.
  const glm::vec2 corners[4] = {glm::vec2(left, top), glm::vec2(left + width, top),
                                glm::vec2(left + width, top + height), glm::vec2(left, top + height)};
  return pointInPolygon(corners, 4u, p_Point);
}

bool turnsPositiveAboutY(const glm::vec3& p_A, const glm::vec3& p_B, const glm::vec3& p_C)
{
  glm::vec3 u = p_B - p_A;
  glm::vec3 v = p_C - p_B;
  Vantrel::vec3Normalize(u);
  Vantrel::vec3Normalize(v);
  return u.z * v.x - u.x * v.z > 0.0f;
}

glm::vec2 projectToScreen(const glm::vec3& p_Point, const glm::mat4& p_ViewProjection, float* p_Depth)
{
  return toScreen(p_ViewProjection * glm::vec4(p_Point, 1.0f), p_Depth);
}

glm::vec2 projectToScreen(const glm::vec3& p_Point, const glm::mat4& p_View, const glm::mat4& p_Projection,
                          float* p_Depth)
{
  return projectToScreen(p_Point, p_Projection * p_View, p_Depth);
}

float projectedSphereArea(const glm::vec3& p_Centre, float p_Radius, const Math::Matrix4& p_View, float p_FocalScale)
{
  glm::vec4 transformed = p_View * glm::vec4(p_Centre, 1.0f);
  float x = transformed.x / transformed.w;
  float y = transformed.y / transformed.w;
  float z = transformed.z / transformed.w;
  float r2 = p_Radius * p_Radius;
  // g is negative while the centre is more than a radius away from the plane z = 0, and the
  // negative factor below then makes the area positive. With radius 1, centre (0, 0, -10) in view
  // space and focal scale 1, g is -1/99 and the area about 0.0317.
  float g = 1.0f / (r2 - z * z);
  return std::sqrt(std::fabs((x * x + y * y + z * z - r2) * g)) * (-3.14159f * p_FocalScale * p_FocalScale * r2) * g;
}

glm::vec3 tangentFromTriangle(const glm::vec3& p_P1, const glm::vec3& p_P2, const glm::vec3& p_P3, float p_S1,
                              float p_T1, float p_S2, float p_T2, float p_S3, float p_T3)
{
  glm::vec3 side0 = p_P1 - p_P2;
  glm::vec3 side1 = p_P3 - p_P1;
  glm::vec3 tangent = (p_T3 - p_T1) * side0 - (p_T1 - p_T2) * side1;
  Vantrel::vec3Normalize(tangent);
  glm::vec3 binormal = (p_S3 - p_S1) * side0 - (p_S1 - p_S2) * side1;
  Vantrel::vec3Normalize(binormal);
  glm::vec3 normal = Math::cross3(side1, side0);
  Vantrel::vec3Normalize(normal);
  glm::vec3 check = Math::cross3(tangent, binormal);
  // The raw tangent can point against increasing s, so its handedness is checked against the face
  // normal. Points (0, 0, 0), (1, 0, 0), (0, 1, 0) with their x and y as coordinates give (-1, 0,
  // 0), which is turned to (1, 0, 0).
  if (check.x * normal.x + check.y * normal.y + check.z * normal.z < 0.0f)
    tangent = -tangent;
  return tangent;
}
} // namespace Tessel::Math2
