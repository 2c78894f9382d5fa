/*
 * Checks ray, box, sphere, plane, segment, polygon and projection helpers on coordinates simple
 * enough to work out by hand. Ray distances count multiples of the direction vector, so a
 * direction of length 2 halves them. Much of the table data sits on an edge, inside a shape or on
 * an empty shape, where a changed comparison shows first. The rectangle test also runs two threads
 * at once, to show that their intermediate corners stay apart.
 */
#include "TesselMathGeometry.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <thread>
#include <vector>

using namespace Tessel::Math;
namespace Math2 = Tessel::Math2;

namespace
{
// Runs from -1 to 1 on each axis, so its faces lie one unit from the origin and its edges are two
// long.
const AxisAlignedBox kUnitBox(glm::vec3(-1.0f), glm::vec3(1.0f));
}

TEST(RayBoxTest, SingleAndNearFarDistances)
{
  struct Case
  {
    glm::vec3 origin;
    glm::vec3 direction;
    bool hit;
    float distance;
    float nearDistance;
    float farDistance;
  };
  // From z = -5 the faces at -1 and 1 are 4 and 6 away; with direction length 2 that becomes 2 and
  // 3. An origin inside has its near distance held at 0, and a box wholly behind the ray is a
  // miss.
  const Case cases[] = {
      {{0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, true, 4.0f, 4.0f, 6.0f},
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, true, 0.0f, 0.0f, 1.0f},
      {{0.0f, 2.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, false, 0.0f, 0.0f, 0.0f},
      {{0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 2.0f}, true, 2.0f, 2.0f, 3.0f},
      {{0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 1.0f}, false, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& testCase : cases)
  {
    Ray ray{testCase.origin, testCase.direction};
    RayHit hit = intersects(ray, kUnitBox);
    EXPECT_EQ(hit.first, testCase.hit);
    EXPECT_FLOAT_EQ(hit.second, testCase.distance);
    // The two distances are compared only after a hit, so the test asks nothing of their values on
    // a miss. The single-distance form above is held to 0 there.
    float nearDistance = -1.0f;
    float farDistance = -1.0f;
    bool nearFar = intersects(ray, kUnitBox, &nearDistance, &farDistance);
    EXPECT_EQ(nearFar, testCase.hit);
    if (testCase.hit)
    {
      EXPECT_FLOAT_EQ(nearDistance, testCase.nearDistance);
      EXPECT_FLOAT_EQ(farDistance, testCase.farDistance);
    }
  }
  // A default-constructed box is empty and can't be hit, while the infinite one is hit by the same
  // ray.
  EXPECT_FALSE(intersects(Ray{}, AxisAlignedBox()).first);
  EXPECT_TRUE(intersects(Ray{}, AxisAlignedBox::infinite()).first);
}

TEST(RaySphereTest, InsideOutsideAndMiss)
{
  Sphere sphere{1.0f, glm::vec3(0.0f)};
  EXPECT_EQ(intersects(Ray{{0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}}, sphere), RayHit(true, 4.0f));
  // The last argument decides what an origin inside the sphere means: true gives a hit at distance
  // 0, false gives the distance to the surface on the way out, here 1.
  EXPECT_EQ(intersects(Ray{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, sphere, true), RayHit(true, 0.0f));
  EXPECT_EQ(intersects(Ray{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, sphere, false), RayHit(true, 1.0f));
  EXPECT_FALSE(intersects(Ray{{0.0f, 3.0f, -5.0f}, {0.0f, 0.0f, 1.0f}}, sphere).first);
}

TEST(PlaneTest, ConstructionSidesAndDeadBand)
{
  // The normal is the cross product of the edges from the first point, x cross y = z, so swapping
  // the last two points would flip it.
  Plane plane(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(plane.normal, glm::vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(plane.d, 0.0f);

  Plane ground(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f);
  EXPECT_EQ(ground.getSide(glm::vec3(0.0f, 1.0f, 0.0f)), Side::Positive);
  EXPECT_EQ(ground.getSide(glm::vec3(0.0f, -1.0f, 0.0f)), Side::Negative);
  // The box reaches from y = -1 to y = 1 and so straddles the plane, while the empty box on the
  // next check has no side at all.
  EXPECT_EQ(ground.getSide(kUnitBox), Side::Both);
  EXPECT_EQ(ground.getSide(AxisAlignedBox()), Side::NoSide);
  EXPECT_TRUE(intersects(ground, kUnitBox));
  EXPECT_EQ(intersects(Ray{{0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, ground), RayHit(true, 5.0f));
  // A ray parallel to the plane never meets it and is a miss, whatever its height.
  EXPECT_FALSE(intersects(Ray{{0.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, ground).first);

  Plane unnormalised(glm::vec3(0.0f, 2.0f, 0.0f), 4.0f);
  // The return value is the length before scaling. The constant is divided by it too, 4 / 2 = 2,
  // or the plane would move.
  EXPECT_FLOAT_EQ(unnormalised.normalise(), 2.0f);
  EXPECT_FLOAT_EQ(unnormalised.d, 2.0f);
}

TEST(PlaneTest, DeadBandEdges)
{
  // With d = 0 the signed distance is the coordinate itself, exactly.
  Plane plane(glm::vec3(0.0f, 0.0f, 1.0f), 0.0f);
  // A point exactly at the band's edge separates the two queries: classify counts it as on the
  // plane, while getSide still goes by the sign. Both signs are tested, since a one-sided
  // comparison would pass half of this.
  glm::vec3 atBand(0.0f, 0.0f, 0.00001f);
  EXPECT_EQ(plane.getSide(atBand), Side::Positive);
  EXPECT_EQ(plane.classify(atBand), Side::NoSide);
  EXPECT_EQ(plane.getSide(-atBand), Side::Negative);
  EXPECT_EQ(plane.classify(-atBand), Side::NoSide);
}

TEST(ConvexVolumeTest, RayAgainstPlaneSets)
{
  // The unit box as six planes with outward normals.
  std::vector<Plane> box = {
      Plane(glm::vec3(1, 0, 0), -1.0f), Plane(glm::vec3(-1, 0, 0), -1.0f), Plane(glm::vec3(0, 1, 0), -1.0f),
      Plane(glm::vec3(0, -1, 0), -1.0f), Plane(glm::vec3(0, 0, 1), -1.0f), Plane(glm::vec3(0, 0, -1), -1.0f),
  };
  // A point is on a plane when dot(normal, point) + d = 0, so d = -1 puts each face one unit out
  // along its normal. The ray enters through z = -1, four units from its origin.
  EXPECT_EQ(intersects(Ray{{0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}}, box, true), RayHit(true, 4.0f));
  EXPECT_EQ(intersects(Ray{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, box, true), RayHit(true, 0.0f));
  EXPECT_FALSE(intersects(Ray{{0.0f, 3.0f, -5.0f}, {0.0f, 0.0f, 1.0f}}, box, true).first);
  EXPECT_FALSE(intersects(Ray{{0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, -1.0f}}, box, true).first);
  // With no planes nothing bounds the volume, so the ray starts inside it and hits at 0.
  EXPECT_EQ(intersects(Ray{}, std::vector<Plane>{}, true), RayHit(true, 0.0f));
}

TEST(SegmentTest, ClosestPointsAndDistances)
{
  EXPECT_FLOAT_EQ(Math2::segmentDistance(glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(1, 1, 0)),
                  1.0f);
  // Seen along z the segments cross at (1, 0), so only the gap of 1 in z remains. The next pair
  // lies on one line, where the nearest points are ends: 3 - 1 = 2.
  EXPECT_FLOAT_EQ(Math2::segmentDistance(glm::vec3(0, 0, 0), glm::vec3(2, 0, 0), glm::vec3(1, -1, 1), glm::vec3(1, 1, 1)),
                  1.0f);
  EXPECT_FLOAT_EQ(Math2::segmentDistance(glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(3, 0, 0), glm::vec3(4, 0, 0)),
                  2.0f);
  EXPECT_EQ(Math2::closestPointOnSegment(glm::vec3(0.0f), glm::vec3(2, 0, 0), glm::vec3(1, 5, 0)), glm::vec3(1, 0, 0));
  // The projection falls at -1 / 2 of the segment's length and is clamped to its start; the 2D
  // case below falls at 9 / 2 and is clamped to its end.
  EXPECT_EQ(Math2::closestPointOnSegment(glm::vec3(0.0f), glm::vec3(2, 0, 0), glm::vec3(-1, 5, 0)), glm::vec3(0.0f));
  EXPECT_EQ(Math2::closestPointOnSegment(glm::vec2(0.0f), glm::vec2(2, 0), glm::vec2(9, 1)), glm::vec2(2, 0));
  // The plane constant is the distance along the normal here, the opposite sign to Plane::d.
  // Direction and normal have a dot product of 2, so the result is 4 / 2 = 2; when the dot product
  // is 0 the result is -1.
  EXPECT_FLOAT_EQ(Math2::rayPlaneDistance(glm::vec3(0.0f), glm::vec3(0, 0, 2), glm::vec3(0, 0, 1), 4.0f), 2.0f);
  EXPECT_EQ(Math2::rayPlaneDistance(glm::vec3(0.0f), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), 4.0f), -1.0f);
}

TEST(PointTest, TrianglesAndPolygonEdges)
{
  glm::vec2 a(0.0f, 0.0f);
  glm::vec2 b(4.0f, 0.0f);
  glm::vec2 c(0.0f, 4.0f);
  EXPECT_TRUE(Math2::pointInTriangle2D(glm::vec2(1.0f, 1.0f), a, b, c));
  // On the edge from a to b: triangle edges count as inside, unlike the lower edge of the polygon
  // below.
  EXPECT_TRUE(Math2::pointInTriangle2D(glm::vec2(2.0f, 0.0f), a, b, c));
  EXPECT_FALSE(Math2::pointInTriangle2D(glm::vec2(3.0f, 3.0f), a, b, c));

  const glm::vec2 square[4] = {{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 2.0f}, {0.0f, 2.0f}};
  struct Case
  {
    glm::vec2 point;
    bool inside;
  };
  // Horizontal edges are half open: y = 0 is outside and y = 2 inside, so of two such squares
  // stacked on a shared edge only the lower one claims it.
  const Case cases[] = {
      {{1.0f, 1.0f}, true}, {{1.0f, 0.0f}, false}, {{1.0f, 2.0f}, true}, {{3.0f, 1.0f}, false}, {{-1.0f, 1.0f}, false},
  };
  for (const Case& testCase : cases)
    EXPECT_EQ(Math2::pointInPolygon(square, 4u, testCase.point), testCase.inside) << testCase.point.x << ","
                                                                                    << testCase.point.y;
}

TEST(PointTest, RectanglesAreTestedOnEachThreadsOwnCorners)
{
  Math2::URect rect;
  rect.leftScale = 0.25f;
  rect.topScale = 0.25f;
  rect.widthScale = 0.5f;
  // The offset is in reference units: 540 / 1080 = 0.5 matches widthScale, so the rectangle covers
  // 0.25 to 0.75 both ways.
  rect.heightOffset = 540.0f;
  rect.referenceWidth = 1920.0f;
  rect.referenceHeight = 1080.0f;
  EXPECT_TRUE(Math2::rectContainsPoint(rect, glm::vec2(0.5f, 0.5f)));
  EXPECT_FALSE(Math2::rectContainsPoint(rect, glm::vec2(0.9f, 0.5f)));

  // Two threads with different rectangles never see each other's corners.
  Math2::URect other = rect;
  // This one covers only 0 to 0.1 across, so the same point is outside it. The opposite answers
  // make any mixing of corners show up in a counter.
  other.leftScale = 0.0f;
  other.widthScale = 0.1f;
  int wrong = 0;
  std::thread worker([&] {
    for (int i = 0; i < 20000; ++i)
      wrong += Math2::rectContainsPoint(other, glm::vec2(0.5f, 0.5f)) ? 1 : 0;
  });
  int wrongHere = 0;
  for (int i = 0; i < 20000; ++i)
    wrongHere += Math2::rectContainsPoint(rect, glm::vec2(0.5f, 0.5f)) ? 0 : 1;
  // The worker uses locals by reference and writes wrong without a lock, so it must finish before
  // wrong is read and before those locals go.
  worker.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(wrongHere, 0);

  Math2::URect zeroReference;
  zeroReference.widthScale = 1.0f;
  zeroReference.heightScale = 1.0f;
  EXPECT_FALSE(Math2::rectContainsPoint(zeroReference, glm::vec2(0.5f, 0.5f)));
}

TEST(ProjectionTest, ScreenPositionsAndTangents)
{
  glm::mat4 view = glm::lookAt(glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  glm::mat4 projection = glm::perspective(1.0f, 16.0f / 9.0f, 0.1f, 100.0f);
  // Starts below the accepted range, so a depth that is never written fails the check.
  float depth = -2.0f;
  glm::vec2 centre = Math2::projectToScreen(glm::vec3(0.0f), view, projection, &depth);
  EXPECT_FLOAT_EQ(centre.x, 0.5f);
  EXPECT_FLOAT_EQ(centre.y, 0.5f);
  EXPECT_GT(depth, -1.0f);
  EXPECT_LT(depth, 1.0f);
  // This overload takes one combined matrix, with the view applied first. Screen y grows
  // downwards, so the higher point gets the smaller value.
  glm::vec2 above = Math2::projectToScreen(glm::vec3(0.0f, 1.0f, 0.0f), projection * view);
  EXPECT_LT(above.y, 0.5f);

  glm::vec3 tangent = Math2::tangentFromTriangle(glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), 0.0f, 0.0f,
                                                 1.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(glm::length(tangent), 1.0f, 1e-6f);
  // Going along +z and then +x is a positive turn, since z cross x = +y; turning to -x instead
  // gives -y.
  EXPECT_TRUE(Math2::turnsPositiveAboutY(glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), glm::vec3(1, 0, 1)));
  EXPECT_FALSE(Math2::turnsPositiveAboutY(glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), glm::vec3(-1, 0, 1)));
}
