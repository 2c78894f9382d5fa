// Switched-off passes in frames of the shipped "simple" configuration on lavapipe with validation:
// an inactive pass opens no timing of its own, CPU or GPU, unless it is a generic fullscreen or
// mesh pass, which times its frames and clears its outputs in every frame while it is off.

#include "TesselRendererFoundationName.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemVulkan.h"
#include "support/TesselRendererDataDirectoryTest.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemImageReadback.h"
#include "support/TesselRendererTestCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Renderer;

class SwitchedOffPassGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  SwitchedOffPassGpuTest() : RendererDataDirectoryTest("tessel-switched-off-pass", "simple") {}

  static void renderFrames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      System::renderFrame(1.0f / 60.0f, 1.0f);
    SystemVulkan::waitForAllFrames();
  }

  // A cube before the camera "ActiveCamera": edges for the anti-aliasing to find.
  static void makeScene()
  {
    Testing::createTestCamera("ActiveCamera", glm::vec3(0.0f, 0.0f, 1200.0f), glm::vec3(0.0f, 0.0f, -1.0f), 320.0f / 180.0f);
    using Resources::MeshInstance;
    const Resources::Ref instance = MeshInstance::create(Foundation::Name("SwitchedOffPassCube"));
    SOA_RES(MeshInstance, descMeshName, instance) = Foundation::Name("renderer_default_cube").m_Hash;
    SOA_RES(MeshInstance, descScale, instance) = glm::vec3(200.0f);
    SOA_RES(MeshInstance, descMaterialNamesPerSubMesh, instance).push_back(Foundation::Name("renderer_default").m_Hash);
    System::queueCreate(instance);
  }

  static uint8_t* passFlags(const char* p_Type, const char* p_Name)
  {
    uint8_t* flags = System::findRenderPassFlags(p_Type, p_Name);
    EXPECT_NE(flags, nullptr) << p_Type << ": " << p_Name;
    return flags;
  }
};

struct SwitchedOffCase
{
  const char* type;
  const char* name;
  // The type's label in the timings ("(Render Pass) <label>: <name>").
  const char* label;
  // Inactive from the start (by the shipped steps or the preset's switches); the others are
  // switched off by the case and on again.
  bool shippedInactive;
  // Switched off, the pass still opens its scopes and times its frame (the generic passes).
  bool timedWhileOff;
};

// Every type that clears its outputs while switched off, and a pass whose output another pass
// writes too ("Composite" shares "SceneColorUnfiltered" with "CompositeEyeAdaptation").
const SwitchedOffCase kSwitchedOffCases[] = {
    {"GenericFullscreen", "DebugGBuffer", "GenericFullscreen", true, true},
    {"GenericFullscreen", "Composite", "GenericFullscreen", true, true},
    {"GenericMesh", "ZPrepassPolygon", "GenericMesh", true, true},
    {"GenericMesh", "DebugMeshVertexColor", "GenericMesh", true, true},
    {"GenericParticle", "PolygonComplexityParticle", "GenericParticle", true, false},
    {"Lighting", "Lighting", "Lighting", false, false},
    {"Volumetrics", "Volumetrics", "Volumetrics", false, false},
    {"Refraction", "Refraction", "Refraction", false, false},
};
} // namespace

