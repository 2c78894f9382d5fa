// A generic compute copy and a Custom pass in the whole renderer on lavapipe with validation: the
// copy program at "Half" and "Quarter" grids gives the exact point-sampled downsampling of a
// pattern, and a Custom pass draws what its callback returns, with its counters; an empty list
// still clears, and a pass that is off or has no callback records only its region and timings.
// The system starts once per process; ctest runs each test on its own.

#include "TesselRendererFoundationName.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVulkanState.h"
#include "renderpasses/TesselRendererRenderPassCustom.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemImageReadback.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Foundation::Name;
using Resources::Ref;

namespace
{
constexpr float kCustomTestFrameTime = 1.0f / 60.0f;
// The size has to agree with the render window in the configuration text below. The "Half" image
// is then 160 x 90 and the "Quarter" image 80 x 45.
constexpr uint32_t kCustomTestWidth = 320u;
constexpr uint32_t kCustomTestHeight = 180u;

// Four half floats per texel, as raw bits.
struct HalfImage
{
  uint32_t width = 0u;
  uint32_t height = 0u;
  std::vector<uint16_t> halves;

  // Rows follow each other without padding: texel (2, 1) of an image 320 wide starts at element
  // (320 + 2) * 4 = 1288. The coordinates are not checked, so they must lie inside the image.
  const uint16_t* texel(uint32_t p_X, uint32_t p_Y) const { return &halves[(size_t(p_Y) * width + p_X) * 4u]; }
};

// Read in the layout the frame leaves the image in: the copies' in shader-read, the render
// targets' in colour-attachment layout.
HalfImage readHalfImage(const char* p_Name, VkImageLayout p_Layout)
{
  const Ref image = Resources::Image::findByName(Name(p_Name));
  // The 8 is the size of a texel in bytes, four halves of two bytes, so only images of the
  // R16G16B16A16Float format can be read this way.
  const std::vector<uint8_t> bytes = Testing::readSystemImageLayer(image, VK_IMAGE_ASPECT_COLOR_BIT, 0u, p_Layout, 8u);
  HalfImage result;
  const glm::uvec3 size = SOA_RES(Resources::Image, descDimensions, image);
  result.width = size.x;
  result.height = size.y;
  // Two bytes make one half: 320 x 180 texels come as 460800 bytes and give 230400 halves. The
  // check below compares that with the size the image resource states.
  result.halves.resize(bytes.size() / 2u);
  memcpy(result.halves.data(), bytes.data(), bytes.size());
  EXPECT_EQ(result.halves.size(), size_t(size.x) * size.y * 4u) << p_Name;
  return result;
}

// Texels of p_Copy that differ from the p_Source texel under their centre.
uint32_t countWrongCopies(const HalfImage& p_Source, const HalfImage& p_Copy)
{
  uint32_t wrong = 0u;
  for (uint32_t y = 0u; y < p_Copy.height; ++y)
    for (uint32_t x = 0u; x < p_Copy.width; ++x)
    {
      // Integer form of (x + 0.5) * source / copy, which avoids float rounding. From 320 to 160
      // texels, x = 0 reads source texel 1 and x = 159 reads 319; from 320 to 80, x = 0 reads 320
      // / 160 = 2. The minimum keeps the index inside the source.
      const uint32_t sx = std::min((2u * x + 1u) * p_Source.width / (2u * p_Copy.width), p_Source.width - 1u);
      const uint32_t sy = std::min((2u * y + 1u) * p_Source.height / (2u * p_Copy.height), p_Source.height - 1u);
      // All 8 bytes have to match. Comparing bits is right here because a point-sampled copy
      // neither blends nor rounds.
      wrong += memcmp(p_Copy.texel(x, y), p_Source.texel(sx, sy), 8u) == 0 ? 0u : 1u;
    }
  return wrong;
}

// The callback's draw command: the pattern pass's triangle, whose render pass matches the
// Custom pass's (one colour output of the same format).
Ref g_CustomTestDrawCommand;
uint32_t g_CustomTestCalls = 0u;
// The last arguments the callback received, kept so that the test can compare them after the
// frames.
uint32_t g_CustomTestPassName = 0u;
void* g_CustomTestUserData = nullptr;

void drawPatternTriangle(Foundation::Vector<Ref>& p_DrawCommands, const uint32_t& p_PassName, uint8_t /*p_ViewIndex*/,
                         void* p_UserData)
{
  // The count is shared by all passes that have this callback, so a call from a pass that should
  // be off would raise it too.
  ++g_CustomTestCalls;
  g_CustomTestPassName = p_PassName;
  g_CustomTestUserData = p_UserData;
  p_DrawCommands.push_back(g_CustomTestDrawCommand);
}

// Counts the calls although nothing is drawn, which tells an empty list from a callback that never
// ran.
uint32_t g_CustomTestEmptyCalls = 0u;
void drawNothing(Foundation::Vector<Ref>& /*p_DrawCommands*/, const uint32_t& /*p_PassName*/, uint8_t /*p_ViewIndex*/,
                 void* /*p_UserData*/)
{
  ++g_CustomTestEmptyCalls;
}

// The debug regions the frame opens, by name, and the regions it closes: lavapipe has no marker
// extension, so the region calls are caught at the device's entry points.
std::mutex g_RegionMutex;
// A name seen for the first time starts at 0, because operator[] creates the entry. The spies and
// the test's reads all take g_RegionMutex, so regions may be recorded from several threads.
std::map<std::string, uint32_t> g_RegionsBegun;
uint32_t g_RegionsEnded = 0u;
void VKAPI_CALL beginRegionSpy(VkCommandBuffer, const VkDebugMarkerMarkerInfoEXT* p_Info)
{
  const std::lock_guard<std::mutex> lock(g_RegionMutex);
  ++g_RegionsBegun[p_Info->pMarkerName];
}
// Closing a region carries no name, so the closes can only be counted in total and held against
// the sum of the opens.
void VKAPI_CALL endRegionSpy(VkCommandBuffer)
{
  const std::lock_guard<std::mutex> lock(g_RegionMutex);
  ++g_RegionsEnded;
}

class ComputeCustomPassGpuTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The skip happens before anything is written or the working directory changes, and TearDown
    // still runs after it.
    if (System::ms_Initialized)
      GTEST_SKIP() << "the renderer starts once per process; run this test on its own";
    ASSERT_TRUE(m_Directory.copyRendererDataOfWorkingDirectory()) << "run from the data directory";
    // The pattern's red and green are the texel's own x and y, so a copy shifted by one texel is
    // noticed. Half floats hold whole numbers up to 2048 exactly, and the largest values here stay
    // below 512.
    m_Directory.writeValidatedRendererSettings("computetest");
    // A pattern no texel shares with a neighbour, exact in half floats.
    m_Directory.writeFile("assets/shaders/fullscreen/test_pattern.frag.glsl", R"(#version 450
/* __PREPROCESSOR DEFINES__ */
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;
/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_FragCoord.xy);
  outColor = vec4(texel.x, texel.y, texel.x ^ texel.y, 1.0);
}
)");
    const std::filesystem::path programs = m_Directory.path() / "config" / "vulkan.gpu_program_config.json";
    std::ifstream in(programs, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    const size_t list = content.find("\"gpuPrograms\": [");
    // Without this check, a missing list would make the insert position below meaningless.
    ASSERT_NE(list, std::string::npos);
    // The new entry goes directly behind the opening bracket, and its trailing comma keeps the
    // entries after it valid JSON.
    content.insert(list + strlen("\"gpuPrograms\": ["),
                   R"({ "name": "test_pattern.frag", "fileName": "fullscreen/test_pattern.frag.glsl" },)");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(programs, std::ios::binary | std::ios::trunc) << content;
    // The steps run in the order listed. The pattern is drawn, then moved to a layout that can be
    // sampled; each copy goes to General for the storage writes and back to shader-read
    // afterwards. PatternImage returns to the colour-attachment layout, which is where the
    // readback expects it. The four Custom passes have their own targets, and the last three clear
    // to values the test can recognise: 0.25 for the empty list, 0.5 for the two that must not
    // clear at all.
    m_Directory.writeFile("config/computetest.renderer_config.json", R"({
  "name": "ComputeTest",
  "clearColor": [0.0, 0.0, 0.0, 1.0],
  "uniformBuffers": ["default"],
  "renderWindows": [{ "title": "Tessel", "swapchainName": "Main", "dimensions": [320, 180], "windowMode": "Windowed", "displayIndex": 0 }],
  "images": [
    { "name": "HiZPrevFrame", "renderSize": "Half", "imageFormat": "R32SFloat", "mipMapped": true, "initialLayout": "ShaderReadOnly" },
    { "name": "PatternImage", "renderSize": "Full", "imageFormat": "R16G16B16A16Float", "initialLayout": "ColorAttachment" },
    { "name": "CopyHalf", "renderSize": "Half", "imageFormat": "R16G16B16A16Float", "storage": true, "initialLayout": "ShaderReadOnly" },
    { "name": "CopyQuarter", "renderSize": "Quarter", "imageFormat": "R16G16B16A16Float", "storage": true, "initialLayout": "ShaderReadOnly" },
    { "name": "CustomTarget", "renderSize": "Full", "imageFormat": "R16G16B16A16Float", "initialLayout": "ColorAttachment" },
    { "name": "EmptyTarget", "renderSize": "Full", "imageFormat": "R16G16B16A16Float", "initialLayout": "ColorAttachment" },
    { "name": "SkippedTarget", "renderSize": "Full", "imageFormat": "R16G16B16A16Float", "initialLayout": "ColorAttachment" },
    { "name": "OffTarget", "renderSize": "Full", "imageFormat": "R16G16B16A16Float", "initialLayout": "ColorAttachment" }
  ],
  "renderSteps": [
    { "type": "SwitchCamera", "cameraName": "ActiveCamera" },
    { "type": "RenderPassGenericFullscreen", "name": "Pattern", "fragmentGpuProgram": "test_pattern.frag",
      "outputs": [["PatternImage", [0.0, 0.0, 0.0, 0.0]]] },
    { "type": "ImageMemoryBarrier", "imageResourceName": "PatternImage", "srcLayout": "ColorAttachment", "targetLayout": "ShaderReadOnly" },
    { "type": "ImageMemoryBarrier", "imageResourceName": "CopyHalf", "srcLayout": "ShaderReadOnly", "targetLayout": "General" },
    { "type": "RenderPassGenericFullscreenCompute", "name": "CopyHalf", "computeGpuProgram": "generic_copy.comp",
      "renderSize": "Half", "uniformDataPerInstance": "PerRenderPass",
      "inputs": [["Image", "PatternImage", "inputSampler", "Compute", "NearestClamp"], ["Image", "CopyHalf", "outputTex", "Compute", "NoSampler"]] },
    { "type": "ImageMemoryBarrier", "imageResourceName": "CopyHalf", "srcLayout": "General", "targetLayout": "ShaderReadOnly" },
    { "type": "ImageMemoryBarrier", "imageResourceName": "CopyQuarter", "srcLayout": "ShaderReadOnly", "targetLayout": "General" },
    { "type": "RenderPassGenericFullscreenCompute", "name": "CopyQuarter", "computeGpuProgram": "generic_copy.comp",
      "renderSize": "Quarter", "uniformDataPerInstance": "PerRenderPass",
      "inputs": [["Image", "PatternImage", "inputSampler", "Compute", "NearestClamp"], ["Image", "CopyQuarter", "outputTex", "Compute", "NoSampler"]] },
    { "type": "ImageMemoryBarrier", "imageResourceName": "CopyQuarter", "srcLayout": "General", "targetLayout": "ShaderReadOnly" },
    { "type": "ImageMemoryBarrier", "imageResourceName": "PatternImage", "srcLayout": "ShaderReadOnly", "targetLayout": "ColorAttachment" },
    { "type": "RenderPassCustom", "name": "CustomDraw", "outputs": [["CustomTarget", [0.0, 0.0, 0.0, 0.0]]] },
    { "type": "RenderPassCustom", "name": "CustomEmpty", "outputs": [["EmptyTarget", [0.25, 0.25, 0.25, 0.25]]] },
    { "type": "RenderPassCustom", "name": "CustomSkipped", "outputs": [["SkippedTarget", [0.5, 0.5, 0.5, 0.5]]] },
    { "type": "RenderPassCustom", "name": "CustomOff", "active": false, "outputs": [["OffTarget", [0.5, 0.5, 0.5, 0.5]]] }
  ]
})");
    // Relative paths resolve in the temporary directory from here on. The member stays empty when
    // SetUp leaves earlier, and TearDown takes that as nothing to restore.
    m_PreviousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(m_Directory.path());
  }

  // GoogleTest runs this after a skip or a failed assertion as well, so it must not rely on SetUp
  // having finished. The callbacks are cleared because one of them may hold the address of a local
  // variable of the test body.
  void TearDown() override
  {
    RenderPasses::Custom::setRenderCallback("CustomDraw", nullptr, nullptr);
    RenderPasses::Custom::setRenderCallback("CustomEmpty", nullptr, nullptr);
    RenderPasses::Custom::setRenderCallback("CustomOff", nullptr, nullptr);
    // These pointers are shared by the whole process, so the spies must not stay installed.
    Vulkan::vkCmdDebugMarkerBeginEXT = nullptr;
    Vulkan::vkCmdDebugMarkerEndEXT = nullptr;
    if (!m_PreviousDirectory.empty())
      std::filesystem::current_path(m_PreviousDirectory);
  }

  static void renderFrames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      System::renderFrame(kCustomTestFrameTime, 1.0f);
  }

  static uint32_t counter(const char* p_Name)
  {
    const auto it = Statistics::ms_CustomCounters.find(Name(p_Name).m_Hash);
    // The largest 32-bit value stands for a counter that was never set, which keeps it apart from
    // one that was set to 0.
    return it != Statistics::ms_CustomCounters.end() ? uint32_t(it->second.current) : 0xFFFFFFFFu;
  }

  Testing::TemporaryDirectory m_Directory{"tessel-compute-custom"};
  // Restored in TearDown, before m_Directory is destroyed, so the process is no longer inside the
  // temporary directory by then.
  std::filesystem::path m_PreviousDirectory;
};
} // namespace

