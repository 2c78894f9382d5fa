// The temporal anti-aliasing pass in the whole renderer on lavapipe with validation: the history
// parity alternates (resolve p writes history image p and reads 1 - p), only the resolve and one
// sharpening (compute with contrast-adaptive sharpening on, the fullscreen draw otherwise) are
// recorded, the camera and the per-frame uniform data follow the eight Halton offsets, a static
// high-contrast edge converges and gains intermediate values, a texel's history is clamped into
// its own 3 x 3 neighbourhood wherever it lies in a block or at a border, the sharpening of a
// discarded history matches its reference on every texel, a switched-off pass (and either
// sharpening on a flat image, under synchronisation validation) hands "SceneHDR" on unchanged, and
// a reload gives back every resource, pipeline and timestamp query. The renderer works in a
// temporary copy of the data; it starts once per process, and ctest runs each test on its own.

#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderPassTemporalAA.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesPipelineVulkan.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererUniformManager.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "support/TesselRendererDebugPassSceneTest.h"
#include "support/TesselRendererGpuTimingEntries.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Ref;
using Resources::RefPair;

namespace
{
using Pool = RenderPasses::TemporalAA;

// The render steps of a frame of only this pass, over the scene and motion images the test fills.
constexpr const char* kTemporalAAOnlySteps = R"([
  { "type": "ImageMemoryBarrier", "imageResourceName": "SceneHDR", "srcLayout": "ColorAttachment", "targetLayout": "ShaderReadOnly" },
  { "type": "ImageMemoryBarrier", "imageResourceName": "GBufferMotionVectors", "srcLayout": "ColorAttachment", "targetLayout": "ShaderReadOnly" },
  { "type": "RenderPassTemporalAA", "name": "TemporalAA", "outputs": [["SceneHDR"]] },
  { "type": "ImageMemoryBarrier", "imageResourceName": "GBufferMotionVectors", "srcLayout": "ShaderReadOnly", "targetLayout": "ColorAttachment" }
])";

class TemporalAAPassGpuTest : public Testing::DebugPassSceneTest
{
protected:
  TemporalAAPassGpuTest() : DebugPassSceneTest("tessel-temporal-aa-pass") {}

  void TearDown() override
  {
    unsetenv("VK_LAYER_ENABLES");
    unsetenv("VK_KHRONOS_VALIDATION_VALIDATE_SYNC");
    DebugPassSceneTest::TearDown();
  }

  // The shipped frame with the scene and temporal anti-aliasing on, with CAS as given.
  static bool startScene(bool p_Cas)
  {
    if (!start())
      return false;
    // Tests that rewrite the configuration reload on their own, never through the watcher.
    Foundation::DirectoryWatcher::unwatchDirectory(Foundation::Name("ConfigFiles"));
    buildScene();
    Settings::setTemporalAAEnabled(true);
    Settings::setCasEnabled(p_Cas);
    return true;
  }

  static Ref pass()
  {
    const RenderPassEntry* entry = System::findRenderPassInstance("TemporalAA", "TemporalAA");
    return entry != nullptr ? entry->ref : Ref();
  }
  // A frame of only this pass, started with its first frame rendered (which moves the images into
  // the layouts they rest in between frames), and the images it reads and writes; false without
  // a Vulkan device.
  bool startPassAlone()
  {
    m_Directory.writeFile("config/simple.render_steps.json", kTemporalAAOnlySteps);
    if (!startScene(false))
      return false;
    renderFrames(1u);
    m_Scene = Resources::Image::findByName(Foundation::Name("SceneHDR"));
    m_Motion = Resources::Image::findByName(Foundation::Name("GBufferMotionVectors"));
    m_Rejection = Resources::Image::findByName(Foundation::Name("TemporalHistoryData"));
    m_Pass = pass();
    if (Pool::checkRef(m_Pass))
      m_History = historyOf(m_Pass);
    return true;
  }
  // The pass's two history images.
  static RefPair historyOf(Ref p_Pass) { return Pool::lookup(Pool::ms_Data.historyImageRefs, p_Pass); }

  // The resource bound at p_Binding of a bound-resource list; invalid when none.
  static Ref boundAt(const Resources::ResourceBindings& p_Bindings, uint8_t p_Binding)
  {
    for (const Resources::BoundResource& bound : p_Bindings)
      if (bound.binding == p_Binding)
        return bound.resourceRef;
    return Ref();
  }

