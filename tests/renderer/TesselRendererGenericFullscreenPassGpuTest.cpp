// Generic fullscreen passes in the whole renderer on lavapipe with validation: a pattern pass and
// a copy pass produce the exact image, and a configuration reload and the shutdown give back every
// pass resource and GPU timing query. The system's start-up happens once per process; ctest runs
// each test on its own.

#include "TesselRendererFoundationName.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererScreenshotManager.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererTextureFile.h"
#include "support/TesselRendererGpuTimingEntries.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace Tessel::Renderer;
using Resources::Ref;

namespace
{
// Repeated as [64, 32] in the configuration text below; change both together. Both stay under 256,
// so x, y and x ^ y (at most 63) each fit a colour byte.
constexpr uint32_t kPatternWidth = 64u;
constexpr uint32_t kPatternHeight = 32u;
constexpr float kFrameTime = 1.0f / 60.0f;

// An unreadable file gives an empty string rather than an error; the caller notices because its
// search for the program list then fails.
std::string readWholeText(const std::filesystem::path& p_Path)
{
  std::ifstream file(p_Path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Builds a private data directory with an extra shader, its program entry and a two-pass
// configuration, then makes it the working directory. It does not start the renderer: each test
// calls System::init itself, after its log capture is in place.
class GenericFullscreenPassGpuTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Skipping here returns before the working directory is changed. TearDown still runs, which is
    // why it checks m_PreviousDirectory first.
    if (System::ms_Initialized)
      GTEST_SKIP() << "the renderer starts once per process; run this test on its own";
    // Comes first because it copies from the working directory, which moves to the copy at the end
    // of SetUp, and because the edits below need the copied files.
    ASSERT_TRUE(m_Directory.copyRendererDataOfWorkingDirectory()) << "run from the data directory";
    m_Directory.writeValidatedRendererSettings("copytest");
    // A pattern no texel shares with a neighbour: red = x, green = y, blue = x ^ y.
    m_Directory.writeFile("assets/shaders/fullscreen/test_pattern.frag.glsl", R"(#version 450
/* __PREPROCESSOR DEFINES__ */
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;
/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_FragCoord.xy);
  outColor = vec4(vec3(texel.x, texel.y, texel.x ^ texel.y) / 255.0, 1.0);
}
)");
    const std::filesystem::path programs = m_Directory.path() / "config" / "vulkan.gpu_program_config.json";
    std::string text = readWholeText(programs);
    const size_t list = text.find("\"gpuPrograms\": [");
    ASSERT_NE(list, std::string::npos);
    // The new entry goes in front of the existing ones, so its trailing comma is valid JSON as
    // long as the list is not empty.
    text.insert(list + strlen("\"gpuPrograms\": ["),
                R"({ "name": "test_pattern.frag", "fileName": "fullscreen/test_pattern.frag.glsl" },)");
    // The unnamed stream closes at the end of the statement, so the whole text is written out
    // before anything reads the file.
    std::ofstream(programs, std::ios::binary | std::ios::trunc) << text;
    // Pattern draws into PatternImage, the first barrier makes it readable, Copy samples it into
    // CopyTarget, and the last barrier returns it to ColorAttachment, the layout the next frame's
    // Pattern pass starts from. NearestClamp takes each texel unblended, which the exact
    // comparison relies on.
    m_Directory.writeFile("config/copytest.renderer_config.json", R"({
  "name": "CopyTest",
  "clearColor": [0.0, 0.0, 0.0, 1.0],
  "uniformBuffers": ["default"],
  "renderWindows": [{ "title": "Tessel", "swapchainName": "Main", "dimensions": [320, 180], "windowMode": "Windowed", "displayIndex": 0 }],
  "images": [
    { "name": "HiZPrevFrame", "renderSize": "Half", "imageFormat": "R32SFloat", "mipMapped": true, "initialLayout": "ShaderReadOnly" },
    { "name": "PatternImage", "dimensions": [64, 32], "imageFormat": "R8G8B8A8UNorm", "initialLayout": "ColorAttachment" },
    { "name": "CopyTarget", "dimensions": [64, 32], "imageFormat": "R8G8B8A8UNorm", "initialLayout": "ColorAttachment" }
  ],
  "renderSteps": [
    { "type": "SwitchCamera", "cameraName": "ActiveCamera" },
    { "type": "RenderPassGenericFullscreen", "name": "Pattern", "fragmentGpuProgram": "test_pattern.frag",
      "outputs": [["PatternImage", [0.0, 0.0, 0.0, 0.0]]] },
    { "type": "ImageMemoryBarrier", "imageResourceName": "PatternImage", "srcLayout": "ColorAttachment", "targetLayout": "ShaderReadOnly" },
    { "type": "RenderPassGenericFullscreen", "name": "Copy", "fragmentGpuProgram": "fullscreen_copy.frag",
      "outputs": [["CopyTarget"]],
      "inputs": [["Image", "PatternImage", "sourceImage", "Fragment", "NearestClamp"]] },
    { "type": "ImageMemoryBarrier", "imageResourceName": "PatternImage", "srcLayout": "ShaderReadOnly", "targetLayout": "ColorAttachment" }
  ]
})");
    m_PreviousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(m_Directory.path());
  }

  void TearDown() override
  {
    if (!m_PreviousDirectory.empty())
      std::filesystem::current_path(m_PreviousDirectory);
  }

  static void renderFrames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      System::renderFrame(kFrameTime, 1.0f);
  }

  Testing::TemporaryDirectory m_Directory{"tessel-generic-fullscreen"};
  std::filesystem::path m_PreviousDirectory;
};
} // namespace

