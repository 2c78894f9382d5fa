// Mesh instance transforms, frustum culling, render-distance masks and screen coverage.

#include "TesselRendererCulling.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererTaskScheduler.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererScopedSystemScheduler.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <algorithm>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace Logging = Tessel::Renderer::Logging;
namespace Resources = Tessel::Renderer::Resources;
namespace ResourceType = Tessel::Renderer::Resources::ResourceType;
namespace Culling = Tessel::Renderer::Culling;
namespace Tasks = Tessel::Renderer::Tasks;
namespace System = Tessel::Renderer::System;
using Resources::MeshInstance;
namespace MeshInstanceStatusFlags = Resources::MeshInstanceStatusFlags;
using Resources::Ref;
using Resources::RefList;
using Tessel::Renderer::Foundation::FixedStack;
using Tessel::Renderer::Foundation::Name;
using Tessel::Renderer::Foundation::NameTable;
using Tessel::Renderer::Testing::LogCapture;

namespace
{
// An axis-aligned box given by its two corners. Nothing checks that min lies below max; equal
// values on an axis make a box with no thickness there, which the reference frusta use.
struct Box
{
  glm::vec3 min;
  glm::vec3 max;
};

// The state under test is static: pools, dirty stack, rotating offset and scheduler pointer. SetUp
// resets all of it so that no test depends on what an earlier one left behind.
class MeshInstanceFrameTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    NameTable::init();
    Resources::ResourceManager::initRegistry();
    Resources::ResourceManager::ms_DestroyCallbacks.clear();
    // 400 slots is the largest population a test creates without setting up the pool again.
    MeshInstance::initializeResourceType(400u, ResourceType::kMeshInstance);
    Resources::Mesh::initializeResourceType(4u, ResourceType::kMesh);
    Resources::Camera::initializeResourceType(4u, ResourceType::kCamera);
    // Room for the tests that build 34 frusta, two more than a mask has bits.
    Resources::Frustum::initializeResourceType(40u, ResourceType::kFrustum);
    MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
    MeshInstance::ms_DistanceUpdateOffset = 0u;
    // With no scheduler set, the work runs without workers; tests that want workers install a
    // ScopedSystemScheduler for their own duration.
    System::ms_SystemScheduler = nullptr;
    m_Log.clear();
  }
  void TearDown() override
  {
    MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
    // Later tests look cameras up by name: leave no "ActiveCamera" behind.
    Resources::Camera::initializeResourceType(4u, ResourceType::kCamera);
    Resources::Frustum::initializeResourceType(4u, ResourceType::kFrustum);
  }

  // Counts failed checks logged at error level. Tests compare it with zero, or with the number of
  // failures they provoke, to catch unexpected ones.
  size_t asserts() const { return m_Log.count("ASSERT HIT", Logging::kError); }

  // Fills in only the local bounding sphere, centre in xyz and radius in w, which is what the
  // transform update takes from a mesh. No buffers are created.
  Ref makeMesh(const glm::vec4& p_LocalSphere)
  {
    const Ref mesh = Resources::Mesh::createResource(Name("crate_mesh"));
    SOA_RES(Resources::Mesh, boundingSphere, mesh) = p_LocalSphere;
    return mesh;
  }

  // An instance as its internal-resource creation leaves it: mesh resolved, on the dirty stack
  // with both status flags.
  Ref makeInstance(Ref p_Mesh, const char* p_Name = "crate")
  {
    const Ref ref = MeshInstance::create(Name(p_Name));
    SOA_RES(MeshInstance, meshRef, ref) = p_Mesh;
    SOA_RES(MeshInstance, flags, ref) |= Resources::kInternalResourcesCreatedFlag;
    // Both flags are assigned, and the handle is then pushed by hand. Flag and stack entry belong
    // together: the dirty flag marks an instance that is already stacked, so a following
    // setTransform adds no second entry.
    SOA_RES(MeshInstance, transformFlags, ref) =
        MeshInstanceStatusFlags::kTransformDirty | MeshInstanceStatusFlags::kResetPreviousTransform;
    MeshInstance::ms_TransformDirtyRefs.push(ref);
    return ref;
  }

  // The frame's transform step: update the stacked instances, then empty the stack.
  static void runTransformUpdate()
  {
    // updateTransforms clears the flags of the instances it is given but leaves the stack as it
    // is. Without the reset that follows, the next update would visit the same handles again.
    MeshInstance::updateTransforms(MeshInstance::ms_TransformDirtyRefs.data(), MeshInstance::ms_TransformDirtyRefs.size());
    MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
  }

  // A placed instance with a world sphere, without going through the transform update.
  Ref makeSphere(const glm::vec3& p_Centre, float p_Radius)
  {
    const Ref ref = MeshInstance::create(Name("sphere"));
    // The world sphere is written directly, so culling tests depend on neither a mesh nor the
    // transform code.
    SOA_RES(MeshInstance, worldBoundingSphere, ref) = glm::vec4(p_Centre, p_Radius);
    // Starting from zero means that a set bit can only have come from the culling under test.
    SOA_RES(MeshInstance, frustumVisibilityMask, ref) = 0u;
    return ref;
  }

  // Builds six planes from a box. p_Origin is stored apart from them and is the point from which
  // render distances are measured; the planes ignore it.
  static Ref makeFrustum(const Box& p_Box, const glm::vec3& p_Origin = glm::vec3(0.0f))
  {
    const Ref frustum = Resources::Frustum::createResource(Name("frustum"));
    // Inside is n . p + d >= 0: one plane per box face, normals pointing inwards.
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // For a box from -10 to 10 in x, the first plane is x + 10 >= 0 and the second is -x + 10 >=
    // 0, so both distances are 10.
    const float distances[6] = {-p_Box.min.x, p_Box.max.x, -p_Box.min.y, p_Box.max.y, -p_Box.min.z, p_Box.max.z};
    // The array holds six xyz normals in elements 0 to 17, followed by the six plane distances in
    // 18 to 23.
    float* values = SOA_RES(Resources::Frustum, planes, frustum).values;
    for (int i = 0; i < 6; ++i)
    {
      values[i * 3 + 0] = normals[i].x;
      values[i * 3 + 1] = normals[i].y;
      values[i * 3 + 2] = normals[i].z;
      values[18 + i] = distances[i];
    }
    SOA_RES(Resources::Frustum, position, frustum) = p_Origin;
    return frustum;
  }

  static uint32_t mask(Ref p_Ref) { return SOA_RES(MeshInstance, frustumVisibilityMask, p_Ref); }

  LogCapture m_Log;
};

// Despite its name, the box reaches from -10 to 10 on each axis.
const Box kUnitBox = {glm::vec3(-10.0f), glm::vec3(10.0f)};