  // The per-instance offset of a command is written each time it is recorded: a sentinel put
  // there before a frame tells whether the frame recorded it.
  static constexpr uint32_t kSentinel = 0xFFFFFF00u;
  static uint32_t* computeBlockOffset(Ref p_Command)
  {
    const auto& slots = SOA_RES(Resources::ComputeCommand, dynamicOffsetIndices, p_Command);
    auto& offsets = SOA_RES(Resources::ComputeCommand, dynamicOffsets, p_Command);
    return !slots.empty() && slots[0] < offsets.size() ? &offsets[slots[0]] : nullptr;
  }
  static uint32_t* drawBlockOffset(Ref p_Command)
  {
    const auto& slots = SOA_RES(Resources::DrawCommand, dynamicOffsetIndices, p_Command);
    auto& offsets = SOA_RES(Resources::DrawCommand, dynamicOffsets, p_Command);
    const uint8_t slot = Resources::DrawUniformSlot::kPerInstanceFragment;
    return slot < slots.size() && slots[slot] < offsets.size() ? &offsets[slots[slot]] : nullptr;
  }
  static bool recorded(uint32_t* p_Offset) { return p_Offset != nullptr && *p_Offset != kSentinel; }

  static float luminance(const glm::vec3& p_Colour) { return glm::dot(p_Colour, glm::vec3(0.2126f, 0.7152f, 0.0722f)); }

  static float meanDifference(const SceneImage& p_A, const SceneImage& p_B)
  {
    double sum = 0.0;
    for (size_t i = 0u; i < p_A.size(); ++i)
      sum += std::fabs(luminance(p_A[i]) - luminance(p_B[i]));
    return float(sum / double(p_A.size()));
  }

  // Texels on an edge (their 3 x 3 neighbourhood spans a clear contrast) whose luminance lies
  // well inside that span rather than at one of its ends.
  static size_t intermediateEdgeTexels(const SceneImage& p_Image)
  {
    size_t count = 0u;
    for (int32_t y = 1; y + 1 < int32_t(kSceneHeight); ++y)
      for (int32_t x = 1; x + 1 < int32_t(kSceneWidth); ++x)
      {
        float lowest = 1e30f;
        float highest = -1e30f;
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx)
          {
            const float l = luminance(at(p_Image, {x + dx, y + dy}));
            lowest = std::min(lowest, l);
            highest = std::max(highest, l);
          }
        const float span = highest - lowest;
        const float l = luminance(at(p_Image, {x, y}));
        if (span > 0.1f && l > lowest + 0.2f * span && l < highest - 0.2f * span)
          ++count;
      }
    return count;
  }

  Ref m_Scene;
  Ref m_Motion;
  Ref m_Rejection;
  Ref m_Pass;
  RefPair m_History;
};