// Starts the renderer, checks that both passes got shaders and pipelines, renders, and compares
// CopyTarget texel by texel. It then uses the counts taken after the first frames as a baseline: a
// reload must return to them, and an unload must change them by exactly what the two passes own.
TEST_F(GenericFullscreenPassGpuTest, CopiesThePatternExactlyAndGivesEverythingBackOnReloadAndShutdown)
{
  // Created before init, so that the zero counts at the end cover start-up as well as rendering
  // and shutdown.
  Testing::LogCapture log;
  System::init(false, 2u);
  ASSERT_TRUE(System::ms_Initialized);
  if (!SystemVulkan::isInitialized())
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_TRUE(System::initRenderProcess());
  ASSERT_EQ(System::ms_RenderPassEntries.size(), 2u);
  for (const RenderPassEntry& entry : System::ms_RenderPassEntries)
    EXPECT_NE(entry.renderFunction, nullptr) << Foundation::Name(entry.name).c_str();

  for (const char* program : {"fullscreen_triangle.vert", "fullscreen_copy.frag", "test_pattern.frag"})
  {
    const auto it = Resources::GpuProgram::ms_NameResourceMap.find(Foundation::Name(program).m_Hash);
    ASSERT_NE(it, Resources::GpuProgram::ms_NameResourceMap.end()) << program;
    EXPECT_NE(SOA_RES(Resources::GpuProgram, vkShaderModule, it->second), VkShaderModule(VK_NULL_HANDLE)) << program;
  }
  for (const char* pass : {"Pattern", "Copy"})
  {
    const auto it = Resources::Pipeline::ms_NameResourceMap.find(Foundation::Name(pass).m_Hash);
    ASSERT_NE(it, Resources::Pipeline::ms_NameResourceMap.end()) << pass;
    EXPECT_NE(SOA_RES(Resources::Pipeline, vkPipeline, it->second), VkPipeline(VK_NULL_HANDLE)) << pass;
  }

  renderFrames(3u);
  SystemVulkan::waitForAllFrames();
  for (const char* label : {"(Render Pass) GenericFullscreen: Pattern", "(Render Pass) GenericFullscreen: Copy"})
    EXPECT_EQ(Statistics::ms_CpuTimings.count(Foundation::Name(label).m_Hash), 1u) << label << " was not recorded";
  // Later users of the timing table (the frame's own entries) are in place after the first frames.
  const size_t freeQueries = Statistics::ms_VulkanAvailableTimestampQueryIndices.size();
  const uint32_t timingEntries = Testing::allocatedTimingEntries();
  const size_t renderPasses = Resources::RenderPass::ms_ActiveRefs.size();
  const size_t framebuffers = Resources::Framebuffer::ms_ActiveRefs.size();
  const size_t pipelines = Resources::Pipeline::ms_ActiveRefs.size();
  const size_t layouts = Resources::PipelineLayout::ms_ActiveRefs.size();
  const size_t drawCommands = Resources::DrawCommand::ms_ActiveRefs.size();
  EXPECT_GE(renderPasses, 2u);
  // Three framebuffers for each of the two passes; the teardown check below subtracts the same
  // six.
  EXPECT_GE(framebuffers, 6u);

  const Ref target = Resources::Image::findByName(Foundation::Name("CopyTarget"));
  ASSERT_TRUE(target.isValid());
  std::unique_ptr<Textures::Texture> texture(ScreenshotManager::readBackImage(target, false));
  ASSERT_NE(texture, nullptr);
  // 64 * 32 * 4 = 8192 bytes, checked first because the loop below indexes the data without bounds
  // checks.
  ASSERT_EQ(texture->size(), kPatternWidth * kPatternHeight * 4u);
  uint32_t wrong = 0u;
  for (uint32_t y = 0u; y < kPatternHeight; ++y)
    for (uint32_t x = 0u; x < kPatternWidth; ++x)
    {
      // Rows are packed without padding: texel (5, 3) starts at (3 * 64 + 5) * 4 = 788 and must
      // hold 5, 3, 6, 255, as 5 ^ 3 = 6.
      const uint8_t* texel = texture->data() + (y * kPatternWidth + x) * 4u;
      const uint8_t expected[4] = {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255u};
      bool same = true;
      for (uint32_t c = 0u; c < 4u; ++c)
        same = same && texel[c] == expected[c];
      // Counts instead of expecting per texel, so a broken image gives one failure and not up to
      // 2048.
      wrong += same ? 0u : 1u;
    }
  EXPECT_EQ(wrong, 0u) << "first texel " << int(texture->data()[0]) << " " << int(texture->data()[1]) << " "
                       << int(texture->data()[2]) << " " << int(texture->data()[3]);

  // A reload tears every pass down and sets it up anew: nothing more is held than before.
  ASSERT_TRUE(System::loadRendererConfig("copytest.renderer_config.json"));
  // Rendering again puts the new passes to use before their timing entries and queries are
  // compared with the baseline.
  renderFrames(2u);
  EXPECT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), freeQueries);
  EXPECT_EQ(Testing::allocatedTimingEntries(), timingEntries);
  EXPECT_EQ(Resources::RenderPass::ms_ActiveRefs.size(), renderPasses);
  EXPECT_EQ(Resources::Framebuffer::ms_ActiveRefs.size(), framebuffers);
  EXPECT_EQ(Resources::Pipeline::ms_ActiveRefs.size(), pipelines);
  EXPECT_EQ(Resources::PipelineLayout::ms_ActiveRefs.size(), layouts);
  EXPECT_EQ(Resources::DrawCommand::ms_ActiveRefs.size(), drawCommands);

  // The teardown alone gives back the passes' timing queries and resources.
  System::unloadRendererConfig();
  EXPECT_EQ(Testing::allocatedTimingEntries(), timingEntries - 2u);
  // Each pass held two timestamp queries, so the two passes return 2 * 2 = 4 indices to the free
  // list.
  EXPECT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), freeQueries + 4u);
  EXPECT_EQ(Resources::RenderPass::ms_ActiveRefs.size(), renderPasses - 2u);
  EXPECT_EQ(Resources::Framebuffer::ms_ActiveRefs.size(), framebuffers - 6u);
  EXPECT_EQ(Resources::DrawCommand::ms_ActiveRefs.size(), drawCommands - 2u);

  System::shutdown();
  Logging::init();
  EXPECT_EQ(std::string(Resources::ResourceManager::buildActiveResourcesText(16u).c_str()), "") << "live resources after shutdown";
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
}

