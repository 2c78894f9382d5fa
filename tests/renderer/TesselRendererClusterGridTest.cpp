// The view-space cluster grid: its depth slices and tile boxes, and the tests that put a
// resource into a cluster, with the detail tests switched by the lighting feature flags.

#include "TesselRendererLightClusteringInternal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Tessel::Renderer;
using Internal::ClusterBounds;
using Internal::ClusterCamera;
using Internal::ClusterCullItem;

namespace
{
constexpr uint8_t kNoDetail = 0x0Fu;
constexpr uint8_t kConeDetail = 0x10u;
constexpr uint8_t kBoxDetail = 0x20u;

// Near width 2, near height 1, far width 2000, far height 1000, near 1, far 1001.
ClusterCamera wideCamera()
{
  ClusterCamera camera;
  camera.distances = glm::vec4(1.0f, 1001.0f, 1.0f, 1.0f / 1001.0f);
  camera.crossSection = glm::vec4(2.0f, 1.0f, 2000.0f, 1000.0f);
  return camera;
}

ClusterCullItem sphereItem(const glm::vec4& p_Sphere)
{
  ClusterCullItem item;
  memset(&item, 0, sizeof(item));
  item.boundingSphere = p_Sphere;
  return item;
}

ClusterBounds unitBox(const glm::vec3& p_Centre)
{
  ClusterBounds box;
  box.center = p_Centre;
  box.halfExtents = glm::vec3(1.0f);
  box.sphereCenter = p_Centre;
  box.sphereRadius = std::sqrt(3.0f);
  return box;
}
} // namespace

TEST(ClusterGridTest, SlicesGrowExponentiallyFromOneToTwoHundredThousand)
{
  const struct
  {
    uint32_t slice;
    float near;
  } cases[] = {{0u, 1.0f}, {1u, 1.663f}, {2u, 2.765f}, {4u, 7.647f}, {8u, 58.48f}, {12u, 447.2f}, {16u, 3420.0f}, {20u, 26153.2f}, {24u, 200000.0f}};
  for (const auto& c : cases)
    EXPECT_NEAR(Internal::sliceNear(c.slice), c.near, c.near * 1.0e-3f) << c.slice;
}

TEST(ClusterGridTest, ClusterBoxesFollowTheFrustumCrossSectionAtTheSliceFarEnd)
{
  const ClusterCamera camera = wideCamera();
  ClusterBounds first;
  Internal::computeClusterBounds(0u, camera, first);
  const float farDepth = Internal::sliceNear(1u);
  const float width = 2.0f + 1998.0f * (farDepth - 1.0f) / 1000.0f;
  const float height = 1.0f + 999.0f * (farDepth - 1.0f) / 1000.0f;
  EXPECT_FLOAT_EQ(first.halfExtents.x, width * 0.03125f);
  EXPECT_FLOAT_EQ(first.halfExtents.y, height * 0.0625f);
  EXPECT_FLOAT_EQ(first.center.x, -7.0f * 2.0f * first.halfExtents.x - first.halfExtents.x);
  EXPECT_FLOAT_EQ(first.center.z, -(1.0f + farDepth) * 0.5f);
  EXPECT_FLOAT_EQ(first.sphereRadius, glm::length(first.halfExtents));

  // Cluster 3071 is the last tile of the last slice; cluster 128 starts slice 1.
  ClusterBounds last;
  Internal::computeClusterBounds(3071u, camera, last);
  EXPECT_GT(last.center.x, 0.0f);
  EXPECT_GT(last.center.y, 0.0f);
  EXPECT_NEAR(last.center.z - last.halfExtents.z, -200000.0f, 1.0f);
  ClusterBounds slice;
  Internal::computeSliceBounds(1u, camera, slice);
  ClusterBounds secondSliceFirst;
  Internal::computeClusterBounds(128u, camera, secondSliceFirst);
  EXPECT_FLOAT_EQ(slice.center.z, secondSliceFirst.center.z);
  EXPECT_FLOAT_EQ(slice.halfExtents.x, 16.0f * secondSliceFirst.halfExtents.x);

  // A point exactly on the boundary between slices 0 and 1 belongs to both.
  ClusterBounds sliceOne;
  Internal::computeSliceBounds(0u, camera, slice);
  Internal::computeSliceBounds(1u, camera, sliceOne);
  const glm::vec4 onBoundary(0.0f, 0.0f, -Internal::sliceNear(1u), 1.0e-4f);
  EXPECT_TRUE(Internal::sphereTouchesBox(onBoundary, slice));
  EXPECT_TRUE(Internal::sphereTouchesBox(onBoundary, sliceOne));
  const glm::vec4 justPast(0.0f, 0.0f, -Internal::sliceNear(1u) - 0.01f, 1.0e-4f);
  EXPECT_FALSE(Internal::sphereTouchesBox(justPast, slice));

  // A sphere at depth 0.5 touches no slice.
  ClusterBounds sliceZero;
  Internal::computeSliceBounds(0u, camera, sliceZero);
  EXPECT_FALSE(Internal::sphereTouchesBox(glm::vec4(0.0f, 0.0f, -0.5f, 0.2f), sliceZero));
}