TEST_F(TemporalAAPassGpuTest, ParityAlternatesAndOnlyTheResolveAndOneSharpeningAreRecorded)
{
  Testing::LogCapture log;
  if (!startScene(false))
    GTEST_SKIP() << "no Vulkan device";
  const Ref taa = pass();
  ASSERT_TRUE(Pool::checkRef(taa));
  const RefPair history = historyOf(taa);
  const RefPair resolve = Pool::lookup(Pool::ms_Data.resolveComputeCommandRefs, taa);
  const RefPair cas = Pool::lookup(Pool::ms_Data.sharpenComputeCommandRefs, taa);
  const RefPair reset = Pool::lookup(Pool::ms_Data.resetComputeCommandRefs, taa);
  const RenderPasses::TemporalAADrawCommands resolveDraws = Pool::lookup(Pool::ms_Data.resolveDrawCommands, taa);
  const RenderPasses::TemporalAADrawCommands sharpenDraws = Pool::lookup(Pool::ms_Data.sharpenDrawCommands, taa);
  EXPECT_EQ(Pool::lookup(Pool::ms_Data.frameIndex, taa), 0u);
  for (uint32_t p = 0u; p < 2u; ++p)
  {
    // Resolve p: "historySampler" (1) reads 1 - p, "outputTex" (5) writes p; the sharpenings read p.
    EXPECT_EQ(boundAt(SOA_RES(Resources::ComputeCommand, descBoundResources, resolve.refs[p]), 1u), history.refs[1u - p]);
    EXPECT_EQ(boundAt(SOA_RES(Resources::ComputeCommand, descBoundResources, resolve.refs[p]), 5u), history.refs[p]);
    EXPECT_EQ(boundAt(SOA_RES(Resources::ComputeCommand, descBoundResources, cas.refs[p]), 0u), history.refs[p]);
    EXPECT_EQ(boundAt(SOA_RES(Resources::DrawCommand, descBoundResources, sharpenDraws.entries[p].refs[0]), 0u), history.refs[p]);
    EXPECT_EQ(boundAt(SOA_RES(Resources::DrawCommand, descBoundResources, resolveDraws.entries[p].refs[0]), 1u), history.refs[1u - p]);
    // One pipeline and layout per step serve both parities.
    EXPECT_EQ(sharpenDraws.entries[p].refs[2], sharpenDraws.entries[0].refs[2]);
    EXPECT_EQ(resolveDraws.entries[p].refs[1], resolveDraws.entries[0].refs[1]);
    EXPECT_TRUE(Resources::Pipeline::isAlive(sharpenDraws.entries[p].refs[2]));
  }
  EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, history.refs[0]), glm::uvec3(kSceneWidth, kSceneHeight, 1u));

  // The copies into the history have no per-instance block; no frame records them (nor their
  // descriptor sets' images change), and the resolve draws keep their sentinel.
  EXPECT_EQ(computeBlockOffset(reset.refs[0]), nullptr);
  uint32_t* resolveDrawBlocks[2] = {drawBlockOffset(resolveDraws.entries[0].refs[0]), drawBlockOffset(resolveDraws.entries[1].refs[0])};
  for (uint32_t* block : resolveDrawBlocks)
  {
    ASSERT_NE(block, nullptr);
    *block = kSentinel;
  }
  const bool casFrames[] = {false, false, true, true, false};
  for (uint32_t n = 0u; n < std::size(casFrames); ++n)
  {
    Settings::setCasEnabled(casFrames[n]);
    const uint32_t p = Pool::lookup(Pool::ms_Data.frameIndex, taa) & 1u;
    EXPECT_EQ(p, n & 1u);
    uint32_t* resolveBlocks[2] = {computeBlockOffset(resolve.refs[0]), computeBlockOffset(resolve.refs[1])};
    uint32_t* casBlocks[2] = {computeBlockOffset(cas.refs[0]), computeBlockOffset(cas.refs[1])};
    uint32_t* drawBlocks[2] = {drawBlockOffset(sharpenDraws.entries[0].refs[0]), drawBlockOffset(sharpenDraws.entries[1].refs[0])};
    for (uint32_t* block : {resolveBlocks[0], resolveBlocks[1], casBlocks[0], casBlocks[1], drawBlocks[0], drawBlocks[1]})
    {
      ASSERT_NE(block, nullptr);
      *block = kSentinel;
    }
    renderFrames(1u);
    EXPECT_TRUE(recorded(resolveBlocks[p])) << "frame " << n;
    EXPECT_FALSE(recorded(resolveBlocks[1u - p])) << "frame " << n;
    EXPECT_EQ(recorded(casBlocks[p]), casFrames[n]) << "frame " << n;
    EXPECT_FALSE(recorded(casBlocks[1u - p])) << "frame " << n;
    EXPECT_EQ(recorded(drawBlocks[p]), !casFrames[n]) << "frame " << n;
    EXPECT_FALSE(recorded(drawBlocks[1u - p])) << "frame " << n;
    // Left as recorded: a sentinel in a block slot must not reach a later frame's dispatch.
    for (uint32_t* block : {resolveBlocks[0], resolveBlocks[1], casBlocks[0], casBlocks[1], drawBlocks[0], drawBlocks[1]})
      if (!recorded(block))
        *block = 0u;
  }
  EXPECT_EQ(Pool::lookup(Pool::ms_Data.frameIndex, taa), uint32_t(std::size(casFrames)));
  for (uint32_t* block : resolveDrawBlocks)
    EXPECT_FALSE(recorded(block));
  for (const char* label : {"(Render Pass) TemporalAA: TemporalAA", "TemporalAA Resolve", "TemporalAA Sharpen"})
    EXPECT_EQ(Statistics::ms_CpuTimings.count(Foundation::Name(label).m_Hash), 1u) << label;

  // The switch sets and clears the inactive bit of both passes it names.
  using FullscreenPool = RenderPasses::PassPool<RenderPasses::GenericFullscreenData>;
  const RenderPassEntry* historyData = System::findRenderPassInstance("GenericFullscreen", "TemporalHistoryData");
  ASSERT_NE(historyData, nullptr);
  for (const bool enabled : {false, true})
  {
    Settings::setTemporalAAEnabled(enabled);
    EXPECT_EQ((Pool::lookup(Pool::ms_Data.passFlags, taa) & RenderPasses::kPassInactive) == 0u, enabled);
    EXPECT_EQ((FullscreenPool::lookup(FullscreenPool::ms_Data.passFlags, historyData->ref) & RenderPasses::kPassInactive) == 0u, enabled);
  }
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}

