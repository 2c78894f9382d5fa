/*
 * Checks the callbacks through which the streaming learns how visible an image's user is, how a
 * draw command's sub-mesh weights its detail, and how many mip levels a quality level leaves out.
 * The fixture sets up the resource pools; each test writes columns of resources it creates and
 * then asks the hook. Clearing the log at the end of the setup lets the tests count only their own
 * assertions.
 */
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererStreamingHooks.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::Resources;
using Foundation::Name;

namespace
{
class GenericMeshPassStreamingHooksTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Names are used to create the resources below, so the table comes before the pools and the
    // tests.
    Foundation::NameTable::init();
    DrawCommand::initializeResourceType(8u, ResourceType::kDrawCommand);
    Mesh::initializeResourceType(4u, ResourceType::kMesh);
    Light::initializeResourceType(4u, ResourceType::kLight);
    Decal::initializeResourceType(4u, ResourceType::kDecal);
    SpecularProbe::initializeResourceType(4u, ResourceType::kSpecularProbe);
    m_Log.clear();
  }

  Testing::LogCapture m_Log;
};

// The streaming judges an image by its users' coverage: the scene keeps it per draw command,
// decal, probe and light; any other user counts as covering the whole screen.
TEST_F(GenericMeshPassStreamingHooksTest, GenericMeshPassCoverageOfEachKindOfUser)
{
  const Ref drawCommand = DrawCommand::create(Name("HookDraw"));
  const Ref light = Light::createResource(Name("HookLight"));
  const Ref decal = Decal::createResource(Name("HookDecal"));
  const Ref probe = SpecularProbe::createResource(Name("HookProbe"));
  SOA_RES(DrawCommand, screenCoverage, drawCommand) = 0.25f;
  SOA_RES(Light, screenCoverage, light) = 0.5f;
  SOA_RES(Decal, screenCoverage, decal) = 0.125f;
  SOA_RES(SpecularProbe, screenCoverage, probe) = 0.75f;
  // The last user has a type whose pool is never set up here. Its full coverage must come from the
  // type alone, without reading a column.
  const std::pair<Ref, float> cases[] = {{drawCommand, 0.25f},
                                         {light, 0.5f},
                                         {decal, 0.125f},
                                         {probe, 0.75f},
                                         {Ref(0u, 0u, ResourceType::kComputeCommand), 1.0f}};
  for (const auto& [user, coverage] : cases)
    EXPECT_EQ(StreamingHooks::userCoverage(user), coverage) << user.d.typeId;
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

// The hook goes from the draw command to its mesh and picks the triple with the command's sub-mesh
// index. Two triples exist, so index 2, index 255 and a missing mesh all return false.
TEST_F(GenericMeshPassStreamingHooksTest, GenericMeshPassWeightsOfTheDrawCommandsSubMesh)
{
  const Ref mesh = Mesh::createResource(Name("HookMesh"));
  SOA_RES(Mesh, streamingWeightsPerSubMesh, mesh) = {glm::vec3(0.5f, 2.0f, 1.0f), glm::vec3(3.0f, 1.0f, 0.0f)};
  struct Case
  {
    const char* what;
    Ref mesh;
    uint8_t subMesh;
    bool found;
    glm::vec3 weights;
  };
  const Case cases[] = {
      {"first sub-mesh", mesh, 0u, true, glm::vec3(0.5f, 2.0f, 1.0f)},
      {"second sub-mesh", mesh, 1u, true, glm::vec3(3.0f, 1.0f, 0.0f)},
      {"beyond the triples", mesh, 2u, false, glm::vec3(9.0f)},
      {"no sub-mesh", mesh, 255u, false, glm::vec3(9.0f)},
      {"no mesh", Ref(), 0u, false, glm::vec3(9.0f)},
  };
  for (const Case& c : cases)
  {
    const Ref drawCommand = DrawCommand::create(Name(c.what));
    SOA_RES(DrawCommand, meshRef, drawCommand) = c.mesh;
    SOA_RES(DrawCommand, subMeshIdx, drawCommand) = c.subMesh;
    // The value 9 is in neither triple, so finding it again after a failed lookup proves that the
    // output was left untouched.
    glm::vec3 weights(9.0f);
    EXPECT_EQ(StreamingHooks::streamingWeights(drawCommand, weights), c.found) << c.what;
    EXPECT_EQ(weights, c.weights) << c.what;
  }
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

// Each level below the top leaves one more mip level out; kUnknown is outside streaming.
TEST_F(GenericMeshPassStreamingHooksTest, GenericMeshPassDetailOfEachQualityLevel)
{
  // Counting down from kVeryHigh gives 0, 1, 2, 3 and 4. kDummy shares the 4 of kVeryLow, so no
  // level drops more than four.
  const std::pair<uint8_t, uint32_t> cases[] = {
      {ResourceQualityLevel::kUnknown, 0u}, {ResourceQualityLevel::kDummy, 4u},  {ResourceQualityLevel::kVeryLow, 4u},
      {ResourceQualityLevel::kLow, 3u},     {ResourceQualityLevel::kMedium, 2u}, {ResourceQualityLevel::kHigh, 1u},
      {ResourceQualityLevel::kVeryHigh, 0u}};
  for (const auto& [level, dropped] : cases)
    EXPECT_EQ(StreamingHooks::mipLevelsDroppedAt(level), dropped) << int(level);
}
} // namespace
