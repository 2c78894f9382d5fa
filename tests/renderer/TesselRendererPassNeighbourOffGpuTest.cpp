// Passes whose neighbour is switched off or absent, on lavapipe with validation: without a drawn
// shadow buffer (the Shadows pass switched off, or none in the render steps) lighting and
// volumetrics read "not shadowed", so the sunlit ground keeps its brightness and the volumetrics
// still run. The renderer works in a temporary copy of the data; it starts once per process, and
// ctest runs each test on its own.

#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererUnshadowedImage.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSystemFrame.h"
#include "support/TesselRendererDebugPassSceneTest.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tessel::Renderer;
using Resources::Ref;

namespace
{
class PassNeighbourOffGpuTest : public Testing::DebugPassSceneTest
{
protected:
  PassNeighbourOffGpuTest() : DebugPassSceneTest("tessel-pass-neighbour-off") {}

  // Mean luminance of a 9 x 9 patch of "SceneColor" around a ground point the sun lights and the
  // box does not shade.
  static float sunlitPatch()
  {
    SceneImage image;
    EXPECT_TRUE(readSceneColor(image));
    if (image.empty())
      return 0.0f;
    const glm::ivec2 centre(project(glm::vec3(450.0f, 0.0f, 450.0f)));
    float sum = 0.0f;
    for (int32_t y = -4; y <= 4; ++y)
      for (int32_t x = -4; x <= 4; ++x)
        sum += glm::dot(at(image, centre + glm::ivec2(x, y)), glm::vec3(0.2126f, 0.7152f, 0.0722f));
    return sum / 81.0f;
  }

  // Whether the Volumetrics pass has a shadow buffer bound and recorded its work in the last frame.
  static void expectVolumetricsRan(const char* p_Case)
  {
    using VolumetricsPool = RenderPasses::PassPool<RenderPasses::VolumetricsData>;
    const RenderPassEntry* entry = System::findRenderPassInstance("Volumetrics", "Volumetrics");
    ASSERT_NE(entry, nullptr) << p_Case;
    EXPECT_EQ(VolumetricsPool::lookup(VolumetricsPool::ms_Data.shadowBufferBound, entry->ref), 1u) << p_Case;
    Statistics::ms_CpuTimings.erase(Foundation::Name("(Render Pass) Volumetrics: Volumetrics").m_Hash);
    renderFrames(1u);
    EXPECT_EQ(Statistics::ms_CpuTimings.count(Foundation::Name("(Render Pass) Volumetrics: Volumetrics").m_Hash), 1u) << p_Case;
  }
};

TEST_F(PassNeighbourOffGpuTest, WithoutADrawnShadowBufferTheSunlitGroundStaysLit)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  Foundation::DirectoryWatcher::unwatchDirectory(Foundation::Name("ConfigFiles"));
  buildScene();
  Settings::setTemporalAAEnabled(false);
  renderFrames(3u);
  const float shadowed = sunlitPatch();
  ASSERT_GT(shadowed, 0.02f) << "the patch is lit with shadows drawn";

  // Switched off: the buffer it leaves reads lit.
  uint8_t* flags = System::findRenderPassFlags("Shadows", "Shadows");
  ASSERT_NE(flags, nullptr);
  *flags |= kRenderPassInactive;
  renderFrames(3u);
  EXPECT_NEAR(sunlitPatch(), shadowed, 0.1f * shadowed) << "Shadows switched off";
  expectVolumetricsRan("Shadows switched off");

  // Absent: the render steps without the Shadows pass and its particle shadows.
  std::string steps = readText(m_Directory.path() / "config" / "simple.render_steps.json");
  const size_t first = steps.find("{ \"type\": \"RenderPassShadows\"");
  const size_t gbuffer = steps.find("{ \"type\": \"RenderPassGenericMesh\", \"name\": \"GBuffer\"");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(gbuffer, std::string::npos);
  steps.erase(first, gbuffer - first);
  m_Directory.writeFile("config/simple.render_steps.json", steps);
  ASSERT_TRUE(System::loadRendererConfig("simple.renderer_config.json"));
  EXPECT_EQ(System::findRenderPassInstance("Shadows", "Shadows"), nullptr);
  renderFrames(3u);
  EXPECT_NEAR(sunlitPatch(), shadowed, 0.1f * shadowed) << "no Shadows pass";
  EXPECT_TRUE(Resources::Image::isAlive(RenderPasses::Unshadowed::defaultShadowImage()));
  expectVolumetricsRan("no Shadows pass");
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}
} // namespace