TEST_F(TemporalAAPassGpuTest, TheCameraAndTheFrameDataFollowTheEightHaltonOffsets)
{
  Testing::LogCapture log;
  if (!startScene(false))
    GTEST_SKIP() << "no Vulkan device";
  const Ref camera = Resources::Camera::findByName(Foundation::Name("ActiveCamera"));
  ASSERT_TRUE(Resources::Camera::isAlive(camera));
  renderFrames(1u);
  const glm::vec2 texel(2.0f / float(kSceneWidth), 2.0f / float(kSceneHeight));
  std::vector<glm::vec2> halton;
  glm::vec2 previous = SOA_RES(Resources::Camera, descJitter, camera);
  for (uint32_t frame = 0u; frame < 8u; ++frame)
  {
    renderFrames(1u);
    const glm::vec2 jitter = SOA_RES(Resources::Camera, descJitter, camera);
    EXPECT_EQ(RenderPasses::TemporalAAPass::ms_Jitter, jitter);
    // The per-frame data carry this jitter and the one before it.
    glm::vec4 offsets(0.0f);
    const uint8_t* data = UniformManager::getUniformParameterData("ProjectionOffsets");
    ASSERT_NE(data, nullptr);
    memcpy(&offsets, data, sizeof(offsets));
    EXPECT_EQ(glm::vec2(offsets), jitter);
    EXPECT_EQ(glm::vec2(offsets.z, offsets.w), previous);
    previous = jitter;
    halton.push_back((jitter / texel) + 0.5f);
  }
  // Eight consecutive frames walk the whole table once, in its order from some entry on.
  uint32_t start = 8u;
  for (uint32_t k = 0u; k < 8u; ++k)
    if (glm::all(glm::lessThan(glm::abs(halton[0] - RenderPasses::TemporalAAPass::kJitterSequence[k]), glm::vec2(1e-4f))))
      start = k;
  ASSERT_LT(start, 8u) << halton[0].x << ", " << halton[0].y;
  for (uint32_t i = 0u; i < 8u; ++i)
  {
    const glm::vec2 expected = RenderPasses::TemporalAAPass::kJitterSequence[(start + i) % 8u];
    EXPECT_NEAR(halton[i].x, expected.x, 1e-4f) << i;
    EXPECT_NEAR(halton[i].y, expected.y, 1e-4f) << i;
  }
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}

TEST_F(TemporalAAPassGpuTest, AStaticEdgeConvergesAndGainsIntermediateValues)
{
  Testing::LogCapture log;
  if (!startScene(false))
    GTEST_SKIP() << "no Vulkan device";
  std::vector<SceneImage> frames;
  for (uint32_t n = 0u; n < 16u; ++n)
  {
    renderFrames(1u);
    SceneImage image;
    ASSERT_TRUE(readSceneColor(image));
    frames.push_back(std::move(image));
  }
  std::vector<float> differences;
  for (size_t n = 1u; n < frames.size(); ++n)
    differences.push_back(meanDifference(frames[n], frames[n - 1u]));
  const float early = (differences[0] + differences[1] + differences[2]) / 3.0f;
  const float late = (differences[12] + differences[13] + differences[14]) / 3.0f;
  EXPECT_LT(late, early) << "early " << early << ", late " << late;
  const size_t withTaa = intermediateEdgeTexels(frames.back());

  Settings::setTemporalAAEnabled(false);
  renderFrames(3u);
  SceneImage without;
  ASSERT_TRUE(readSceneColor(without));
  const size_t withoutTaa = intermediateEdgeTexels(without);
  EXPECT_GT(withTaa, withoutTaa) << "with " << withTaa << ", without " << withoutTaa;
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}

