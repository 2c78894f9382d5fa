/*
 * Checks System::applyAssetHacks, which finds resources by fixed names and then changes their
 * fields or records forces for the vegetation. A test creates the named resources, sets
 * System::ms_ScaledTime where a force depends on it, makes the call and reads back parameterIndex,
 * light and mesh fields or VegetationSystem::forceEntries. Those are globals that outlive a test,
 * so the fixture clears the entries and resets the pools on both sides of each test and puts the
 * saved time back.
 */
#include "TesselRendererFrameParameters.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererSystemAssetHacks.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererVegetationSystem.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

using namespace Tessel::Renderer;
using Resources::Ref;

namespace
{
constexpr const char* kHeartbeat = "obj_heartbeat_sensor_outer_grid";
constexpr const char* kRepeller = "fx_nano_repeller_a_distort";

class AssetHacksTest : public ::testing::Test
{
protected:
  // Empty pools, also for the tests after these.
  static void resetPools()
  {
    Resources::MeshInstance::initializeResourceType(4u, Resources::ResourceType::kMeshInstance);
    Resources::Light::initializeResourceType(2u, Resources::ResourceType::kLight);
    Resources::Mesh::initializeResourceType(4u, Resources::ResourceType::kMesh);
    Resources::Image::initializeResourceType(4u, Resources::ResourceType::kImage);
    Resources::DrawCommand::initializeResourceType(4u, Resources::ResourceType::kDrawCommand);
  }
  void SetUp() override
  {
    resetPools();
    VegetationSystem::forceEntries.clear();
    m_SavedScaledTime = System::ms_ScaledTime;
    // Starts at a value other than 0xFFFFFFFF, so that reading 0xFFFFFFFF after the call proves it
    // was written and not left over.
    g_FrameParameters.parameterIndex = 0u;
  }
  void TearDown() override
  {
    System::ms_ScaledTime = m_SavedScaledTime;
    VegetationSystem::forceEntries.clear();
    resetPools();
    // Counted after the last reset, so an assertion hit while the pools are emptied fails the test
    // as well. The log capture is a member and therefore already listening when SetUp runs.
    EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
  }

  // Compares name hashes and returns the first match, or null if there is none. The pointer refers
  // into forceEntries, so it must not be used after the next clear().
  const VegetationSystem::ForceEntry* forceEntry(const char* p_Name) const
  {
    for (const VegetationSystem::ForceEntry& entry : VegetationSystem::forceEntries)
      if (entry.name == Foundation::Name(p_Name).m_Hash)
        return &entry;
    return nullptr;
  }

  Testing::LogCapture m_Log;
  float m_SavedScaledTime = 0.0f;
};
} // namespace

TEST_F(AssetHacksTest, WithoutTheAssetsOnlyTheImageIndexIsWritten)
{
  // The heartbeat rule needs a mesh instance and a light that share this name; here only the mesh
  // instance exists.
  const Ref grid = Resources::MeshInstance::create(Foundation::Name(kHeartbeat));
  SOA_RES(Resources::MeshInstance, descScale, grid) = glm::vec3(2.0f);
  System::applyAssetHacks(0.016f);
  EXPECT_EQ(g_FrameParameters.parameterIndex, 0xFFFFFFFFu);
  // The grid without its light of the same name changes nothing.
  EXPECT_TRUE(VegetationSystem::forceEntries.empty());

  const Ref image = Resources::Image::createResource(Foundation::Name("fx_grid_hexagon_inverted_var"));
  // A second image under another name shows that the index is chosen by name.
  Resources::Image::createResource(Foundation::Name("other"));
  System::applyAssetHacks(0.016f);
  EXPECT_EQ(g_FrameParameters.parameterIndex, image.d.id);
  // The index is looked up again on each call: once the image is gone, the next call goes back to
  // 0xFFFFFFFF instead of keeping the old id.
  Resources::Image::destroyResource(image);
  System::applyAssetHacks(0.016f);
  EXPECT_EQ(g_FrameParameters.parameterIndex, 0xFFFFFFFFu);
}

TEST_F(AssetHacksTest, HeartbeatSensorSizesItsLightAndPulsesVegetation)
{
  const Ref grid = Resources::MeshInstance::create(Foundation::Name(kHeartbeat));
  SOA_RES(Resources::MeshInstance, descPosition, grid) = glm::vec3(1.0f, 2.0f, 3.0f);
  const Ref light = Resources::Light::createResource(Foundation::Name(kHeartbeat));
  struct Case
  {
    float scaledTime;
    float force;
  };
  // max(sin(3t), 0) x 0.25: a quarter at the peak, nothing while the sine is negative.
  const Case cases[] = {{0.0f, 0.0f}, {0.5235988f, 0.25f}, {1.5f, 0.0f}, {0.25f, 0.25f * 0.6816388f}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.scaledTime);
    // Without this, forceEntry could return the entry of an earlier case, since it stops at the
    // first match.
    VegetationSystem::forceEntries.clear();
    System::ms_ScaledTime = c.scaledTime;
    System::applyAssetHacks(0.016f);
    // The range is 100 times the length of the scale vector: a scale of one on each axis gives 100
    // x sqrt(3) = 173.2051. The vegetation entry below has the same radius.
    EXPECT_NEAR(SOA_RES(Resources::Light, descRange, light), 173.2051f, 1.0e-3f);
    EXPECT_FLOAT_EQ(SOA_RES(Resources::Light, descIntensity, light), 0.001f);
    const VegetationSystem::ForceEntry* entry = forceEntry(kHeartbeat);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, 0u);
    EXPECT_EQ(entry->position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(entry->radius, 173.2051f, 1.0e-3f);
    // At t = 0.5235988, 3t is pi/2 and the sine is 1, giving 0.25. At t = 1.5, sin(4.5) is about
    // -0.98 and is cut to 0; the entry still exists, with no force.
    EXPECT_NEAR(entry->force, c.force, 1.0e-5f);
    EXPECT_EQ(entry->flags, 0u);
  }
}