TEST_F(ComputeCustomPassGpuTest, GenericFullscreenComputeCopyAtHalfAndQuarterAndCustomPassDrawsItsCallbacksCommands)
{
  // Created before the system starts, so messages from start-up are captured and count in the
  // checks at the end.
  Testing::LogCapture log;
  System::init(false, 2u);
  ASSERT_TRUE(System::ms_Initialized);
  if (!SystemVulkan::isInitialized())
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_TRUE(System::initRenderProcess());
  // A step whose type found no function to render it would show here by name, and not later as an
  // empty image.
  for (const RenderPassEntry& entry : System::ms_RenderPassEntries)
    EXPECT_NE(entry.renderFunction, nullptr) << Foundation::NameTable::copyString(entry.name).c_str();

  using FullscreenPool = RenderPasses::PassPool<RenderPasses::GenericFullscreenData>;
  // Only the "Pattern" step is of this type, so entry 0 is certain to be the pass whose triangle
  // is borrowed.
  ASSERT_EQ(FullscreenPool::ms_ActiveRefs.size(), 1u);
  g_CustomTestDrawCommand = SOA_RES(FullscreenPool, resourceRefs, FullscreenPool::ms_ActiveRefs[0]).drawCommandRef;
  ASSERT_TRUE(Resources::DrawCommand::isAlive(g_CustomTestDrawCommand));
  // Only the address matters: the callback has to receive this very pointer.
  int userData = 0;
  RenderPasses::Custom::setRenderCallback("CustomDraw", &drawPatternTriangle, &userData);
  RenderPasses::Custom::setRenderCallback("CustomEmpty", &drawNothing, nullptr);
  // This pass is inactive in the configuration. It gets the counting callback so that a call from
  // it would break the expected count of 3.
  RenderPasses::Custom::setRenderCallback("CustomOff", &drawPatternTriangle, &userData);
  ASSERT_TRUE(System::ms_ProfilingEnabled);
  // The spies go in only where no real entry points exist; otherwise they would replace them.
  ASSERT_EQ(Vulkan::vkCmdDebugMarkerBeginEXT, nullptr) << "the device has the marker extension: the spies would hide it";
  // Installed after start-up and before the first frame, so the opens and closes of all three
  // frames are counted.
  Vulkan::vkCmdDebugMarkerBeginEXT = &beginRegionSpy;
  Vulkan::vkCmdDebugMarkerEndEXT = &endRegionSpy;
  renderFrames(3u);
  // The images are read back below, so the GPU has to be done with the frames first.
  SystemVulkan::waitForAllFrames();

  const HalfImage pattern = readHalfImage("PatternImage", VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
  const HalfImage half = readHalfImage("CopyHalf", VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
  const HalfImage quarter = readHalfImage("CopyQuarter", VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
  // 320 / 2 = 160 for the width here, and 180 / 4 = 45 for the height below.
  EXPECT_EQ(half.width, kCustomTestWidth / 2u);
  EXPECT_EQ(quarter.height, kCustomTestHeight / 4u);
  EXPECT_EQ(countWrongCopies(pattern, half), 0u);
  EXPECT_EQ(countWrongCopies(pattern, quarter), 0u);

  // The Custom pass drew the triangle exactly as the pattern pass did.
  EXPECT_EQ(g_CustomTestCalls, 3u);
  // One call per frame makes 3. The callback is given the hash of the pass's name, not the text.
  EXPECT_EQ(g_CustomTestPassName, Name("CustomDraw").m_Hash);
  EXPECT_EQ(g_CustomTestUserData, &userData);
  const HalfImage custom = readHalfImage("CustomTarget", VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
  // Equal bit for bit, since the same draw command runs at the same size into the same format.
  EXPECT_EQ(custom.halves, pattern.halves);
  // One draw command with a single triangle that covers the screen.
  EXPECT_EQ(counter("Render Pass 'CustomDraw': Visible Draw Commands"), 1u);
  EXPECT_EQ(counter("Render Pass 'CustomDraw': Dispatched Triangle Count"), 1u);
  // An empty list from the callback: the clear alone, both counters 0.
  EXPECT_EQ(g_CustomTestEmptyCalls, 3u);
  const HalfImage empty = readHalfImage("EmptyTarget", VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
  // 0x3400 is 0.25 as a half float, the clear colour of this target in all four channels.
  EXPECT_TRUE(std::all_of(empty.halves.begin(), empty.halves.end(), [](uint16_t p_Half) { return p_Half == 0x3400u; }));
  // The counters must exist with the value 0; a missing one would come back as 0xFFFFFFFF and
  // fail.
  EXPECT_EQ(counter("Render Pass 'CustomEmpty': Visible Draw Commands"), 0u);
  EXPECT_EQ(counter("Render Pass 'CustomEmpty': Dispatched Triangle Count"), 0u);

  // Without a callback, and switched off with one: each frame the pass's region, both GPU
  // timestamps (read back as a GPU timing of its key) and its CPU timing, and nothing else: no
  // clear, no counters, no call.
  struct SkippedCase
  {
    const char* pass;
    const char* target;
  };
  // The two cases differ in their reason, no callback against an inactive pass with one, but have
  // to leave the same traces.
  for (const SkippedCase& skipped : {SkippedCase{"CustomSkipped", "SkippedTarget"}, SkippedCase{"CustomOff", "OffTarget"}})
  {
    SCOPED_TRACE(skipped.pass);
    const std::string name(skipped.pass);
    {
      const std::lock_guard<std::mutex> lock(g_RegionMutex);
      // A region that was never opened reads as 0 here. The entry this adds to the map does not
      // change the sum taken below.
      EXPECT_EQ(g_RegionsBegun["Render Pass Custom: " + name], 3u);
    }
    // CPU and GPU timings are stored under the same key, the hash of this text.
    const uint32_t timingKey = Name(("(Render Pass) Custom: " + name).c_str()).m_Hash;
    const auto cpu = Statistics::ms_CpuTimings.find(timingKey);
    ASSERT_NE(cpu, Statistics::ms_CpuTimings.end());
    // The timing must come from the last three frames. Adding on the left avoids an unsigned
    // subtraction that could wrap below zero.
    EXPECT_GE(cpu->second.lastUpdateFrame + 3u, Statistics::ms_FrameCounter);
    EXPECT_NE(Statistics::ms_GpuTimings.find(timingKey), Statistics::ms_GpuTimings.end());
    const HalfImage target = readHalfImage(skipped.target, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    // 0x3800 is 0.5 as a half float. Not one element may hold the pass's clear colour, which shows
    // that the clear did not run.
    EXPECT_EQ(std::count(target.halves.begin(), target.halves.end(), uint16_t(0x3800u)), 0);
    // The counter must not exist at all, in contrast to the pass with the empty list, where it is
    // 0.
    EXPECT_EQ(counter(("Render Pass '" + name + "': Visible Draw Commands").c_str()), 0xFFFFFFFFu);
  }
  {
    const std::lock_guard<std::mutex> lock(g_RegionMutex);
    EXPECT_EQ(g_RegionsBegun["Render Pass Custom: CustomDraw"], 3u);
    EXPECT_EQ(g_RegionsBegun["Render Pass Custom: CustomEmpty"], 3u);
    // Opens and closes have to balance over all passes, including the renderer's own regions that
    // are not named here.
    uint32_t begun = 0u;
    for (const auto& region : g_RegionsBegun)
      begun += region.second;
    EXPECT_EQ(g_RegionsEnded, begun);
  }

  // The callback is kept by name through a reload; clearing it stops the calls.
  ASSERT_TRUE(System::loadRendererConfig("computetest.renderer_config.json"));
  // The draw command belongs to a pass, and the reload sets the passes up anew, so the ref is
  // fetched again before the callback hands it out.
  g_CustomTestDrawCommand = SOA_RES(FullscreenPool, resourceRefs, FullscreenPool::ms_ActiveRefs[0]).drawCommandRef;
  renderFrames(1u);
  // The callback was not set again after the reload, so the fourth call shows that the
  // registration survived it.
  EXPECT_EQ(g_CustomTestCalls, 4u);
  RenderPasses::Custom::setRenderCallback("CustomDraw", nullptr, nullptr);
  renderFrames(1u);
  EXPECT_EQ(g_CustomTestCalls, 4u);

  // Shut down before the log is checked, so that validation messages from the teardown of the
  // renderer count as well.
  System::shutdown();
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
}

namespace
{
// The shipped compute passes read no swapchain; one of them names its output's program type in
// the wrong case, which each of the two command variants reports on its own.
class PartLetterComputeVariants : public ComputeCustomPassGpuTest
{
protected:
  void SetUp() override
  {
    ComputeCustomPassGpuTest::SetUp();
    // An assertion that fails in the base's SetUp returns only from there, so both outcomes are
    // checked before the configuration is edited.
    if (IsSkipped() || HasFatalFailure())
      return;
    const std::filesystem::path config = m_Directory.path() / "config" / "computetest.renderer_config.json";
    std::ifstream in(config, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string content = text.str();
    const std::string output = R"(["Image", "CopyQuarter", "outputTex", "Compute", "NoSampler"])";
    // The search text includes the image name, so only the output of the quarter copy is changed;
    // the half copy keeps the right spelling.
    const size_t at = content.find(output);
    ASSERT_NE(at, std::string::npos);
    content.replace(at, output.size(), R"(["Image", "CopyQuarter", "outputTex", "compute", "NoSampler"])");
    std::ofstream(config, std::ios::binary | std::ios::trunc) << content;
  }
};
} // namespace

TEST_F(PartLetterComputeVariants, APassWithoutSwapchainInputsBuildsTwoCommandsAndEachReportsItsLookUps)
{
  Testing::LogCapture log;
  System::init(false, 2u);
  ASSERT_TRUE(System::ms_Initialized);
  if (!SystemVulkan::isInitialized())
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_TRUE(System::initRenderProcess());
  using ComputePool = RenderPasses::PassPool<RenderPasses::GenericFullscreenComputeData>;
  ASSERT_EQ(ComputePool::ms_ActiveRefs.size(), 2u);
  for (const Ref pass : ComputePool::ms_ActiveRefs)
  {
    // Two commands per pass, and the name 0 below means that no swapchain is attached to it.
    EXPECT_EQ(SOA_RES(ComputePool, computeCommandRefs, pass).size(), 2u);
    EXPECT_EQ(SOA_RES(ComputePool, swapchainName, pass), 0u);
  }
  // One pass has the wrong spelling and builds two commands, which makes 2 warnings. The half copy
  // adds none.
  EXPECT_EQ(log.count("Gpu program type 'compute' not mapped / unknown, falling back to default...", Logging::kWarning), 2u);

  // Variant 0 is the one drawn; the second changes nothing of the copy.
  renderFrames(2u);
  SystemVulkan::waitForAllFrames();
  const HalfImage pattern = readHalfImage("PatternImage", VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
  // The copy still has to be exact, so the default that the lookup falls back to must work for
  // this binding.
  EXPECT_EQ(countWrongCopies(pattern, readHalfImage("CopyQuarter", VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL)), 0u);
  System::shutdown();
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
}

namespace
{
// The quarter-size copy runs a program that prints: a counter line from every texel of the first
// row, which gives the dashboard the copy's width, and a log line from the first texel. At
// 160 x 90 the quarter copy is 40 texels wide.
class RendererBaseLetterShaderPrints : public ComputeCustomPassGpuTest
{
protected:
  void SetUp() override
  {
    ComputeCustomPassGpuTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // Groups are 8 x 8, so a copy of 40 x 22 texels needs 5 x 3 groups and the last two rows lie
    // outside it; the early return drops them before they print or write. The source texel follows
    // the same integer formula as countWrongCopies, so the same check applies to this program.
    m_Directory.writeFile("assets/shaders/fullscreen/printing_copy.comp.glsl", R"(#version 450
/* __PREPROCESSOR DEFINES__ */
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(binding = 0) uniform sampler2D inputSampler;
layout(binding = 1, rgba16f) uniform writeonly image2D outputTex;
/* __DEBUG__ */
void main()
{
  const uvec2 texel = gl_GlobalInvocationID.xy;
  const uvec2 target = uvec2(imageSize(outputTex));
  if (any(greaterThanEqual(texel, target)))
    return;
  if (texel.y == 0u)
    printf("CounterSet,Quarter Copy Width,%u", target.x);
  if (texel == uvec2(0u))
    printf("quarter copy of %u2 texels", target);
  const uvec2 inputSize = uvec2(textureSize(inputSampler, 0));
  const uvec2 source = min(((2u * texel + 1u) * inputSize) / (2u * target), inputSize - 1u);
  imageStore(outputTex, ivec2(texel), texelFetch(inputSampler, ivec2(source), 0));
}
)");
    // The search text is put back as part of the replacement, so the existing entries stay and the
    // new one comes first.
    replaceIn("config/vulkan.gpu_program_config.json", "\"gpuPrograms\": [",
              R"("gpuPrograms": [{ "name": "printing_copy.comp", "fileName": "fullscreen/printing_copy.comp.glsl" },)");
    // Must follow the base's SetUp, which writes these settings without a size. The window in the
    // configuration is changed to the same 160 x 90 below.
    m_Directory.writeValidatedRendererSettings("computetest", "high", 160u, 90u);
    replaceIn("config/computetest.renderer_config.json", "\"dimensions\": [320, 180]", "\"dimensions\": [160, 90]");
    // The pass name is part of the search text, so the half copy keeps the generic program.
    replaceIn("config/computetest.renderer_config.json",
              R"("name": "CopyQuarter", "computeGpuProgram": "generic_copy.comp")",
              R"("name": "CopyQuarter", "computeGpuProgram": "printing_copy.comp")");
  }

  // Replaces the first occurrence only, and the text must be present. A failed assertion leaves
  // this function alone, so the caller goes on with its next replacement.
  void replaceIn(const char* p_File, const std::string& p_Text, const std::string& p_Replacement)
  {
    const std::filesystem::path path = m_Directory.path() / p_File;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Closed before the same file is opened again for writing.
    in.close();
    std::string content = text.str();
    const size_t at = content.find(p_Text);
    ASSERT_NE(at, std::string::npos) << p_Text;
    content.replace(at, p_Text.size(), p_Replacement);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  }
};
} // namespace

TEST_F(RendererBaseLetterShaderPrints, AComputePassesPrintsReachTheDashboardsCountersAndTheLog)
{
  Testing::LogCapture log;
  System::init(false, 2u);
  ASSERT_TRUE(System::ms_Initialized);
  if (!SystemVulkan::isInitialized())
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_TRUE(System::initRenderProcess());
  // Several frames are rendered because the prints are looked for without waiting for the GPU
  // first.
  renderFrames(3u);

  // 160 / 4 = 40. Each texel of the first row sends the same number, so it does not matter which
  // line is read last.
  EXPECT_EQ(counter("Quarter Copy Width"), 40u);
  // 90 / 4 is cut to 22. More than one frame may have printed by now, so at least one line is
  // asked for, not an exact count.
  EXPECT_GE(log.count("quarter copy of (40,22) texels", Logging::kInfo), 1u);
  // Lines that set a counter are taken out of the log's text.
  EXPECT_EQ(log.count("CounterSet,"), 0u);
  SystemVulkan::waitForAllFrames();
  // The copy itself is the program's as before.
  const HalfImage pattern = readHalfImage("PatternImage", VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
  // Printing must not disturb the result: the copy is still compared bit for bit with the pattern.
  EXPECT_EQ(countWrongCopies(pattern, readHalfImage("CopyQuarter", VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL)), 0u);
  System::shutdown();
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
}