// A frame of only this pass over a flat "SceneHDR": switched off, or sharpening either way, the
// colour comes out as it went in; under synchronisation validation.
TEST_F(TemporalAAPassGpuTest, AFlatSceneComesOutUnchangedOnEveryPath)
{
  setenv("VK_LAYER_ENABLES", "VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT", 1);
  setenv("VK_KHRONOS_VALIDATION_VALIDATE_SYNC", "true", 1);
  Testing::LogCapture log;
  if (!startPassAlone())
    GTEST_SKIP() << "no Vulkan device";
  const VkClearColorValue flat = {{0.25f, 2.0f, 8.0f, 1.0f}};
  struct Case
  {
    const char* name;
    bool enabled;
    bool cas;
  };
  const Case cases[] = {{"switched off", false, false}, {"fullscreen sharpening", true, false}, {"compute sharpening", true, true}};
  for (const Case& c : cases)
  {
    Settings::setTemporalAAEnabled(c.enabled);
    Settings::setCasEnabled(c.cas);
    ASSERT_TRUE(Testing::fillSystemImage(m_Scene, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, flat));
    const Ref taa = pass();
    const uint32_t frameIndex = Pool::lookup(Pool::ms_Data.frameIndex, taa);
    const glm::vec2 jitter = RenderPasses::TemporalAAPass::ms_Jitter;
    renderFrames(2u);
    EXPECT_EQ(Pool::lookup(Pool::ms_Data.frameIndex, taa), c.enabled ? frameIndex + 2u : frameIndex) << c.name;
    if (!c.enabled)
      EXPECT_EQ(RenderPasses::TemporalAAPass::ms_Jitter, jitter) << "a switched-off pass leaves the jitter";
    const std::vector<uint8_t> bytes =
        Testing::readSystemImageLayer(m_Scene, VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 8u);
    ASSERT_EQ(bytes.size(), size_t(kSceneWidth) * kSceneHeight * 8u);
    size_t changed = 0u;
    for (size_t i = 0u; i < bytes.size(); i += 8u)
    {
      uint16_t halves[3];
      memcpy(halves, bytes.data() + i, sizeof(halves));
      for (uint32_t channel = 0u; channel < 3u; ++channel)
        if (std::fabs(glm::unpackHalf1x16(halves[channel]) - flat.float32[channel]) > 0.01f)
        {
          ++changed;
          break;
        }
    }
    EXPECT_EQ(changed, 0u) << c.name;
  }
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}

// A frame of only this pass: a bright texel's history is clamped into the 3 x 3 neighbourhood of
// its own texel, wherever the texel lies in the 4 x 4 blocks the resolve works in and at the image
// borders. The bright texel sits at p for one frame and moves to q in the next: p keeps part of
// its history exactly when q lies in p's neighbourhood, and loses it all when q is two texels off,
// inside the block's shared rows but outside p's own 3 x 3.
TEST_F(TemporalAAPassGpuTest, TheResolveClampsEachTexelsHistoryToItsOwnNeighbourhood)
{
  Testing::LogCapture log;
  if (!startPassAlone())
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_TRUE(Pool::checkRef(m_Pass));
  // Nothing moves and no texel is rejected: each texel's history is its own last result.
  ASSERT_TRUE(Testing::fillSystemImage(m_Motion, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VkClearColorValue{}));
  ASSERT_TRUE(Testing::fillSystemImage(m_Rejection, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VkClearColorValue{}));
  const uint16_t bright[4] = {glm::packHalf1x16(8.0f), glm::packHalf1x16(8.0f), glm::packHalf1x16(8.0f), glm::packHalf1x16(1.0f)};
  const int32_t last[2] = {int32_t(kSceneWidth) - 1, int32_t(kSceneHeight) - 1};
  struct Case
  {
    glm::ivec2 p;
    glm::ivec2 q;
  };
  std::vector<Case> cases;
  // Each place on a block's diagonal and the corners of its top-left quad, with q two texels off
  // along both axes and diagonally (into the next block from the last row and column), and q
  // beside it.
  for (const glm::ivec2 p : {glm::ivec2(40, 20), glm::ivec2(41, 20), glm::ivec2(40, 21), glm::ivec2(41, 21), glm::ivec2(42, 22),
                             glm::ivec2(43, 23)})
    for (const glm::ivec2 offset : {glm::ivec2(2, 0), glm::ivec2(-2, 0), glm::ivec2(0, 2), glm::ivec2(0, -2), glm::ivec2(2, 2),
                                    glm::ivec2(-2, -2), glm::ivec2(1, 0), glm::ivec2(0, -1), glm::ivec2(-1, 1)})
      cases.push_back({p, p + offset});
  // The corners, whose neighbourhoods the border clamps.
  cases.push_back({{0, 0}, {2, 0}});
  cases.push_back({{0, 0}, {1, 1}});
  cases.push_back({{last[0], last[1]}, {last[0], last[1] - 2}});
  cases.push_back({{last[0], last[1]}, {last[0] - 1, last[1]}});
  for (const Case& c : cases)
  {
    const bool neighbours = glm::all(glm::lessThanEqual(glm::abs(c.q - c.p), glm::ivec2(1)));
    const std::string name = "p (" + std::to_string(c.p.x) + ", " + std::to_string(c.p.y) + "), q (" + std::to_string(c.q.x) + ", " +
                             std::to_string(c.q.y) + ")";
    // A black frame empties both histories' part that the next two frames read.
    ASSERT_TRUE(Testing::fillSystemImage(m_Scene, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VkClearColorValue{}));
    renderFrames(1u);
    ASSERT_TRUE(Testing::writeSystemImageTexel(m_Scene, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, uint32_t(c.p.x), uint32_t(c.p.y),
                                               bright, 8u));
    renderFrames(1u);
    ASSERT_TRUE(Testing::writeSystemImageTexel(m_Scene, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, uint32_t(c.q.x), uint32_t(c.q.y),
                                               bright, 8u));
    const uint32_t p = Pool::lookup(Pool::ms_Data.frameIndex, m_Pass) & 1u;
    renderFrames(1u);
    const std::vector<uint8_t> bytes =
        Testing::readSystemImageLayer(m_History.refs[p], VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 8u);
    ASSERT_EQ(bytes.size(), size_t(kSceneWidth) * kSceneHeight * 8u);
    const auto red = [&](glm::ivec2 p_Texel) {
      uint16_t half = 0u;
      memcpy(&half, bytes.data() + (size_t(p_Texel.y) * kSceneWidth + size_t(p_Texel.x)) * 8u, sizeof(half));
      return glm::unpackHalf1x16(half);
    };
    if (neighbours)
      EXPECT_GT(red(c.p), 0.1f) << name;
    else
      EXPECT_LT(std::fabs(red(c.p)), 1e-3f) << name;
    // The texel that lights up now starts from its own colour, with no history.
    EXPECT_GT(red(c.q), 0.5f) << name;
  }
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}