// A pass drawing into the swap chain: the headless surface hands out four images where the frame
// has three slots, and the pass has a framebuffer for each image, so that no frame acquiring the
// fourth skips it.
TEST_F(GenericFullscreenPassGpuTest, RendererShippedASwapchainPassHasAFramebufferForEveryImage)
{
  // SetUp has already moved to the temporary directory and written settings for copytest; this
  // second configuration is added beside it and loaded by name later. Its output SwapchainMain is
  // the swap chain that the window entry calls Main.
  m_Directory.writeFile("config/swaptest.renderer_config.json", R"({
  "name": "SwapTest",
  "clearColor": [0.0, 0.0, 0.0, 1.0],
  "uniformBuffers": ["default"],
  "renderWindows": [{ "title": "Tessel", "swapchainName": "Main", "dimensions": [320, 180], "windowMode": "Windowed", "displayIndex": 0 }],
  "images": [{ "name": "HiZPrevFrame", "renderSize": "Half", "imageFormat": "R32SFloat", "mipMapped": true, "initialLayout": "ShaderReadOnly" }],
  "renderSteps": [
    { "type": "SwitchCamera", "cameraName": "ActiveCamera" },
    { "type": "RenderPassGenericFullscreen", "name": "PatternOnScreen", "fragmentGpuProgram": "test_pattern.frag",
      "outputs": [["SwapchainMain", [0.0, 0.0, 0.0, 1.0]]] }
  ]
})");
  Testing::LogCapture log;
  System::init(false, 2u);
  ASSERT_TRUE(System::ms_Initialized);
  if (!SystemVulkan::isInitialized())
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_TRUE(System::initRenderProcess());
  // Replaces the configuration that initRenderProcess set up, so the pass looked up below belongs
  // to swaptest.
  ASSERT_TRUE(System::loadRendererConfig("swaptest.renderer_config.json"));
  const SwapchainEntry* swapchain = SystemVulkan::findSwapchainEntry(Foundation::Name("Main").m_Hash);
  ASSERT_NE(swapchain, nullptr);
  const RenderPassEntry* pass = System::findRenderPassInstance("GenericFullscreen", "PatternOnScreen");
  ASSERT_NE(pass, nullptr);
  using Pool = RenderPasses::PassPool<RenderPasses::GenericFullscreenData>;
  // The handle's id indexes the pool's arrays directly below, so it must be known to be alive
  // first.
  ASSERT_TRUE(Pool::isAlive(pass->ref));
  // Only a lower bound, since the surface has a say in how many images there are; the equality on
  // the next line is what the test is about.
  EXPECT_GE(swapchain->imageRefs.size(), 3u);
  EXPECT_EQ(Pool::ms_Data.framebufferRefs[pass->ref.d.id].size(), swapchain->imageRefs.size());

  // Each frame acquires the next image: twice round all of them, the pass draws into each.
  renderFrames(2u * uint32_t(swapchain->imageRefs.size()));
  // Waits until the submitted frames are done, so that validation messages they cause are in the
  // log before it is counted.
  SystemVulkan::waitForAllFrames();
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}