TEST_F(AssetHacksTest, NanoRepellerPushesWhileDrawn)
{
  const Ref repeller = Resources::MeshInstance::create(Foundation::Name(kRepeller));
  // Unequal axes show that the vector's length counts: |(0, 3, 4)| = 5, which gives the radius of
  // 500 checked below.
  SOA_RES(Resources::MeshInstance, descScale, repeller) = glm::vec3(0.0f, 3.0f, 4.0f);
  const Ref drawCommand = Resources::DrawCommand::createResource(Foundation::Name("RepellerDraw"));
  SOA_RES(Resources::DrawCommand, descFlags, drawCommand) = 0u;
  // The repeller rule looks at the flags of the draw commands attached to the instance, so the
  // test attaches one it can hide.
  SOA_RES(Resources::MeshInstance, drawCommandRefs, repeller).push_back(drawCommand);
  struct Case
  {
    const char* label;
    float parameter;
    float scaledTime;
    bool disabled;
    bool entry;
    float force;
  };
  // (sin(t x 3 x 2pi) + 1) x 0.5 x 3x: between 0 and 3x, three times per second.
  const Case cases[] = {
      {"parameter 0 gives no force", 0.0f, 1.0f / 12.0f, false, true, 0.0f},
      {"peak", 1.0f, 1.0f / 12.0f, false, true, 3.0f},
      {"trough", 1.0f, 0.25f, false, true, 0.0f},
      {"middle", 1.0f, 0.0f, false, true, 1.5f},
      {"a disabled draw command skips the rule", 1.0f, 1.0f / 12.0f, true, false, 0.0f},
  };
  // At t = 1/12 the sine's argument is pi/2, so the force is (1 + 1) x 0.5 x 3 = 3; at t = 0.25 it
  // is 3pi/2, which gives 0; at t = 0 the sine is 0, which gives 1.5. The last case differs from
  // the peak only in the hidden flag, so a missing entry can only come from that flag.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    VegetationSystem::forceEntries.clear();
    SOA_RES(Resources::MeshInstance, descUserData0, repeller).x = c.parameter;
    SOA_RES(Resources::DrawCommand, descFlags, drawCommand) = c.disabled ? Resources::kDrawHiddenFlag : uint8_t(0u);
    System::ms_ScaledTime = c.scaledTime;
    System::applyAssetHacks(0.016f);
    const VegetationSystem::ForceEntry* entry = forceEntry(kRepeller);
    // A force of zero and a skipped rule are different results: parameter 0 still records an
    // entry, a hidden draw command records none.
    ASSERT_EQ(entry != nullptr, c.entry);
    if (entry == nullptr)
      continue;
    EXPECT_NEAR(entry->radius, 500.0f, 1.0e-3f);
    EXPECT_NEAR(entry->force, c.force, 1.0e-4f);
    EXPECT_EQ(entry->flags, 1u);
  }
}

TEST_F(AssetHacksTest, HeadLightMeshesGetHugeBoundsEveryFrame)
{
  const Ref first = Resources::Mesh::createResource(Foundation::Name("item_attm_head_light_01"));
  const Ref second = Resources::Mesh::createResource(Foundation::Name("item_attm_head_light_02"));
  // Differs from the two names above in its last digit only, to show that whole names are matched
  // and not a prefix.
  const Ref other = Resources::Mesh::createResource(Foundation::Name("item_attm_head_light_03"));
  for (const Ref mesh : {first, second, other})
    SOA_RES(Resources::Mesh, boundingSphere, mesh) = glm::vec4(1.0f, 2.0f, 3.0f, 0.5f);
  System::applyAssetHacks(0.016f);
  // Only w, the radius, is replaced; the centre in xyz stays as it was.
  EXPECT_EQ(SOA_RES(Resources::Mesh, boundingSphere, first), glm::vec4(1.0f, 2.0f, 3.0f, 10000.0f));
  EXPECT_EQ(SOA_RES(Resources::Mesh, boundingSphere, second), glm::vec4(1.0f, 2.0f, 3.0f, 10000.0f));
  EXPECT_EQ(SOA_RES(Resources::Mesh, boundingSphere, other), glm::vec4(1.0f, 2.0f, 3.0f, 0.5f));
  // A rebuild writes the computed sphere again; the next frame restores the radius.
  SOA_RES(Resources::Mesh, boundingSphere, first).w = 0.5f;
  System::applyAssetHacks(0.016f);
  EXPECT_EQ(SOA_RES(Resources::Mesh, boundingSphere, first).w, 10000.0f);
}