// A frame of only this pass over a checkerboard of two colours, with a history of their mean
// that every texel's neighbourhood box holds: each texel blends the history in by the weight its
// own motion vector and history data give it, whichever place it has in the resolve's 4 x 4
// blocks and their 2 x 2 quads. Texels are scattered over three kinds: still and trusted (weight
// 0.9), still and rejected (0.45) and moved in from outside the picture (no history).
TEST_F(TemporalAAPassGpuTest, EachTexelBlendsItsHistoryByItsOwnMotionAndHistoryData)
{
  Testing::LogCapture log;
  if (!startPassAlone())
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_TRUE(Pool::checkRef(m_Pass));
  const uint32_t width = kSceneWidth;
  const uint32_t height = kSceneHeight;
  const size_t count = size_t(width) * height;
  enum Kind : uint8_t
  {
    kTrusted,
    kRejected,
    kMovedIn
  };
  std::vector<Kind> kinds(count);
  std::vector<uint8_t> motionTexels(count * 4u);
  std::vector<uint8_t> rejectionTexels(count);
  for (size_t i = 0u; i < count; ++i)
  {
    uint32_t hash = uint32_t(i + 7u) * 2654435761u;
    hash ^= hash >> 15u;
    hash *= 0x5bd1e995u;
    hash ^= hash >> 13u;
    kinds[i] = Kind((hash >> 8u) % 3u);
    // Four units of the normalised device coordinates point two pictures away.
    const float moved = kinds[i] == kMovedIn ? 4.0f : 0.0f;
    const uint16_t halves[2] = {glm::packHalf1x16(moved), glm::packHalf1x16(moved)};
    memcpy(motionTexels.data() + i * 4u, halves, sizeof(halves));
    rejectionTexels[i] = kinds[i] == kRejected || (kinds[i] == kMovedIn && (hash & 1u) != 0u) ? 255u : 0u;
  }
  ASSERT_TRUE(Testing::writeSystemImageLayer(m_Motion, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, motionTexels, 4u));
  ASSERT_TRUE(Testing::writeSystemImageLayer(m_Rejection, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, rejectionTexels, 1u));
  const glm::vec3 first(1.0f, 0.25f, 0.5f);
  const glm::vec3 second(0.25f, 1.0f, 2.0f);
  const glm::vec3 mean = 0.5f * (first + second);
  const auto writeScene = [&](const auto& p_ColourAt) {
    std::vector<uint8_t> texels(count * 8u);
    for (uint32_t y = 0u; y < height; ++y)
      for (uint32_t x = 0u; x < width; ++x)
      {
        const glm::vec3 colour = p_ColourAt(x, y);
        const uint16_t halves[4] = {glm::packHalf1x16(colour.r), glm::packHalf1x16(colour.g), glm::packHalf1x16(colour.b),
                                    glm::packHalf1x16(1.0f)};
        memcpy(texels.data() + (size_t(y) * width + x) * 8u, halves, sizeof(halves));
      }
    return Testing::writeSystemImageLayer(m_Scene, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, texels, 8u);
  };
  // The history of the mean: a frame that discards the history resolves the scene as it stands.
  ASSERT_TRUE(writeScene([&](uint32_t, uint32_t) { return mean; }));
  System::ms_TaaDebugStopConvergence = true;
  renderFrames(1u);
  const auto checker = [&](uint32_t p_X, uint32_t p_Y) { return ((p_X + p_Y) & 1u) == 0u ? first : second; };
  ASSERT_TRUE(writeScene(checker));
  const uint32_t p = Pool::lookup(Pool::ms_Data.frameIndex, m_Pass) & 1u;
  renderFrames(1u);
  const std::vector<uint8_t> resolved =
      Testing::readSystemImageLayer(m_History.refs[p], VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 8u);
  ASSERT_EQ(resolved.size(), count * 8u);
  size_t wrong[3] = {0u, 0u, 0u};
  std::string firstWrong;
  for (uint32_t y = 0u; y < height; ++y)
    for (uint32_t x = 0u; x < width; ++x)
    {
      const size_t i = size_t(y) * width + x;
      const float weight = kinds[i] == kTrusted ? 0.9f : kinds[i] == kRejected ? 0.45f : 0.0f;
      const glm::vec3 current = checker(x, y);
      const glm::vec3 expected = current + weight * (mean - current);
      uint16_t halves[3];
      memcpy(halves, resolved.data() + i * 8u, sizeof(halves));
      for (uint32_t c = 0u; c < 3u; ++c)
        if (std::fabs(glm::unpackHalf1x16(halves[c]) - expected[c]) > 2e-3f * std::max(1.0f, std::fabs(expected[c])))
        {
          if (wrong[kinds[i]]++ == 0u && firstWrong.empty())
            firstWrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
          break;
        }
    }
  EXPECT_EQ(wrong[kTrusted], 0u) << "first at " << firstWrong;
  EXPECT_EQ(wrong[kRejected], 0u) << "first at " << firstWrong;
  EXPECT_EQ(wrong[kMovedIn], 0u) << "first at " << firstWrong;
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}