TEST_F(SwitchedOffPassGpuTest, SwitchedOffPassesOpenNoTimingsOfTheirOwnButTheGenericOnes)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  for (const SwitchedOffCase& c : kSwitchedOffCases)
  {
    uint8_t* flags = passFlags(c.type, c.name);
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ((*flags & kRenderPassInactive) != 0u, c.shippedInactive) << c.name;
    *flags |= kRenderPassInactive;
  }
  // The first frames clear what is due; the timestamps of a frame are read two frames later.
  renderFrames(3u);
  std::vector<uint32_t> labels;
  for (const SwitchedOffCase& c : kSwitchedOffCases)
  {
    const std::string label = std::string("(Render Pass) ") + c.label + ": " + c.name;
    labels.push_back(Foundation::Name(label.c_str()).m_Hash);
    Statistics::ms_CpuTimings.erase(labels.back());
    Statistics::ms_GpuTimings.erase(labels.back());
  }
  renderFrames(4u);
  for (size_t i = 0u; i < labels.size(); ++i)
  {
    SCOPED_TRACE(kSwitchedOffCases[i].name);
    EXPECT_EQ(Statistics::ms_CpuTimings.count(labels[i]), kSwitchedOffCases[i].timedWhileOff ? 1u : 0u);
    EXPECT_EQ(Statistics::ms_GpuTimings.count(labels[i]), kSwitchedOffCases[i].timedWhileOff ? 1u : 0u);
  }
  // Switched on again, the pass times its frames as before.
  for (const SwitchedOffCase& c : kSwitchedOffCases)
    if (!c.shippedInactive)
      *passFlags(c.type, c.name) &= uint8_t(~kRenderPassInactive);
  renderFrames(4u);
  for (size_t i = 0u; i < labels.size(); ++i)
  {
    SCOPED_TRACE(kSwitchedOffCases[i].name);
    const bool timed = !kSwitchedOffCases[i].shippedInactive || kSwitchedOffCases[i].timedWhileOff;
    EXPECT_EQ(Statistics::ms_CpuTimings.count(labels[i]), timed ? 1u : 0u);
    EXPECT_EQ(Statistics::ms_GpuTimings.count(labels[i]), timed ? 1u : 0u);
  }
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}

// The morphological anti-aliasing switched off: its edge pass clears "SMAAEdges" in the next
// frame and in every frame while it stays off, whatever was written into it meanwhile; switched
// on it draws the edges again. No generic pass is ever left marked as cleared.
TEST_F(SwitchedOffPassGpuTest, SwitchedOffGenericPassClearsItsOutputsInEveryFrame)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  makeScene();
  const Resources::Ref edges = Resources::Image::findByName(Foundation::Name("SMAAEdges"));
  ASSERT_TRUE(edges.isValid());
  const auto edgeTexels = [&] {
    const std::vector<uint8_t> bytes =
        Testing::readSystemImageLayer(edges, VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 4u);
    EXPECT_FALSE(bytes.empty());
    return std::count_if(bytes.begin(), bytes.end(), [](uint8_t p_Byte) { return p_Byte != 0u; });
  };
  uint8_t* edgeFlags = passFlags("GenericFullscreen", "SMAAEdge");
  uint8_t* compositeFlags = passFlags("GenericFullscreen", "Composite");
  ASSERT_NE(edgeFlags, nullptr);
  ASSERT_NE(compositeFlags, nullptr);

  Settings::setSmaaEnabled(true);
  renderFrames(3u);
  EXPECT_GT(edgeTexels(), 0) << "the cube has edges";

  Settings::setSmaaEnabled(false);
  renderFrames(1u);
  EXPECT_EQ(edgeTexels(), 0) << "switched off, the edges read cleared";
  EXPECT_EQ(*edgeFlags & RenderPasses::kPassOutputsLeftCleared, 0u);

  // Contents written behind the pass's back are cleared again in the next frame.
  ASSERT_TRUE(Testing::fillSystemImage(edges, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VkClearColorValue{{1.0f, 1.0f, 1.0f, 1.0f}}));
  renderFrames(2u);
  EXPECT_EQ(edgeTexels(), 0) << "a switched-off pass clears its outputs in every frame";

  // The composite's output is written by the eye-adapted composite too: its clear stays due.
  EXPECT_NE(*compositeFlags & kRenderPassInactive, 0u) << "the shipped preset composites with eye adaptation";
  EXPECT_EQ(*compositeFlags & RenderPasses::kPassOutputsLeftCleared, 0u);

  Settings::setSmaaEnabled(true);
  renderFrames(2u);
  EXPECT_EQ(*edgeFlags & RenderPasses::kPassOutputsLeftCleared, 0u);
  // Every texel not an edge is written 0 again: the filled image is gone.
  const std::vector<uint8_t> bytes =
      Testing::readSystemImageLayer(edges, VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 4u);
  EXPECT_LT(std::count(bytes.begin(), bytes.end(), uint8_t(255u)), std::ptrdiff_t(bytes.size() / 2u));

  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}