// Compares element by element in glm's order, column first and then row, so that a failure names
// the exact element and case.
void expectMatrixNear(const glm::mat4& p_Actual, const glm::mat4& p_Expected, const char* p_Label)
{
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_NEAR(p_Actual[c][r], p_Expected[c][r], 1e-5f) << p_Label << " column " << c << " row " << r;
}
} // namespace

// ---- Transform-dirty stack ------------------------------------------------------------------

TEST_F(MeshInstanceFrameTest, FixedStackRefusesPushesBeyondCapacityAndRemovesBySwappingTop)
{
  FixedStack<uint32_t> stack(3u);
  EXPECT_TRUE(stack.push(10u));
  EXPECT_TRUE(stack.push(20u));
  EXPECT_TRUE(stack.push(30u));
  // A full stack refuses the push, returns false and logs once; the three stored values stay.
  EXPECT_FALSE(stack.push(40u));
  EXPECT_EQ(stack.size(), 3u);
  EXPECT_EQ(m_Log.count("Stack overflow"), 1u);

  // Removal moves the top into the gap: {10, 20, 30} without 10 becomes {30, 20}. The order of the
  // entries is therefore not kept.
  stack.remove(10u);
  ASSERT_EQ(stack.size(), 2u);
  EXPECT_EQ(stack[0], 30u);
  EXPECT_EQ(stack[1], 20u);
  // Removing a value that is not on the stack changes nothing.
  stack.remove(99u);
  EXPECT_EQ(stack.size(), 2u);
  // exchangeSize returns the size before the change, here 2, and sets the new one.
  EXPECT_EQ(stack.exchangeSize(0u), 2u);
  EXPECT_EQ(stack.size(), 0u);
}

// ---- Transform update -------------------------------------------------------------------------

TEST_F(MeshInstanceFrameTest, TransformUpdateGivesWorldMatrixAndSphere)
{
  struct Case
  {
    const char* label;
    glm::vec3 position;
    glm::quat orientation; // w, x, y, z
    glm::vec3 scale;
    glm::vec4 localSphere;
    // An extra factor on the world radius, applied on top of the largest scale component.
    float sphereScale;
    glm::mat4 expectedWorld;
    glm::vec4 expectedSphere;
  };
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  const float halfSqrt2 = std::sqrt(0.5f);
  // A turn by 90 degrees has w = cos 45 and z = sin 45, both sqrt(0.5).
  const glm::quat quarterTurnZ(halfSqrt2, 0.0f, 0.0f, halfSqrt2);
  // The radius is local radius * largest scale * sphere scale: 1 * 4 * 1.5 = 6 in the second case.
  // In the third, the turn takes the centre (2, 0, 0) to (0, 2, 0) and the translation moves it to
  // (5, 2, 0). The maximum is taken over signed values, so {-5, 1, 1} gives the factor 1.
  const Case cases[] = {
      {"translation only", {1, 2, 3}, identity, {1, 1, 1}, {0, 0, 0, 1}, 1.0f,
       glm::mat4({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}), {1, 2, 3, 1}},
      {"largest scale axis sets the radius", {0, 0, 0}, identity, {2, 3, 4}, {0, 0, 0, 1}, 1.5f,
       glm::mat4({2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}), {0, 0, 0, 6}},
      {"quarter turn about z moves an off-centre sphere", {5, 0, 0}, quarterTurnZ, {1, 1, 1}, {2, 0, 0, 0.5f}, 1.0f,
       glm::mat4({0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 1}), {5, 2, 0, 0.5f}},
      {"scale enters signed", {0, 0, 0}, identity, {-5, 1, 1}, {0, 0, 0, 1}, 1.0f,
       glm::mat4({-5, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}), {0, 0, 0, 1}},
  };
  for (const Case& c : cases)
  {
    // The previous pass emptied the stack, so the update below handles just this instance.
    const Ref ref = makeInstance(makeMesh(c.localSphere));
    SOA_RES(MeshInstance, descPosition, ref) = c.position;
    SOA_RES(MeshInstance, descOrientation, ref) = c.orientation;
    SOA_RES(MeshInstance, descScale, ref) = c.scale;
    SOA_RES(MeshInstance, descBoundingSphereScale, ref) = c.sphereScale;
    runTransformUpdate();

    expectMatrixNear(SOA_RES(MeshInstance, worldMatrix, ref), c.expectedWorld, c.label);
    // A new instance starts without motion: the previous matrix is the new one.
    expectMatrixNear(SOA_RES(MeshInstance, previousWorldMatrix, ref), c.expectedWorld, c.label);
    const glm::vec4 sphere = SOA_RES(MeshInstance, worldBoundingSphere, ref);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(sphere[i], c.expectedSphere[i], 1e-5f) << c.label << " sphere component " << i;
    EXPECT_EQ(SOA_RES(MeshInstance, transformFlags, ref), 0u) << c.label;
  }
  EXPECT_EQ(asserts(), 0u);
}

// Orientations as stored (not normalised), signed and uneven scales, spheres off the mesh's
// centre: the matrix and sphere are the composition of translation, rotation and scale.
TEST_F(MeshInstanceFrameTest, TransformUpdateMatchesTheMatrixCompositionForScatteredPlacements)
{
  // The fixed seed makes each run use the same placements, so a failure can be repeated.
  std::mt19937 random(5u);
  std::uniform_real_distribution<float> value(-3.0f, 3.0f);
  const Ref mesh = makeMesh({0.5f, -1.0f, 2.0f, 1.5f});
  std::vector<Ref> refs;
  for (int i = 0; i < 64; ++i)
  {
    const Ref ref = makeInstance(mesh);
    SOA_RES(MeshInstance, descPosition, ref) = glm::vec3(value(random), value(random), value(random)) * 100.0f;
    // Four free components make a quaternion of arbitrary length. It is stored as is, and
    // mat4_cast below does not normalise it either, so both sides scale with its length in the
    // same way.
    SOA_RES(MeshInstance, descOrientation, ref) = glm::quat(value(random), value(random), value(random), value(random));
    SOA_RES(MeshInstance, descScale, ref) = glm::vec3(value(random), value(random), value(random));
    refs.push_back(ref);
  }
  runTransformUpdate();

  for (const Ref ref : refs)
  {
    const glm::vec3 scale = SOA_RES(MeshInstance, descScale, ref);
    // Scale is applied first, then rotation, then translation. Another order would move the
    // instance's origin or shear its axes.
    const glm::mat4 expected = glm::translate(glm::mat4(1.0f), SOA_RES(MeshInstance, descPosition, ref)) *
                               glm::mat4_cast(SOA_RES(MeshInstance, descOrientation, ref)) * glm::scale(glm::mat4(1.0f), scale);
    const glm::mat4 world = SOA_RES(MeshInstance, worldMatrix, ref);
    // The tolerance grows with the value, because positions reach 300: there it is about 0.03,
    // while near zero it is 0.0001.
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r)
        ASSERT_NEAR(world[c][r], expected[c][r], 1e-4f * (1.0f + std::fabs(expected[c][r]))) << "column " << c << " row " << r;
    // The fourth component is 1 so that the translation applies to the centre too.
    const glm::vec4 centre = expected * glm::vec4(0.5f, -1.0f, 2.0f, 1.0f);
    const glm::vec4 sphere = SOA_RES(MeshInstance, worldBoundingSphere, ref);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(sphere[i], centre[i], 1e-3f * (1.0f + std::fabs(centre[i]))) << "centre component " << i;
    // The maximum is again signed; if all three scales are negative, the expected radius is
    // negative as well.
    EXPECT_FLOAT_EQ(sphere.w, 1.5f * std::max({scale.x, scale.y, scale.z}));
    // The reset flag set by makeInstance copies the new matrix, so the two must agree exactly and
    // not just within a tolerance.
    EXPECT_EQ(SOA_RES(MeshInstance, previousWorldMatrix, ref), world);
  }
}