// A frame of only this pass over a scene of scattered colours, with the history discarded: the
// resolve hands every texel of the scene into the history image as it stands, and the fullscreen
// sharpening gives each texel what its own four neighbours (clamped at the borders) make of it,
// whichever place it has in its 2 x 2 quad and in the resolve's 4 x 4 blocks.
TEST_F(TemporalAAPassGpuTest, TheSharpeningOfADiscardedHistoryMatchesItsReferenceOnEveryTexel)
{
  Testing::LogCapture log;
  if (!startPassAlone())
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_TRUE(Pool::checkRef(m_Pass));
  // Channel c of texel (x, y): a hash of its place spread over [0, 4), so that no two neighbours
  // agree and a neighbour taken from the wrong place changes the result.
  std::vector<glm::vec3> colours(size_t(kSceneWidth) * kSceneHeight);
  std::vector<uint8_t> texels(colours.size() * 8u);
  for (uint32_t i = 0u; i < colours.size(); ++i)
  {
    uint32_t hash = i * 2654435761u;
    for (uint32_t c = 0u; c < 3u; ++c)
    {
      hash ^= hash >> 13u;
      hash *= 0x5bd1e995u;
      colours[i][c] = glm::unpackHalf1x16(glm::packHalf1x16(float(hash >> 8u) / float(1u << 24u) * 4.0f));
    }
    const uint16_t halves[4] = {glm::packHalf1x16(colours[i].r), glm::packHalf1x16(colours[i].g), glm::packHalf1x16(colours[i].b),
                                glm::packHalf1x16(1.0f)};
    memcpy(texels.data() + size_t(i) * 8u, halves, sizeof(halves));
  }
  ASSERT_TRUE(Testing::writeSystemImageLayer(m_Scene, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, texels, 8u));
  System::ms_TaaDebugStopConvergence = true;
  const uint32_t p = Pool::lookup(Pool::ms_Data.frameIndex, m_Pass) & 1u;
  renderFrames(1u);
  const float amount = RenderPasses::TemporalAA::ms_SharpeningAmount;
  const std::vector<uint8_t> resolved =
      Testing::readSystemImageLayer(m_History.refs[p], VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 8u);
  const std::vector<uint8_t> sharpened =
      Testing::readSystemImageLayer(m_Scene, VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 8u);
  ASSERT_EQ(resolved.size(), texels.size());
  ASSERT_EQ(sharpened.size(), texels.size());
  const auto colourAt = [&](int32_t p_X, int32_t p_Y) {
    return colours[size_t(glm::clamp(p_Y, 0, int32_t(kSceneHeight) - 1)) * kSceneWidth +
                   size_t(glm::clamp(p_X, 0, int32_t(kSceneWidth) - 1))];
  };
  size_t unresolved = 0u;
  size_t wrong = 0u;
  std::string first;
  for (int32_t y = 0; y < int32_t(kSceneHeight); ++y)
    for (int32_t x = 0; x < int32_t(kSceneWidth); ++x)
    {
      const size_t offset = (size_t(y) * kSceneWidth + size_t(x)) * 8u;
      if (memcmp(resolved.data() + offset, texels.data() + offset, 8u) != 0)
        ++unresolved;
      const glm::vec3 centre = colourAt(x, y);
      const glm::vec3 north = colourAt(x, y - 1);
      const glm::vec3 south = colourAt(x, y + 1);
      const glm::vec3 west = colourAt(x - 1, y);
      const glm::vec3 east = colourAt(x + 1, y);
      const glm::vec3 lowest = glm::min(centre, glm::min(glm::min(north, south), glm::min(west, east)));
      const glm::vec3 highest = glm::max(centre, glm::max(glm::max(north, south), glm::max(west, east)));
      const glm::vec3 expected = glm::clamp(centre + amount * (centre - 0.25f * (north + south + west + east)), lowest, highest);
      uint16_t halves[3];
      memcpy(halves, sharpened.data() + offset, sizeof(halves));
      for (uint32_t c = 0u; c < 3u; ++c)
        if (std::fabs(glm::unpackHalf1x16(halves[c]) - expected[c]) > 2e-3f * std::max(1.0f, std::fabs(expected[c])))
        {
          if (wrong++ == 0u)
            first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
          break;
        }
    }
  EXPECT_EQ(unresolved, 0u);
  EXPECT_EQ(wrong, 0u) << "first at " << first;
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}