TEST(ClusterGridTest, SphereTestsAreInclusiveAtTheBoxSurface)
{
  const ClusterBounds box = unitBox(glm::vec3(0.0f, 0.0f, -10.0f));
  const struct
  {
    glm::vec4 sphere;
    bool touches;
  } cases[] = {
      {glm::vec4(0.0f, 0.0f, -13.0f, 2.0f), true},      // exactly on the face
      {glm::vec4(0.0f, 0.0f, -13.001f, 2.0f), false},
      {glm::vec4(4.0f, 5.0f, -10.0f, 5.0f), true},      // corner distance 5
      {glm::vec4(4.0f, 5.0f, -10.0f, 4.99f), false},
      {glm::vec4(0.0f, 0.0f, -10.0f, 0.1f), true},      // inside
  };
  for (const auto& c : cases)
    EXPECT_EQ(Internal::itemTouchesCluster(sphereItem(c.sphere), box, kNoDetail), c.touches) << c.sphere.z << " " << c.sphere.w;
}

TEST(ClusterGridTest, ConeAndBoxDetailTestsOnlyApplyWithTheirFeatureFlags)
{
  const ClusterBounds box = unitBox(glm::vec3(0.0f, 0.0f, -10.0f));
  // A cone pointing away from the cluster whose bounding sphere still touches it.
  ClusterCullItem cone = sphereItem(glm::vec4(0.0f, 0.0f, -5.0f, 5.0f));
  cone.shape = Internal::ClusterCullShape::kCone;
  cone.position = glm::vec3(0.0f, 0.0f, -5.0f);
  cone.axisOrHalfExtents = glm::vec3(0.0f, 0.0f, 1.0f);
  cone.boxAxes[0] = 10.0f;
  cone.boxAxes[1] = 0.3f;
  // A thin box rotated 45 degrees whose sphere touches the cluster but whose body misses it.
  ClusterCullItem obb = sphereItem(glm::vec4(3.5f, 3.5f, -10.0f, 3.6f));
  obb.shape = Internal::ClusterCullShape::kOrientedBox;
  obb.position = glm::vec3(3.5f, 3.5f, -10.0f);
  obb.axisOrHalfExtents = glm::vec3(2.8f, 0.1f, 0.1f);
  const float s = std::sqrt(0.5f);
  const float axes[9] = {s, -s, 0.0f, s, s, 0.0f, 0.0f, 0.0f, 1.0f};
  memcpy(obb.boxAxes, axes, sizeof(axes));

  const struct
  {
    const ClusterCullItem* item;
    uint8_t flags;
    bool touches;
  } cases[] = {
      {&cone, kNoDetail, true}, {&cone, kConeDetail, false}, {&cone, kBoxDetail, true},
      {&obb, kNoDetail, true},  {&obb, kBoxDetail, false},   {&obb, kConeDetail, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Internal::itemTouchesCluster(*c.item, box, c.flags), c.touches) << int(c.item->shape) << " " << int(c.flags);

  // Pointing at the cluster, the cone is assigned with the detail test on.
  cone.axisOrHalfExtents = glm::vec3(0.0f, 0.0f, -1.0f);
  EXPECT_TRUE(Internal::itemTouchesCluster(cone, box, kConeDetail));
}