// Neighbours on the stack share a mesh, change to another and back: each instance's sphere comes
// from its own mesh, and every instance whose mesh handle fails its checks is reported.
TEST_F(MeshInstanceFrameTest, TransformUpdateTakesEachInstancesOwnMeshSphere)
{
  const Ref small = makeMesh({1.0f, 0.0f, 0.0f, 0.5f});
  const Ref large = makeMesh({0.0f, 2.0f, 0.0f, 3.0f});
  // The id is that of a real mesh, so only the type check can reject this handle.
  const Ref notAMesh(small.d.id, small.d.generationId, ResourceType::kMeshInstance);
  // The mesh pool has 4 slots, so id 1000 fails the bounds check although the type is right.
  const Ref pastThePool(1000u, 0u, ResourceType::kMesh);
  struct Case
  {
    Ref mesh;
    bool reported;
  };
  // Equal neighbours show whether a mesh sphere may be reused for the next instance, and the
  // doubled bad handles show that reuse must not swallow the second report. A good mesh after a
  // bad one must be looked up afresh.
  const Case cases[] = {{small, false},    {small, false}, {large, false},       {small, false},
                        {notAMesh, true},  {notAMesh, true}, {small, false},     {pastThePool, true},
                        {pastThePool, true}, {large, false}, {large, false}};
  std::vector<Ref> refs;
  for (const Case& c : cases)
  {
    refs.push_back(makeInstance(c.mesh));
    // The size is read after the push, so the first instance stands at x = 10, the second at 20
    // and so on. Two instances of one mesh thus never expect the same sphere.
    SOA_RES(MeshInstance, descPosition, refs.back()) = glm::vec3(10.0f * float(refs.size()), 0.0f, 0.0f);
  }
  runTransformUpdate();

  size_t reported = 0u;
  for (size_t i = 0u; i < refs.size(); ++i)
  {
    reported += cases[i].reported ? 1u : 0u;
    // No particular sphere is promised for an instance whose mesh handle was rejected; it counts
    // only towards the reports.
    if (cases[i].reported)
      continue;
    const glm::vec4 local = SOA_RES(Resources::Mesh, boundingSphere, cases[i].mesh);
    const glm::vec4 expected(10.0f * float(i + 1u) + local.x, local.y, local.z, local.w);
    EXPECT_EQ(SOA_RES(MeshInstance, worldBoundingSphere, refs[i]), expected) << "instance " << i;
  }
  EXPECT_EQ(m_Log.count("Ref resource type does not match", Logging::kError), 2u);
  EXPECT_EQ(m_Log.count("Ref id out of bounds", Logging::kError), 2u);
  // Two handles of the wrong type and two out of bounds make four reports, with no others from the
  // good ones.
  EXPECT_EQ(asserts(), reported);
  // Rejected mesh or not, each instance leaves the update with its flags cleared, so it can be
  // stacked again later.
  for (const Ref ref : refs)
    EXPECT_EQ(SOA_RES(MeshInstance, transformFlags, ref), 0u);
}