TEST_F(TemporalAAPassGpuTest, AReloadGivesBackEveryResourcePipelineAndTimestamp)
{
  Testing::LogCapture log;
  if (!startScene(true))
    GTEST_SKIP() << "no Vulkan device";
  renderFrames(2u);
  const size_t freeQueries = Statistics::ms_VulkanAvailableTimestampQueryIndices.size();
  const uint32_t timingEntries = Testing::allocatedTimingEntries();
  const size_t images = Resources::Image::ms_ActiveRefs.size();
  const size_t computeCommands = Resources::ComputeCommand::ms_ActiveRefs.size();
  const size_t drawCommands = Resources::DrawCommand::ms_ActiveRefs.size();
  const size_t pipelines = Resources::Pipeline::ms_ActiveRefs.size();
  const size_t layouts = Resources::PipelineLayout::ms_ActiveRefs.size();
  const Ref taa = pass();
  ASSERT_TRUE(Pool::checkRef(taa));
  const RefPair history = historyOf(taa);

  // Torn down twice by hand, then once more by the reload: later calls find nothing to give back.
  RenderPasses::TemporalAAPass::deinit(taa);
  RenderPasses::TemporalAAPass::deinit(taa);
  EXPECT_FALSE(Resources::Image::isAlive(history.refs[0]));
  EXPECT_FALSE(Resources::Image::isAlive(history.refs[1]));
  EXPECT_EQ(Resources::Image::ms_ActiveRefs.size(), images - 2u);
  EXPECT_EQ(Resources::ComputeCommand::ms_ActiveRefs.size(), computeCommands - 6u);
  EXPECT_EQ(Resources::DrawCommand::ms_ActiveRefs.size(), drawCommands - 4u);
  EXPECT_EQ(Resources::Pipeline::ms_ActiveRefs.size(), pipelines - 2u);
  EXPECT_EQ(Resources::PipelineLayout::ms_ActiveRefs.size(), layouts - 2u);
  EXPECT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), freeQueries + 2u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);

  for (int reload = 0; reload < 2; ++reload)
  {
    ASSERT_TRUE(System::loadRendererConfig("simple.renderer_config.json"));
    renderFrames(2u);
    EXPECT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), freeQueries);
    EXPECT_EQ(Testing::allocatedTimingEntries(), timingEntries);
    EXPECT_EQ(Resources::Image::ms_ActiveRefs.size(), images);
    EXPECT_EQ(Resources::ComputeCommand::ms_ActiveRefs.size(), computeCommands);
    EXPECT_EQ(Resources::DrawCommand::ms_ActiveRefs.size(), drawCommands);
    EXPECT_EQ(Resources::Pipeline::ms_ActiveRefs.size(), pipelines) << "reload " << reload;
    EXPECT_EQ(Resources::PipelineLayout::ms_ActiveRefs.size(), layouts) << "reload " << reload;
  }
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}
} // namespace