TEST_F(MeshInstanceFrameTest, OnlyInstancesMovedThroughTheSetterAreUpdated)
{
  const Ref mesh = makeMesh({0, 0, 0, 1});
  const Ref moved = makeInstance(mesh, "moved");
  const Ref untouched = makeInstance(mesh, "untouched");
  runTransformUpdate();
  // Kept from before the move, to be compared with the previous matrix afterwards.
  const glm::mat4 firstWorld = SOA_RES(MeshInstance, worldMatrix, moved);

  MeshInstance::setTransform(moved, {4, 5, 6}, {2, 2, 2}, glm::quat(1, 0, 0, 0));
  // Written around the setter: the update must not pick it up.
  SOA_RES(MeshInstance, descPosition, untouched) = glm::vec3(100.0f);
  ASSERT_EQ(MeshInstance::ms_TransformDirtyRefs.size(), 1u);
  // The setter raises the dirty flag alone. With the reset flag as well, the update would
  // overwrite the previous matrix and the motion would be lost.
  EXPECT_EQ(SOA_RES(MeshInstance, transformFlags, moved), MeshInstanceStatusFlags::kTransformDirty);
  runTransformUpdate();

  EXPECT_EQ(SOA_RES(MeshInstance, worldMatrix, moved)[3], glm::vec4(4, 5, 6, 1));
  // The local radius 1 is doubled by the scale of 2.
  EXPECT_EQ(SOA_RES(MeshInstance, worldBoundingSphere, moved), glm::vec4(4, 5, 6, 2));
  // The setter keeps the matrix of the previous placement for motion.
  EXPECT_EQ(SOA_RES(MeshInstance, previousWorldMatrix, moved), firstWorld);
  EXPECT_EQ(SOA_RES(MeshInstance, worldMatrix, untouched)[3], glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(SOA_RES(MeshInstance, worldBoundingSphere, untouched), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(SOA_RES(MeshInstance, transformFlags, moved), 0u);
}

TEST_F(MeshInstanceFrameTest, SetterIgnoresTinyChangesAndPushesOnce)
{
  const Ref ref = makeInstance(makeMesh({0, 0, 0, 1}));
  runTransformUpdate();
  // A recognisable value is planted in the current matrix, so that its copy into the previous one
  // can be seen below.
  SOA_RES(MeshInstance, worldMatrix, ref)[3] = glm::vec4(7, 7, 7, 1);

  // Below 2^-23 per component: nothing stored, nothing pushed, but motion history advances.
  MeshInstance::setTransform(ref, {0, 0, 1e-8f}, {1, 1, 1}, glm::quat(1, 0, 0, 0));
  // 1e-8 lies under the threshold of about 1.19e-7, so the call counts as no change of placement.
  EXPECT_EQ(MeshInstance::ms_TransformDirtyRefs.size(), 0u);
  EXPECT_EQ(SOA_RES(MeshInstance, descPosition, ref), glm::vec3(0.0f));
  EXPECT_EQ(SOA_RES(MeshInstance, previousWorldMatrix, ref)[3], glm::vec4(7, 7, 7, 1));

  // The second call finds the instance already dirty: it replaces the position but adds no entry,
  // so the last placement before the update wins.
  MeshInstance::setTransform(ref, {1, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0));
  MeshInstance::setTransform(ref, {2, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(MeshInstance::ms_TransformDirtyRefs.size(), 1u);
  EXPECT_EQ(SOA_RES(MeshInstance, descPosition, ref), glm::vec3(2, 0, 0));

  m_Log.clear();
  // A default-constructed handle is ignored without a log line.
  MeshInstance::setTransform(Ref(), {1, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(m_Log.lines().empty());
}

TEST_F(MeshInstanceFrameTest, SettersOnWorkerThreadsStackEachInstanceOnce)
{
  const Ref mesh = makeMesh({0, 0, 0, 1});
  std::vector<Ref> refs;
  for (int i = 0; i < 200; ++i)
    refs.push_back(makeInstance(mesh));
  // Clears the flags left by makeInstance; otherwise the setters would find every instance dirty
  // and push nothing.
  runTransformUpdate();

  // Each thread places its own quarter of the instances, twice.
  std::vector<std::thread> threads;
  // Thread t takes indices t, t + 4, t + 8 and so on, 50 each. No instance is shared between
  // threads, but the dirty stack is, so this puts the pushes under contention.
  for (size_t t = 0u; t < 4u; ++t)
    threads.emplace_back(
        [&refs, t]
        {
          for (size_t i = t; i < refs.size(); i += 4u)
            for (float x : {1.0f, 2.0f})
              MeshInstance::setTransform(refs[i], {x, float(i), 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0));
        });
  // All setters must have finished before the stack is read.
  for (std::thread& thread : threads)
    thread.join();

  ASSERT_EQ(MeshInstance::ms_TransformDirtyRefs.size(), refs.size());
  // The order on the stack depends on how the threads interleave, so the copy is searched for each
  // handle instead of being compared in sequence.
  std::vector<Ref> stacked(MeshInstance::ms_TransformDirtyRefs.data(),
                           MeshInstance::ms_TransformDirtyRefs.data() + MeshInstance::ms_TransformDirtyRefs.size());
  for (const Ref ref : refs)
    EXPECT_EQ(std::count(stacked.begin(), stacked.end(), ref), 1);
  runTransformUpdate();
  // Each thread sets x to 1 and then to 2, so the second placement must be the one used.
  for (size_t i = 0u; i < refs.size(); ++i)
    EXPECT_EQ(SOA_RES(MeshInstance, worldBoundingSphere, refs[i]), glm::vec4(2, float(i), 0, 1));
}

TEST_F(MeshInstanceFrameTest, PlacementIsRefusedWhileTheDirtyStackIsFull)
{
  const Ref ref = makeInstance(makeMesh({0, 0, 0, 1}));
  runTransformUpdate();
  // Other instances filled every slot this frame.
  while (MeshInstance::ms_TransformDirtyRefs.size() < MeshInstance::kTransformDirtyCapacity)
    MeshInstance::ms_TransformDirtyRefs.push(Ref(0u, 0u, ResourceType::kMeshInstance));
  // Drops what was logged so far, so that the one overflow counted below belongs to the refused
  // placement.
  m_Log.clear();

  MeshInstance::setTransform(ref, {3, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(MeshInstance::ms_TransformDirtyRefs.size(), MeshInstance::kTransformDirtyCapacity);
  EXPECT_EQ(m_Log.count("Stack overflow"), 1u);
  EXPECT_EQ(m_Log.count("placement of mesh instance 'crate' refused"), 1u);
  // A refusal must leave both position and flag alone. If the position were stored without an
  // entry, the repeated call would look like no change and the instance would stay at its old
  // place.
  EXPECT_EQ(SOA_RES(MeshInstance, descPosition, ref), glm::vec3(0.0f));
  EXPECT_EQ(SOA_RES(MeshInstance, transformFlags, ref), 0u);

  // The next frame has room: the same call now counts as a change.
  MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
  MeshInstance::setTransform(ref, {3, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(MeshInstance::ms_TransformDirtyRefs.size(), 1u);
  runTransformUpdate();
  EXPECT_EQ(SOA_RES(MeshInstance, worldBoundingSphere, ref), glm::vec4(3, 0, 0, 1));
}

// ---- Frustum culling ------------------------------------------------------------------------

TEST_F(MeshInstanceFrameTest, SphereAgainstOneFrustum)
{
  struct Case
  {
    const char* label;
    glm::vec3 centre;
    float radius;
    bool visible;
  };
  // A sphere is culled when some plane gives n . p + d < -radius. At x = 11.5 the value is 10 -
  // 11.5 = -1.5, below -1; at 11 it is exactly -1 and still visible. Near the corner each plane
  // gives -0.8, though the corner itself is about 1.39 away.
  const Case cases[] = {
      {"inside", {0, 0, 0}, 1.0f, true},
      {"1.5 outside one plane", {11.5f, 0, 0}, 1.0f, false},
      {"exactly touching from outside", {11.0f, 0, 0}, 1.0f, true},
      {"straddling a plane", {10.5f, 0, 0}, 1.0f, true},
      {"beyond the far side", {0, 0, -12.0f}, 1.0f, false},
      {"enclosing the frustum", {40, 0, 0}, 100.0f, true},
      // Each plane alone is within reach: the test is conservative near corners.
      {"near a corner", {10.8f, 10.8f, 10.8f}, 1.0f, true},
  };
  for (const Case& c : cases)
  {
    // Setting up the pool again removes the sphere of the previous case, so each pass culls one
    // instance.
    MeshInstance::initializeResourceType(4u, ResourceType::kMeshInstance);
    const Ref ref = makeSphere(c.centre, c.radius);
    MeshInstance::cullAgainstFrustums(RefList{makeFrustum(kUnitBox)});
    EXPECT_EQ(mask(ref), c.visible ? 1u : 0u) << c.label;
  }
}

TEST_F(MeshInstanceFrameTest, OneBitPerFrustumOfTheList)
{
  // The first two boxes share the face x = 0, and the third shares y = 10 with both, so a sphere
  // centred on a shared face is seen by each frustum that meets there.
  const Ref left = makeFrustum({{-20, -10, -10}, {0, 10, 10}});
  const Ref right = makeFrustum({{0, -10, -10}, {20, 10, 10}});
  const Ref high = makeFrustum({{-20, 10, -10}, {20, 30, 10}});
  struct Case
  {
    glm::vec3 centre;
    uint32_t expectedMask;
  };
  // The bit number is the frustum's place in the list. At the origin the sphere lies on x = 0 and
  // gets bits 0 and 1; at (5, 10, 0) it lies on y = 10 and gets bits 1 and 2.
  const Case cases[] = {
      {{-5, 0, 0}, 0b001u}, {{5, 0, 0}, 0b010u}, {{0, 0, 0}, 0b011u}, {{5, 20, 0}, 0b100u}, {{5, 10, 0}, 0b110u}, {{50, 0, 0}, 0u},
  };
  Ref refs[std::size(cases)];
  for (size_t i = 0u; i < std::size(cases); ++i)
  {
    refs[i] = makeSphere(cases[i].centre, 0.5f);
    // Bits 3 and 4 were written by a frame with five frusta.
    SOA_RES(MeshInstance, frustumVisibilityMask, refs[i]) = 0b11111u;
  }
  MeshInstance::cullAgainstFrustums(RefList{left, right, high});
  // Three frusta rewrite bits 0 to 2 only, so the bits of 0b11000 stay set: the first instance
  // ends with 0b11001.
  for (size_t i = 0u; i < std::size(cases); ++i)
    EXPECT_EQ(mask(refs[i]), cases[i].expectedMask | 0b11000u) << "instance " << i;
}

TEST_F(MeshInstanceFrameTest, ThirtyTwoFrustaFillEveryBitAndMoreAreRefused)
{
  const Ref inside = makeSphere({0, 0, 0}, 1.0f);
  RefList frusta;
  // Only the last frustum misses the sphere, so bit 31 alone must be clear.
  for (int i = 0; i < 32; ++i)
    frusta.push_back(makeFrustum(i == 31 ? Box{{50, 50, 50}, {60, 60, 60}} : kUnitBox));
  MeshInstance::cullAgainstFrustums(frusta);
  EXPECT_EQ(mask(inside), 0x7FFFFFFFu);
  EXPECT_EQ(asserts(), 0u);

  // A 33rd frustum has no bit: it is refused once and leaves the others' answers alone.
  frusta.push_back(makeFrustum({{50, 50, 50}, {60, 60, 60}}));
  // Now the first 32 all contain the sphere and only the 33rd misses it. If its answer wrapped
  // round to some bit, that bit would be cleared and the full mask would not appear.
  frusta[31] = makeFrustum(kUnitBox);
  MeshInstance::cullAgainstFrustums(frusta);
  EXPECT_EQ(mask(inside), 0xFFFFFFFFu);
  EXPECT_EQ(m_Log.count("Only 32 frustums are supported for culling in a single frame"), 1u);
}

TEST_F(MeshInstanceFrameTest, RendererBaseLetterEveryFrustumPastThirtyTwoIsReportedByCullingAndDistanceCheck)
{
  const Ref inside = makeSphere({0, 0, 0}, 1.0f);
  RefList frusta;
  // 34 frusta are two too many. The reports must number two, so the loop goes on past the first
  // refusal.
  for (int i = 0; i < 34; ++i)
    frusta.push_back(makeFrustum(kUnitBox));
  m_Log.clear();
  MeshInstance::cullAgainstFrustums(frusta);
  EXPECT_EQ(mask(inside), 0xFFFFFFFFu);
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'p_FrustumPlanesCount < 32u && \"Only 32 frustums are supported for culling in a "
                        "single frame\"'"),
            2u);
  EXPECT_EQ(asserts(), 2u);

  m_Log.clear();
  MeshInstance::checkRenderDistances(frusta);
  // The sphere's centre and the frustum origins coincide, so the distance is 0 for every bit that
  // exists.
  EXPECT_EQ(SOA_RES(MeshInstance, renderDistanceMask, inside), 0xFFFFFFFFu);
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'frustIdx < 32u'"), 2u);
  EXPECT_EQ(asserts(), 2u);
}

TEST_F(MeshInstanceFrameTest, FrozenCullingCameraAnswersBitZero)
{
  // The sphere stands at x = 100, outside the first frustum of the list and inside the second.
  const Ref ref = makeSphere({100, 0, 0}, 1.0f);
  const Ref camera = Resources::Camera::createResource(Name("CullingCamera"));
  SOA_RES(Resources::Camera, frustumRef, camera) = makeFrustum({{90, -10, -10}, {110, 10, 10}});
  const RefList frusta{makeFrustum(kUnitBox), makeFrustum({{80, -10, -10}, {120, 10, 10}})};

  MeshInstance::cullAgainstFrustums(frusta);
  EXPECT_EQ(mask(ref), 0b10u);
  // The camera's frustum, 90 to 110 in x, replaces the first list entry for bit 0 only; bit 1 is
  // still answered by the second entry.
  MeshInstance::cullAgainstFrustums(frusta, camera);
  EXPECT_EQ(mask(ref), 0b11u);
}

TEST_F(MeshInstanceFrameTest, NoFrustumOrNoInstanceWritesNoMask)
{
  const Ref ref = makeSphere({0, 0, 0}, 1.0f);
  // An arbitrary pattern: an empty frustum list must not even clear the mask.
  SOA_RES(MeshInstance, frustumVisibilityMask, ref) = 0xABCDu;
  MeshInstance::cullAgainstFrustums(RefList{});
  MeshInstance::checkRenderDistances(RefList{});
  EXPECT_EQ(mask(ref), 0xABCDu);
  EXPECT_EQ(asserts(), 0u);
}

TEST_F(MeshInstanceFrameTest, SchedulerRangesCoverEveryInstance)
{
  // From here to the end of the test, both the transform update and the culling can be split among
  // three workers.
  Tessel::Renderer::Testing::ScopedSystemScheduler scheduler(3u);

  std::mt19937 random(7u);
  std::uniform_real_distribution<float> coordinate(-30.0f, 30.0f);
  RefList frusta;
  // Boxes 25 units wide slide along the diagonal in steps of 5, from -25..0 to 10..35. They
  // overlap, so masks with several bits occur.
  for (int i = 0; i < 8; ++i)
    frusta.push_back(makeFrustum({glm::vec3(-25.0f + 5.0f * float(i)), glm::vec3(5.0f * float(i))}));
  Culling::FrustumPlaneBlock blocks[8];
  for (int i = 0; i < 8; ++i)
    blocks[i] = Culling::makeFrustumPlaneBlock(SOA_RES(Resources::Frustum, planes, frusta[i]).values);
  const Ref mesh = makeMesh({0, 0, 0, 2});
  for (int i = 0; i < 400; ++i)
  {
    const Ref ref = makeInstance(mesh);
    SOA_RES(MeshInstance, descPosition, ref) = glm::vec3(coordinate(random), coordinate(random), coordinate(random));
  }
  runTransformUpdate();
  MeshInstance::cullAgainstFrustums(frusta);

  // Walking the whole active list exposes any range the split left out: its spheres would not sit
  // at the new positions, or its masks would not match.
  for (const Ref ref : MeshInstance::ms_ActiveRefs)
  {
    const glm::vec4 sphere = SOA_RES(MeshInstance, worldBoundingSphere, ref);
    ASSERT_EQ(glm::vec3(sphere), SOA_RES(MeshInstance, descPosition, ref));
    uint32_t expected = 0u;
    for (uint32_t i = 0u; i < 8u; ++i)
      expected |= Culling::isSphereVisible(blocks[i], sphere) ? (1u << i) : 0u;
    // Bits 8 and above belong to frusta of earlier frames.
    EXPECT_EQ(mask(ref) & 0xFFu, expected);
  }
}

// ---- Culling against the scalar reference ---------------------------------------------------

namespace
{
// Spheres against a list of frusta, each answer compared with the scalar sphere test of that
// frustum alone.
class CullingReferenceTest : public MeshInstanceFrameTest
{
protected:
  // Box frusta, one thin to nothing, one with every plane zero (everything is on it), and eight
  // views around the origin whose planes are not axis-aligned, so that the sums round.
  static RefList makeReferenceFrusta()
  {
    RefList frusta{makeFrustum(kUnitBox), makeFrustum({{-30, -5, 2}, {-10, 5, 2}})};
    // With all planes zero, each plane yields 0 for any centre, which counts as inside for a
    // radius of zero or more.
    const Ref zero = Resources::Frustum::createResource(Name("frustum"));
    std::fill(std::begin(SOA_RES(Resources::Frustum, planes, zero).values), std::end(SOA_RES(Resources::Frustum, planes, zero).values), 0.0f);
    frusta.push_back(zero);
    for (int i = 0; i < 8; ++i)
    {
      const Ref view = Resources::Frustum::createResource(Name("frustum"));
      // The views are 45 degrees apart, and the offset of 0.1 radians turns them all off the axes.
      const float angle = 0.7853982f * float(i) + 0.1f;
      const glm::vec3 forward(std::cos(angle), 0.0f, std::sin(angle));
      const glm::vec3 side(-forward.z, 0.0f, forward.x);
      const glm::vec3 up(0.0f, 1.0f, 0.0f);
      // The first two planes face each other and bound the depth, from 0.3 to 40 along forward.
      // The other four lean 45 degrees to the sides, up and down. All are unit length, as the
      // sphere test measures distance with them.
      const glm::vec3 normals[6] = {forward, -forward, glm::normalize(forward + side), glm::normalize(forward - side),
                                    glm::normalize(forward + up), glm::normalize(forward - up)};
      const float distances[6] = {-0.3f, 40.0f, 0.25f, 0.25f, 0.5f, 0.5f};
      float* values = SOA_RES(Resources::Frustum, planes, view).values;
      for (int p = 0; p < 6; ++p)
      {
        for (int axis = 0; axis < 3; ++axis)
          values[p * 3 + axis] = normals[p][axis];
        values[18 + p] = distances[p];
      }
      frusta.push_back(view);
    }
    return frusta;
  }

  // For every plane of every frustum: spheres outside, touching from outside, straddling and
  // just inside, at full and at zero radius; then degenerate radii and spheres scattered close
  // to the planes.
  static std::vector<glm::vec4> makeReferenceSpheres(const RefList& p_Frusta)
  {
    // Extreme radii come first: zero, negative, huge, infinite and not a number. What matters is
    // that the fast path answers as the scalar test does. With radius -1 a sphere must lie at
    // least 1 inside, so x = 9.5, just 0.5 inside the box, tests that sign.
    std::vector<glm::vec4> spheres{{0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, -1}, {0, 0, 0, 1e30f}, {500, 0, 0, 1e30f},
                                   {500, 0, 0, std::numeric_limits<float>::infinity()}, {0, 0, 0, std::numeric_limits<float>::quiet_NaN()},
                                   {500, 500, 500, std::numeric_limits<float>::quiet_NaN()}, {9.5f, 0, 0, -1}};
    for (const Ref frustum : p_Frusta)
    {
      const float* values = SOA_RES(Resources::Frustum, planes, frustum).values;
      for (int p = 0; p < 6; ++p)
      {
        const glm::vec3 normal(values[p * 3], values[p * 3 + 1], values[p * 3 + 2]);
        // The point of the plane nearest the origin, then along the normal: negative is outside.
        const glm::vec3 onPlane = -normal * values[18 + p];
        // Offset -1 with radius 1 touches the plane from outside, and offset 0 with radius 0 lies
        // right on it. On tilted planes rounding decides such cases, so differing arithmetic would
        // show here. That makes 12 spheres per plane, 72 per frustum.
        for (const float offset : {-1.5f, -1.0f, -0.5f, 0.0f, 0.5f, 3.0f})
          for (const float radius : {1.0f, 0.0f})
            spheres.emplace_back(onPlane + normal * offset, radius);
      }
    }
    std::mt19937 random(23u);
    std::uniform_real_distribution<float> coordinate(-45.0f, 45.0f);
    std::uniform_real_distribution<float> radius(0.0f, 3.0f);
    for (int i = 0; i < 300; ++i)
      spheres.emplace_back(coordinate(random), coordinate(random), coordinate(random), radius(random));
    return spheres;
  }

  // Culls the spheres against the frusta (with the previous frame's bits all set) and compares
  // every instance's mask with the reference, bit by bit.
  void expectReferenceMasks(const RefList& p_Frusta, const std::vector<glm::vec4>& p_Spheres, const char* p_Label)
  {
    // One slot per sphere; setting up the pool also removes the instances of the previous call.
    MeshInstance::initializeResourceType(uint32_t(p_Spheres.size()), ResourceType::kMeshInstance);
    std::vector<Ref> refs;
    for (const glm::vec4& sphere : p_Spheres)
    {
      refs.push_back(makeSphere(glm::vec3(sphere), sphere.w));
      // With all bits set beforehand, culling has to clear bits as well as set them, and must
      // leave those above the frustum count alone.
      SOA_RES(MeshInstance, frustumVisibilityMask, refs.back()) = 0xFFFFFFFFu;
    }
    MeshInstance::cullAgainstFrustums(p_Frusta);

    const uint32_t frustumCount = uint32_t(p_Frusta.size());
    // Shifting a 32-bit value by 32 is undefined in C++, so the full case is handled apart. For 11
    // frusta the kept bits are 0xFFFFF800.
    const uint32_t keptBits = frustumCount >= 32u ? 0u : ~((1u << frustumCount) - 1u);
    for (size_t k = 0u; k < refs.size(); ++k)
    {
      uint32_t expected = keptBits;
      for (uint32_t i = 0u; i < frustumCount; ++i)
      {
        // The expected bit comes from one frustum and one sphere at a time, independent of how
        // cullAgainstFrustums groups either.
        const Culling::FrustumPlaneBlock block = Culling::makeFrustumPlaneBlock(SOA_RES(Resources::Frustum, planes, p_Frusta[i]).values);
        expected |= uint32_t(Culling::isSphereVisible(block, p_Spheres[k])) << i;
      }
      const glm::vec4& s = p_Spheres[k];
      ASSERT_EQ(mask(refs[k]), expected) << p_Label << ": sphere " << k << " (" << s.x << ", " << s.y << ", " << s.z << ", radius " << s.w
                                         << ") against " << frustumCount << " frusta";
    }
  }
};
} // namespace

TEST_F(CullingReferenceTest, EveryFrustumCountGivesTheReferenceMasks)
{
  const RefList all = makeReferenceFrusta();
  const std::vector<glm::vec4> spheres = makeReferenceSpheres(all);
  RefList thirtyTwo;
  // 7 and 11 share no factor, so the walk 0, 7, 3, 10 and so on meets all 11 frusta before it
  // repeats, and neighbouring entries differ.
  for (uint32_t i = 0u; i < 32u; ++i)
    thirtyTwo.push_back(all[(i * 7u) % all.size()]);
  struct Case
  {
    const char* label;
    RefList frusta;
  };
  const Case cases[] = {
      {"one box", RefList{all[0]}},
      {"one view", RefList{all[5]}},
      {"eight views", RefList(all.begin() + 3, all.end())},
      {"every frustum", all},
      {"thirty-two frusta", thirtyTwo},
  };
  // A failed ASSERT inside the helper returns only from the helper, so the remaining cases still
  // run.
  for (const Case& c : cases)
    expectReferenceMasks(c.frusta, spheres, c.label);
  EXPECT_EQ(asserts(), 0u);
}

TEST_F(CullingReferenceTest, WorkersGiveTheReferenceMasks)
{
  Tessel::Renderer::Testing::ScopedSystemScheduler scheduler(3u);
  const RefList frusta = makeReferenceFrusta();
  const std::vector<glm::vec4> spheres = makeReferenceSpheres(frusta);
  // Several times: the first sets are split by count, later ones by their measured cost.
  for (int frame = 0; frame < 3; ++frame)
    expectReferenceMasks(frusta, spheres, "three workers");
  EXPECT_EQ(asserts(), 0u);
}

// Culling takes the active list four handles at a time. A handle that fails a check is reported
// wherever it stands in its group of four; one the columns cannot take is skipped, one of an old
// generation still culled, and the other handles of its group get the reference masks.
TEST_F(CullingReferenceTest, HandlesThatFailTheirChecksAnywhereInAGroupOfFour)
{
  const RefList frusta = makeReferenceFrusta();
  std::vector<glm::vec4> spheres = makeReferenceSpheres(frusta);
  // Eleven handles form two full groups of four and a remainder of three.
  spheres.resize(11u);
  MeshInstance::initializeResourceType(uint32_t(spheres.size()), ResourceType::kMeshInstance);
  std::vector<Ref> refs;
  for (const glm::vec4& sphere : spheres)
    refs.push_back(makeSphere(glm::vec3(sphere), sphere.w));
  const uint32_t frustumCount = uint32_t(frusta.size());
  const uint32_t keptBits = ~((1u << frustumCount) - 1u);
  // The same bit-by-bit reference as in expectReferenceMasks, computed on demand for one sphere,
  // since here one instance per pass may differ from it.
  const auto referenceMask = [&](size_t p_Index)
  {
    uint32_t expected = keptBits;
    for (uint32_t i = 0u; i < frustumCount; ++i)
      expected |= uint32_t(Culling::isSphereVisible(
                      Culling::makeFrustumPlaneBlock(SOA_RES(Resources::Frustum, planes, frusta[i]).values), spheres[p_Index]))
                  << i;
    return expected;
  };

  struct Case
  {
    const char* label;
    // Makes a damaged copy of a good handle. The lambdas below capture nothing, so they convert to
    // this plain function pointer.
    Ref (*damage)(Ref);
    const char* report;
    // Tells whether the instance is still culled after the report. An old generation keeps a
    // usable id and type, so its columns can still be read.
    bool culled;
  };
  const Case cases[] = {
      {"another type", [](Ref p_Ref) { return Ref(p_Ref.d.id, p_Ref.d.generationId, ResourceType::kMesh); },
       "Ref resource type does not match", false},
      {"past the pool", [](Ref p_Ref) { return Ref(p_Ref.d.id + 1000u, p_Ref.d.generationId, p_Ref.d.typeId); },
       "Ref id out of bounds", false},
      {"old generation", [](Ref p_Ref) { return Ref(p_Ref.d.id, uint16_t(p_Ref.d.generationId + 1u), p_Ref.d.typeId); },
       "Resource is not alive anymore", true},
  };
  // The generation check is a global switch. It is turned on for the third case and put back at
  // the end, so that other tests keep their setting.
  const bool validated = Resources::g_ValidateRefGenerations;
  Resources::g_ValidateRefGenerations = true;
  for (const Case& c : cases)
    for (size_t position = 0u; position < 6u; ++position)
    {
      m_Log.clear();
      for (const Ref ref : refs)
        SOA_RES(MeshInstance, frustumVisibilityMask, ref) = 0xFFFFFFFFu;
      // The list is rebuilt from the good handles in each pass, so exactly one position is
      // damaged: any of the first group of four, or the first two of the second.
      MeshInstance::ms_ActiveRefs.assign(refs.begin(), refs.end());
      MeshInstance::ms_ActiveRefs[position] = c.damage(refs[position]);
      MeshInstance::cullAgainstFrustums(frusta);
      // The good handles return before the pass ends, so the pool's active list does not keep the
      // damaged one.
      MeshInstance::ms_ActiveRefs.assign(refs.begin(), refs.end());

      for (size_t k = 0u; k < refs.size(); ++k)
      {
        // A skipped instance keeps the mask it had before the call, all ones. Every other one,
        // including its neighbours in the group, must match the reference.
        const uint32_t expected = k == position && !c.culled ? 0xFFFFFFFFu : referenceMask(k);
        EXPECT_EQ(mask(refs[k]), expected) << c.label << " at " << position << ": sphere " << k;
      }
      EXPECT_EQ(m_Log.count(c.report, Logging::kError), 1u) << c.label << " at " << position;
      // Exactly one failed check: the report is neither repeated per frustum nor joined by a
      // second one.
      EXPECT_EQ(asserts(), 1u) << c.label << " at " << position;
    }
  // The loop uses only EXPECT checks, which do not return early, so this line is reached even
  // after failures.
  Resources::g_ValidateRefGenerations = validated;
}

// ---- Render distances and screen coverage ----------------------------------------------------

TEST_F(MeshInstanceFrameTest, RenderDistanceBitPerMainFrustum)
{
  // Both frusta have the same planes and differ only in origin, 0 and 40 along x, so the expected
  // bits depend on distance alone.
  const Ref near = makeFrustum(kUnitBox, {0, 0, 0});
  const Ref far = makeFrustum(kUnitBox, {40, 0, 0});
  struct Case
  {
    const char* label;
    glm::vec3 centre;
    float renderDistance;
    uint32_t expectedMask;
  };
  // Bits at and above the main frustum count keep what they held.
  const Case cases[] = {
      {"10 from the first, 30 from the second", {10, 0, 0}, 20.0f, 0b101u},
      {"zero render distance", {0, 0, 0}, 0.0f, 0b100u},
      {"exactly at the render distance", {20, 0, 0}, 20.0f, 0b100u},
      {"negative distance acts like its magnitude", {10, 0, 0}, -20.0f, 0b101u},
      {"within both", {20, 0, 0}, 25.0f, 0b111u},
  };
  for (const Case& c : cases)
  {
    MeshInstance::initializeResourceType(4u, ResourceType::kMeshInstance);
    // The huge radius shows that the distance is measured to the centre; measured to the surface,
    // each case would be in range.
    const Ref ref = makeSphere(c.centre, 1000.0f);
    SOA_RES(MeshInstance, descRenderDistance, ref) = c.renderDistance;
    // Bit 2 is set in advance, and with two frusta it must survive.
    SOA_RES(MeshInstance, renderDistanceMask, ref) = 0b100u;
    MeshInstance::checkRenderDistances(RefList{near, far});
    EXPECT_EQ(SOA_RES(MeshInstance, renderDistanceMask, ref), c.expectedMask) << c.label;
  }
}

TEST(MeshInstanceScreenCoverageTest, SquareOfTheRadiusOverTheSquaredDistance)
{
  // x and y scale a, b; w = -z: a point d in front projects its side offsets to a.rho/d, b.rho/d.
  const auto projection = [](float p_A, float p_B)
  { return glm::mat4({p_A, 0, 0, 0}, {0, p_B, 0, 0}, {0, 0, 0.5f, -1}, {0, 0, 1, 0}); };
  struct Case
  {
    const char* label;
    glm::mat4 projection;
    glm::vec3 centre;
    float radius;
    float expected;
  };
  // Outside the sphere, coverage is a * b * radius² / distance², at most 1. Radius 1 at distance 4
  // gives 1/16 = 0.0625; scales 2 and 1 at distance 10 give 2/100 = 0.02; scales of 4 at distance
  // 2 give 4, clamped to 1. Strictly inside the sphere it is 1 whatever the projection.
  const Case cases[] = {
      {"radius 1 at distance 4", projection(1, 1), {0, 0, -4}, 1.0f, 0.0625f},
      {"position on screen does not enter", projection(1, 1), {4, 0, 0}, 1.0f, 0.0625f},
      {"anisotropic projection", projection(2, 1), {0, 10, 0}, 1.0f, 0.02f},
      {"camera inside the sphere", projection(1, 1), {0, 0, -2}, 3.0f, 1.0f},
      {"camera on the surface goes through the projection", projection(0.5f, 0.5f), {0, 0, -1}, 1.0f, 0.25f},
      {"clamped to the whole screen", projection(4, 4), {0, 0, -2}, 1.0f, 1.0f},
      {"degenerate sphere at the camera", projection(1, 1), {0, 0, 0}, 0.0f, 0.0f},
  };
  // The first argument, the camera position, is the origin, so the length of each centre is its
  // distance.
  for (const Case& c : cases)
    EXPECT_NEAR(Resources::computeScreenCoverage(glm::vec3(0.0f), c.projection, c.centre, c.radius), c.expected, 1e-6f)
        << c.label;
}

TEST_F(MeshInstanceFrameTest, ScreenCoverageFollowsTheBudgetAndRotatingOffset)
{
  struct Case
  {
    const char* label;
    uint32_t instanceCount;
    bool activeCamera;
    // Active-list positions refreshed by each of two frames.
    std::vector<std::pair<uint32_t, uint32_t>> frame1;
    // Ranges are half-open, so {256, 300} covers positions 256 to 299.
    std::vector<std::pair<uint32_t, uint32_t>> frame2;
    uint32_t offsetAfter;
  };
  // One call refreshes at most 256 instances. With 300, the second frame takes the last 44 and
  // wraps round to the first 212. The offset itself is not wrapped: it ends at 512, and with 10
  // instances it grows by 10 a frame to 20.
  const Case cases[] = {
      {"300 instances", 300u, true, {{0u, 256u}}, {{256u, 300u}, {0u, 212u}}, 512u},
      {"fewer than the budget", 10u, true, {{0u, 10u}}, {{0u, 10u}}, 20u},
      {"no active camera", 10u, false, {}, {}, 0u},
  };
  for (const Case& c : cases)
  {
    MeshInstance::initializeResourceType(c.instanceCount, ResourceType::kMeshInstance);
    // Also drops the camera of the previous case, so the last case really has no "ActiveCamera" to
    // be found by name.
    Resources::Camera::initializeResourceType(2u, ResourceType::kCamera);
    MeshInstance::ms_DistanceUpdateOffset = 0u;
    if (c.activeCamera)
    {
      const Ref camera = Resources::Camera::createResource(Name("ActiveCamera"));
      const Ref frustum = makeFrustum(kUnitBox);
      SOA_RES(Resources::Camera, frustumRef, camera) = frustum;
      SOA_RES(Resources::Camera, descPosition, camera) = glm::vec3(0.0f);
      SOA_RES(Resources::Frustum, descProjectionMatrix, frustum) =
          glm::mat4({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.5f, -1}, {0, 0, 1, 0});
    }
    for (uint32_t i = 0u; i < c.instanceCount; ++i)
    {
      // World radius 4 with a sphere scale of 2: measured with radius 2 at distance 8.
      const Ref ref = makeSphere({0, 0, -8}, 4.0f);
      // The sphere scale is divided out again: 4 / 2 = 2, and (2 / 8)² = 0.0625. Using the world
      // radius as it is would give 0.25.
      SOA_RES(MeshInstance, descBoundingSphereScale, ref) = 2.0f;
    }
    for (const auto* frame : {&c.frame1, &c.frame2})
    {
      // Coverage lies between 0 and 1, so -1 marks an entry this frame did not refresh.
      for (const Ref ref : MeshInstance::ms_ActiveRefs)
        SOA_RES(MeshInstance, screenCoverage, ref) = -1.0f;
      MeshInstance::updateDistances();
      for (uint32_t position = 0u; position < c.instanceCount; ++position)
      {
        bool refreshed = false;
        for (const auto& range : *frame)
          refreshed = refreshed || (position >= range.first && position < range.second);
        // Both sides are checked: positions within the ranges must be refreshed, and those outside
        // must still hold the marker.
        EXPECT_FLOAT_EQ(SOA_RES(MeshInstance, screenCoverage, MeshInstance::ms_ActiveRefs[position]),
                        refreshed ? 0.0625f : -1.0f)
            << c.label << " position " << position;
      }
    }
    // Without an active camera the offset must not advance either, so the rotation would resume
    // where it stopped.
    EXPECT_EQ(MeshInstance::ms_DistanceUpdateOffset, c.offsetAfter) << c.label;
  }
}
