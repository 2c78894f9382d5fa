// The post-processing passes in the whole renderer on lavapipe with validation, each on a dark
// "SceneHDRDownsampleHalf" holding one bright texel (or a constant luminance): the bloom spreads
// the texel wider at every mip of "BloomBlur", by the Gaussian's weights on its smallest, and a
// uniform scene into every texel of every mip; the lens flares show a ghost mirrored through the
// image centre; the eye adaptation's read-back histogram puts a constant luminance into one bin
// and its adapted value follows a change over frames; a constant velocity field gives its tile
// maximum and smears the motion-blurred image along it. The shipped configuration runs all five
// passes without a validation message, and a reload gives back every resource and timestamp query
// and a live "BloomLumBuffer". A watch on the passes' barrier and dispatch recording (handing each
// on to Vulkan) counts the lens flares' commands of a frame and follows every post-processing
// image to the layout it ends the frame in. Read-backs go through temporary directories; the system starts once
// per process, and ctest runs each test on its own.

#include "TesselRendererComputeCommandDispatcher.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderPassBloom.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderPassImageBarrier.h"
#include "TesselRendererRenderPassLensflares.h"
#include "TesselRendererRenderPassMotionBlur.h"
#include "TesselRendererRenderPassPostProcessCompute.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererUniformManager.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "support/TesselRendererGpuTimingEntries.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemImageReadback.h"
#include "support/TesselRendererDataDirectoryTest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Ref;

namespace
{
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr uint32_t kWidth = 320u;
constexpr uint32_t kHeight = 180u;
constexpr uint32_t kHalfWidth = kWidth / 2u;
constexpr uint32_t kHalfHeight = kHeight / 2u;

// What the passes recorded since the last clear: the image of every barrier, the last layout of
// every (image id, mip) a barrier reached, and every dispatched command, in recording order.
struct RecordingWatch
{
  std::vector<Ref> barrierImages;
  std::map<std::pair<uint32_t, uint32_t>, VkImageLayout> layouts;
  std::vector<Ref> dispatches;

  void clear()
  {
    barrierImages.clear();
    layouts.clear();
    dispatches.clear();
  }
};
RecordingWatch g_Watch;

void watchBarrier(VkCommandBuffer p_CommandBuffer, Ref p_ImageRef, VkImageLayout p_OldLayout, VkImageLayout p_NewLayout,
                  VkPipelineStageFlags p_SourceStages, VkPipelineStageFlags p_TargetStages, uint32_t p_BaseMip, uint32_t p_MipCount,
                  uint32_t p_BaseLayer, uint32_t p_LayerCount)
{
  g_Watch.barrierImages.push_back(p_ImageRef);
  for (uint32_t mip = p_BaseMip; mip < p_BaseMip + p_MipCount; ++mip)
    g_Watch.layouts[{p_ImageRef.d.id, mip}] = p_NewLayout;
  RenderPasses::Internal::recordVulkanPassImageBarrier(p_CommandBuffer, p_ImageRef, p_OldLayout, p_NewLayout, p_SourceStages,
                                                       p_TargetStages, p_BaseMip, p_MipCount, p_BaseLayer, p_LayerCount);
}

void watchDispatch(uint16_t p_CommandBufferIndex, Ref p_CommandRef)
{
  g_Watch.dispatches.push_back(p_CommandRef);
  ComputeCommandDispatcher::dispatchComputeCommand(p_CommandBufferIndex, p_CommandRef);
}

// The watch in place of the passes' recorders for the scope's lifetime.
class ScopedRecordingWatch
{
public:
  ScopedRecordingWatch()
  {
    g_Watch.clear();
    RenderPasses::Internal::g_RecordPassImageBarrier = &watchBarrier;
    RenderPasses::PostProcess::Internal::g_DispatchComputeCommand = &watchDispatch;
  }
  ~ScopedRecordingWatch()
  {
    RenderPasses::Internal::g_RecordPassImageBarrier = m_SavedBarrier;
    RenderPasses::PostProcess::Internal::g_DispatchComputeCommand = m_SavedDispatch;
  }
  ScopedRecordingWatch(const ScopedRecordingWatch&) = delete;
  ScopedRecordingWatch& operator=(const ScopedRecordingWatch&) = delete;

private:
  RenderPasses::Internal::PassImageBarrierRecorder m_SavedBarrier = RenderPasses::Internal::g_RecordPassImageBarrier;
  RenderPasses::PostProcess::Internal::ComputeCommandDispatch m_SavedDispatch =
      RenderPasses::PostProcess::Internal::g_DispatchComputeCommand;
};

const char* layoutName(VkImageLayout p_Layout)
{
  switch (p_Layout)
  {
  case VK_IMAGE_LAYOUT_UNDEFINED:
    return "UNDEFINED";
  case VK_IMAGE_LAYOUT_GENERAL:
    return "GENERAL";
  case VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL:
    return "SHADER_READ_ONLY";
  case VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL:
    return "TRANSFER_SRC";
  case VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL:
    return "TRANSFER_DST";
  default:
    return "other";
  }
}

class PostProcessPassGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  PostProcessPassGpuTest() : RendererDataDirectoryTest("tessel-post-process-pass") {}

  // The shipped frame, or the steps given, with the renderer's settings for 320 x 180.
  void useConfiguration(const char* p_Steps = nullptr)
  {
    writeConfigurationFromShipped("posttest", p_Steps);
    enterDataDirectory("posttest");
  }

  // The steps behind the camera, after one frame; false without a Vulkan device.
  bool startAndRenderOneFrame(const char* p_Steps)
  {
    useConfiguration(p_Steps);
    if (!startRenderer())
      return false;
    buildCamera();
    renderFrames(1u);
    return true;
  }

  static void buildCamera()
  {
    using Resources::Camera;
    const Ref camera = Camera::createResource(Foundation::Name("ActiveCamera"));
    ASSERT_TRUE(camera.isValid());
    const Ref frustum = Resources::Frustum::createResource(Foundation::Name("ActiveCamera_Frustum"));
    ASSERT_TRUE(frustum.isValid());
    SOA_RES(Resources::Frustum, frustumFlags, frustum) = 0u;
    SOA_RES(Camera, frustumRef, camera) = frustum;
    SOA_RES(Camera, descProjectionType, camera) = Resources::CameraProjectionType::kPerspective;
    SOA_RES(Camera, descFieldOfView, camera) = 1.0f;
    SOA_RES(Camera, descAspectRatio, camera) = 16.0f / 9.0f;
    SOA_RES(Camera, descNearPlane, camera) = 10.0f;
    SOA_RES(Camera, descFarPlane, camera) = 100000.0f;
    SOA_RES(Camera, descPosition, camera) = glm::vec3(0.0f, 0.0f, 100.0f);
    SOA_RES(Camera, descRotation, camera) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }

  static void renderFrames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      System::renderFrame(kFrameTime, 1.0f);
    SystemVulkan::waitForAllFrames();
  }

  static Ref image(const char* p_Name)
  {
    const auto it = Resources::Image::ms_NameResourceMap.find(Foundation::Name(p_Name).m_Hash);
    return it != Resources::Image::ms_NameResourceMap.end() ? it->second : Ref();
  }
  static Ref computeCommand(const char* p_Name)
  {
    const auto it = Resources::ComputeCommand::ms_NameResourceMap.find(Foundation::Name(p_Name).m_Hash);
    return it != Resources::ComputeCommand::ms_NameResourceMap.end() ? it->second : Ref();
  }

  // A dark half-size scene with one bright texel, in the layout it rests in.
  static void writeBrightTexel(const glm::uvec2& p_Texel)
  {
    const uint16_t bright[4] = {glm::packHalf1x16(1000.0f), glm::packHalf1x16(1000.0f), glm::packHalf1x16(1000.0f),
                                glm::packHalf1x16(1.0f)};
    ASSERT_TRUE(Testing::writeSystemImageTexel(image("SceneHDRDownsampleHalf"), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, p_Texel.x,
                                               p_Texel.y, bright, 8u));
  }

  // The red channel of a B10G11R11 mip (or a half-float one of p_Bytes 8), read in the layout the
  // pass leaves it in.
  static std::vector<float> readRed(Ref p_Image, uint32_t p_Mip, uint32_t p_Bytes = 4u)
  {
    const std::vector<uint8_t> bytes = Testing::readSystemImageSubresource(p_Image, VK_IMAGE_ASPECT_COLOR_BIT, p_Mip, 0u, 0u,
                                                                           VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, p_Bytes);
    std::vector<float> values(bytes.size() / p_Bytes);
    for (size_t i = 0u; i < values.size(); ++i)
    {
      if (p_Bytes == 4u)
      {
        uint32_t word = 0u;
        memcpy(&word, bytes.data() + i * 4u, sizeof(word));
        values[i] = glm::unpackF2x11_1x10(word).r;
      }
      else
      {
        uint16_t half = 0u;
        memcpy(&half, bytes.data() + i * p_Bytes, sizeof(half));
        values[i] = glm::unpackHalf1x16(half);
      }
    }
    return values;
  }

  static void expectCleanShutdown(Testing::LogCapture& p_Log)
  {
    EXPECT_EQ(p_Log.count("[Vulkan Debug Layer]"), 0u);
    EXPECT_EQ(p_Log.count("ASSERT HIT"), 0u);
    System::shutdown();
    Logging::init();
    EXPECT_EQ(std::string(Resources::ResourceManager::buildActiveResourcesText(16u).c_str()), "") << "live resources after shutdown";
  }

};

class BloomPassGpuTest : public PostProcessPassGpuTest
{
protected:
  // The Bloom pass alone behind the camera, after one frame; false without a Vulkan device.
  bool startAndRenderBloomAlone()
  {
    return startAndRenderOneFrame(R"([
    { "type": "SwitchCamera", "cameraName": "ActiveCamera" },
    { "type": "RenderPassBloom", "name": "Bloom" }
  ])");
  }
};
class LensflaresPassGpuTest : public PostProcessPassGpuTest
{
protected:
  // The Bloom and Lensflares passes behind the camera, after one frame; false without a Vulkan
  // device.
  bool startAndRenderBloomAndLensflares()
  {
    return startAndRenderOneFrame(R"([
    { "type": "SwitchCamera", "cameraName": "ActiveCamera" },
    { "type": "RenderPassBloom", "name": "Bloom" },
    { "type": "RenderPassLensflares", "name": "Lensflares" }
  ])");
  }
};
class EyeAdaptationPassGpuTest : public PostProcessPassGpuTest
{
protected:
  // The pass alone behind the camera, with eye adaptation on; false without a Vulkan device.
  bool startEyeAdaptationAlone()
  {
    useConfiguration(R"([
      { "type": "SwitchCamera", "cameraName": "ActiveCamera" },
      { "type": "RenderPassEyeAdaptation", "name": "EyeAdaptation" }
    ])");
    if (!startRenderer())
      return false;
    Settings::ms_QualitySettings.eyeAdaptationEnabled = true;
    buildCamera();
    return true;
  }

  // The mapped read-back of a buffer the pass made; null when it is missing.
  static const float* mappedBuffer(const char* p_Name)
  {
    const Ref buffer = Resources::Buffer::findByName(Foundation::Name(p_Name));
    return Resources::Buffer::isAlive(buffer) ? static_cast<const float*>(Resources::Buffer::getMappedMemory(buffer)) : nullptr;
  }

  // The half-size scene the pass measures, one grey all over.
  static void fillScene(float p_Value)
  {
    VkClearColorValue value = {};
    value.float32[0] = value.float32[1] = value.float32[2] = p_Value;
    value.float32[3] = 1.0f;
    ASSERT_TRUE(Testing::fillSystemImage(image("SceneHDRDownsampleHalf"), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, value));
  }
};
class MotionBlurPassGpuTest : public PostProcessPassGpuTest
{
};

TEST_F(BloomPassGpuTest, ABrightTexelSpreadsWiderAtEveryMipOfTheBloom)
{
  Testing::LogCapture log;
  if (!startAndRenderBloomAlone())
    GTEST_SKIP() << "no Vulkan device";
  const Ref bloomBlur = image("BloomBlur");
  ASSERT_TRUE(bloomBlur.isValid());
  EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, bloomBlur), glm::uvec3(kHalfWidth, kHalfHeight, 1u));
  EXPECT_EQ(SOA_RES(Resources::Image, descMipLevelCount, bloomBlur), 4u);
  EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, image("LumImage")), glm::uvec3(10u, 6u, 1u));
  const glm::uvec2 texel(kHalfWidth / 2u, kHalfHeight / 2u);
  writeBrightTexel(texel);
  renderFrames(1u);

  float previousWidth = 0.0f;
  for (uint32_t mip = 0u; mip < 4u; ++mip)
  {
    SCOPED_TRACE(testing::Message() << "mip " << mip);
    const glm::uvec2 size = glm::max(glm::uvec2(kHalfWidth, kHalfHeight) >> mip, glm::uvec2(1u));
    const std::vector<float> values = readRed(bloomBlur, mip);
    ASSERT_EQ(values.size(), size_t(size.x) * size.y);
    const uint32_t row = std::min(texel.y >> mip, size.y - 1u);
    const auto begin = values.begin() + std::ptrdiff_t(row) * size.x;
    const float largest = *std::max_element(begin, begin + size.x);
    ASSERT_GT(largest, 0.0f) << "the level holds the texel";
    const float covered = float(std::count_if(begin, begin + size.x, [&](float p_Value) { return p_Value > largest * 0.01f; }));
    // Each level holds the levels below it enlarged, so none is narrower than the one above.
    const float width = covered * float(1u << mip);
    if (mip <= 1u)
      EXPECT_GT(width, mip == 0u ? 1.0f : previousWidth);
    else
      EXPECT_GE(width, previousWidth);
    previousWidth = width;
  }
  // Far from the texel the bloom stays dark.
  const std::vector<float> level0 = readRed(bloomBlur, 0u);
  EXPECT_LT(level0[2u], 1e-3f * *std::max_element(level0.begin(), level0.end()));
  expectCleanShutdown(log);
}

// The smallest level of "BloomBlur" holds one bright texel of "BrightImage" blurred along rows,
// then columns: the separable Gaussian's 15 weights around it on both axes, in their ratios,
// whichever run of texels along the line each output belongs to.
TEST_F(BloomPassGpuTest, TheSmallestLevelSpreadsABrightTexelByTheGaussianWeightsAlongBothAxes)
{
  Testing::LogCapture log;
  if (!startAndRenderBloomAlone())
    GTEST_SKIP() << "no Vulkan device";
  const Ref bloomBlur = image("BloomBlur");
  ASSERT_TRUE(bloomBlur.isValid());
  // One texel of the half-size scene lands in one texel of level 3, (10, 5) of 20 x 11.
  const glm::ivec2 centre(10, 5);
  writeBrightTexel(glm::uvec2(centre * 8 + glm::ivec2(3, 4)));
  renderFrames(1u);
  const glm::ivec2 size(int32_t(kHalfWidth >> 3u), int32_t(kHalfHeight >> 3u));
  const std::vector<float> values = readRed(bloomBlur, 3u);
  ASSERT_EQ(values.size(), size_t(size.x) * size_t(size.y));
  const auto at = [&](glm::ivec2 p_Texel) { return values[size_t(p_Texel.y) * size_t(size.x) + size_t(p_Texel.x)]; };
  const float peak = at(centre);
  ASSERT_GT(peak, 0.0f);
  const float weights[8] = {0.13459835f, 0.12732458f, 0.10777793f, 0.08163802f, 0.05533504f, 0.03356240f, 0.01821591f, 0.00884695f};
  for (int32_t x = 0; x < size.x; ++x)
    for (int32_t y = 0; y < size.y; ++y)
    {
      const glm::ivec2 d = glm::abs(glm::ivec2(x, y) - centre);
      // Taps past the border repeat the edge texels, which hold nothing of the bright texel.
      const float expected = d.x <= 7 && d.y <= 7 ? peak * weights[d.x] * weights[d.y] / (weights[0] * weights[0]) : 0.0f;
      // The level keeps 6 or 5 mantissa bits.
      EXPECT_NEAR(at({x, y}), expected, 0.04f * expected + 1e-4f * peak) << "texel (" << x << ", " << y << ")";
    }
  expectCleanShutdown(log);
}

// A scene of one colour everywhere: its bright part is one value in every texel of every mip of
// "BrightImage", a blur keeps a constant line constant and each sum adds the level below, so
// level i of "BloomBlur" holds (4 - i) times the bright part in every texel. A texel that a blur
// or a sum leaves out (at a level's border, in a last partial block of columns, where a level is
// not twice the size of the one below) shows as a value off that.
TEST_F(BloomPassGpuTest, AUniformSceneFillsEveryTexelOfEveryLevelWithTheSumOfTheLevelsBelow)
{
  Testing::LogCapture log;
  if (!startAndRenderBloomAlone())
    GTEST_SKIP() << "no Vulkan device";
  const Ref bloomBlur = image("BloomBlur");
  ASSERT_TRUE(bloomBlur.isValid());
  VkClearColorValue scene = {};
  scene.float32[0] = scene.float32[1] = scene.float32[2] = 3.0f;
  scene.float32[3] = 1.0f;
  ASSERT_TRUE(Testing::fillSystemImage(image("SceneHDRDownsampleHalf"), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, scene));
  renderFrames(1u);
  // Luminance 3 above the threshold of 1.1, scale and tint 1: 3 * (3 - 1.1) / 3.
  const float bright = 1.9f;
  for (uint32_t mip = 0u; mip < 4u; ++mip)
  {
    SCOPED_TRACE(testing::Message() << "mip " << mip);
    const glm::uvec2 size = glm::max(glm::uvec2(kHalfWidth, kHalfHeight) >> mip, glm::uvec2(1u));
    const std::vector<float> values = readRed(bloomBlur, mip);
    ASSERT_EQ(values.size(), size_t(size.x) * size.y);
    const float expected = float(4u - mip) * bright;
    size_t off = 0u;
    for (size_t i = 0u; i < values.size(); ++i)
      // Each stored level keeps 6 mantissa bits of red.
      if (!(std::abs(values[i] - expected) <= 0.04f * expected) && off++ < 4u)
        ADD_FAILURE() << "texel (" << i % size.x << ", " << i / size.x << ") holds " << values[i] << " instead of " << expected;
    EXPECT_EQ(off, 0u) << "texels off the sum";
  }
  expectCleanShutdown(log);
}

TEST_F(LensflaresPassGpuTest, AGhostAppearsMirroredThroughTheCentre)
{
  Testing::LogCapture log;
  if (!startAndRenderBloomAndLensflares())
    GTEST_SKIP() << "no Vulkan device";
  const glm::uvec2 texel(kHalfWidth / 5u, kHalfHeight / 4u);
  writeBrightTexel(texel);
  renderFrames(1u);
  const Ref flares = image("Lensflares0");
  ASSERT_TRUE(flares.isValid());
  const glm::uvec2 size(kWidth / 4u, kHeight / 4u);
  EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, flares), glm::uvec3(size, 1u));
  const std::vector<float> values = readRed(flares, 0u);
  ASSERT_EQ(values.size(), size_t(size.x) * size.y);
  const auto around = [&](glm::ivec2 p_Centre) {
    float largest = 0.0f;
    for (int y = -2; y <= 2; ++y)
      for (int x = -2; x <= 2; ++x)
      {
        const glm::ivec2 at = glm::clamp(p_Centre + glm::ivec2(x, y), glm::ivec2(0), glm::ivec2(size) - 1);
        largest = std::max(largest, values[size_t(at.y) * size.x + size_t(at.x)]);
      }
    return largest;
  };
  // The texel at a fifth across and a quarter down; its ghost where the image mirrored through the
  // centre puts it. Below the texel, and left of the ghost, nothing should show.
  const glm::ivec2 quarterTexel(texel / 2u);
  const glm::ivec2 mirrored = glm::ivec2(size) - 1 - quarterTexel;
  const float ghost = around(mirrored);
  const float control = around(glm::ivec2(quarterTexel.x, mirrored.y));
  EXPECT_GT(ghost, 0.0f);
  EXPECT_GT(ghost, 10.0f * control) << "ghost " << ghost << ", control " << control;
  expectCleanShutdown(log);
}

// Dispatches of the named lens flare commands are left out for the scope's lifetime.
class ScopedSkippedDispatches
{
public:
  explicit ScopedSkippedDispatches(std::vector<Ref> p_Skipped)
  {
    s_Skipped = std::move(p_Skipped);
    RenderPasses::PostProcess::Internal::g_DispatchComputeCommand = &skipOrDispatch;
  }
  ~ScopedSkippedDispatches()
  {
    RenderPasses::PostProcess::Internal::g_DispatchComputeCommand = m_SavedDispatch;
    s_Skipped.clear();
  }
  ScopedSkippedDispatches(const ScopedSkippedDispatches&) = delete;
  ScopedSkippedDispatches& operator=(const ScopedSkippedDispatches&) = delete;

private:
  static void skipOrDispatch(uint16_t p_CommandBufferIndex, Ref p_CommandRef)
  {
    if (std::find(s_Skipped.begin(), s_Skipped.end(), p_CommandRef) == s_Skipped.end())
      ComputeCommandDispatcher::dispatchComputeCommand(p_CommandBufferIndex, p_CommandRef);
  }
  static inline std::vector<Ref> s_Skipped;
  RenderPasses::PostProcess::Internal::ComputeCommandDispatch m_SavedDispatch =
      RenderPasses::PostProcess::Internal::g_DispatchComputeCommand;
};

// The eight streak filters over a scene of scattered colours, with the bright pass handing the
// scene on as it stands and the combine and blur left out, so that "Lensflares0" ends the frame
// holding the last filter's streaks: every texel matches the filters' sums over its row (the
// samples clamped to the row), whichever place it takes among the texels an invocation of a
// filter shares its samples with, up to the rounding of the eight B10G11R11 results in between.
// A texel a filter leaves out keeps what the first frame's dark scene gave it.
TEST_F(LensflaresPassGpuTest, TheStreaksOfAScatteredSceneMatchTheirReferenceOnEveryTexel)
{
  Testing::LogCapture log;
  if (!startAndRenderBloomAndLensflares())
    GTEST_SKIP() << "no Vulkan device";
  const float stepScale = Settings::ms_PostProcessingSettings.lensflareParams.w;
  // No threshold, a gain of 1 and no bloom: the bright pass hands on the scene.
  g_FrameParameters.lensflareParams = glm::vec4(0.0f, 1.0f, 0.0f, g_FrameParameters.lensflareParams.w);
  const glm::ivec2 size(kWidth / 4u, kHeight / 4u);
  // Each 2 x 2 block of the half-size scene holds one colour, a hash of its place in [0.25, 4),
  // so the bright pass's bilinear sample at its centre is that colour.
  std::vector<glm::vec3> scene(size_t(size.x) * size_t(size.y));
  std::vector<uint8_t> halfTexels(size_t(kHalfWidth) * kHalfHeight * 8u);
  for (size_t i = 0u; i < scene.size(); ++i)
  {
    uint32_t hash = uint32_t(i + 1u) * 2654435761u;
    for (uint32_t c = 0u; c < 3u; ++c)
    {
      hash ^= hash >> 13u;
      hash *= 0x5bd1e995u;
      scene[i][c] = glm::unpackHalf1x16(glm::packHalf1x16(0.25f + float(hash >> 8u) / float(1u << 24u) * 3.75f));
    }
  }
  for (uint32_t y = 0u; y < kHalfHeight; ++y)
    for (uint32_t x = 0u; x < kHalfWidth; ++x)
    {
      const glm::vec3& colour = scene[size_t(y / 2u) * size_t(size.x) + x / 2u];
      const uint16_t halves[4] = {glm::packHalf1x16(colour.r), glm::packHalf1x16(colour.g), glm::packHalf1x16(colour.b),
                                  glm::packHalf1x16(1.0f)};
      memcpy(halfTexels.data() + (size_t(y) * kHalfWidth + x) * 8u, halves, sizeof(halves));
    }
  ASSERT_TRUE(Testing::writeSystemImageLayer(image("SceneHDRDownsampleHalf"), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, halfTexels, 8u));
  {
    ScopedSkippedDispatches skipped(
        {computeCommand("LensflareAdd"), computeCommand("LensflareBlurX"), computeCommand("LensflareBlurY")});
    renderFrames(1u);
  }
  const std::vector<uint8_t> bytes = Testing::readSystemImageSubresource(image("Lensflares0"), VK_IMAGE_ASPECT_COLOR_BIT, 0u, 0u, 0u,
                                                                         VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 4u);
  ASSERT_EQ(bytes.size(), scene.size() * 4u);

  const auto quantise = [](const glm::vec3& p_Colour) { return glm::unpackF2x11_1x10(glm::packF2x11_1x10(p_Colour)); };
  std::vector<glm::vec3> streaks(scene.size());
  for (size_t i = 0u; i < scene.size(); ++i)
    streaks[i] = quantise(scene[i]);
  uint32_t runsChecked = 0u;
  for (const float direction : {1.0f, -1.0f})
    for (uint32_t pass = 0u; pass < RenderPasses::Lensflares::kStreakPassCount; ++pass)
    {
      const float step = direction * RenderPasses::Lensflares::Internal::g_StreakPassParams[pass].z * stepScale;
      ASSERT_EQ(step, std::round(step)) << "the streak steps of the shipped settings are whole texels";
      runsChecked += std::fabs(step) <= float(size.x) ? 1u : 0u;
      std::vector<glm::vec3> next(streaks.size());
      for (int32_t y = 0; y < size.y; ++y)
        for (int32_t x = 0; x < size.x; ++x)
        {
          glm::vec3 sum(0.0f);
          for (uint32_t sample = 0u; sample < RenderPasses::Lensflares::kStreakSampleCount; ++sample)
          {
            const int32_t at = glm::clamp(x + int32_t(step) * int32_t(sample), 0, size.x - 1);
            sum += streaks[size_t(y) * size_t(size.x) + size_t(at)] *
                   glm::vec3(RenderPasses::Lensflares::Internal::g_StreakSampleColors[pass][sample]);
          }
          next[size_t(y) * size_t(size.x) + size_t(x)] = quantise(sum);
        }
      streaks.swap(next);
    }
  EXPECT_EQ(runsChecked, 8u) << "every step of the shipped settings shares its samples";
  size_t wrong = 0u;
  std::string first;
  float largest = 0.0f;
  for (int32_t y = 0; y < size.y; ++y)
    for (int32_t x = 0; x < size.x; ++x)
    {
      const size_t i = size_t(y) * size_t(size.x) + size_t(x);
      uint32_t word = 0u;
      memcpy(&word, bytes.data() + i * 4u, sizeof(word));
      const glm::vec3 texel = glm::unpackF2x11_1x10(word);
      for (uint32_t c = 0u; c < 3u; ++c)
      {
        const float deviation = std::fabs(texel[c] - streaks[i][c]) / std::max(streaks[i][c], 1e-3f);
        largest = std::max(largest, deviation);
        if (deviation > 0.05f)
        {
          if (wrong++ == 0u)
            first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(c) + ": " +
                    std::to_string(texel[c]) + " instead of " + std::to_string(streaks[i][c]);
          break;
        }
      }
    }
  EXPECT_EQ(wrong, 0u) << "first at " << first << "; largest relative deviation " << largest;
  expectCleanShutdown(log);
}

// The thirteen dispatches in their order and 25 barriers on the pass's three images, frame after
// frame, while the Bloom pass in the same frame records its own.
TEST_F(LensflaresPassGpuTest, RecordsThirteenDispatchesAndTwentyFiveBarriersAFrame)
{
  Testing::LogCapture log;
  if (!startAndRenderBloomAndLensflares())
    GTEST_SKIP() << "no Vulkan device";
  const char* const expectedOrder[13] = {"LensflareBrightpass", "LensGhost",        "LensflareFilter0", "LensflareFilter1",
                                         "LensflareFilter0",    "LensflareFilter1", "LensflareFilter0", "LensflareFilter1",
                                         "LensflareFilter0",    "LensflareFilter1", "LensflareAdd",     "LensflareBlurX",
                                         "LensflareBlurY"};
  std::vector<Ref> passCommands;
  for (const char* name : expectedOrder)
  {
    ASSERT_TRUE(computeCommand(name).isValid()) << name;
    passCommands.push_back(computeCommand(name));
  }
  const Ref passImages[3] = {image("Lensflares0"), image("Lensflares1"), image("LensGhost")};
  for (const Ref passImage : passImages)
    ASSERT_TRUE(passImage.isValid());

  ScopedRecordingWatch watch;
  for (int frame = 0; frame < 2; ++frame)
  {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    g_Watch.clear();
    System::renderFrame(kFrameTime, 1.0f);
    std::vector<Ref> dispatched;
    for (const Ref dispatchedCommand : g_Watch.dispatches)
      if (std::find(passCommands.begin(), passCommands.end(), dispatchedCommand) != passCommands.end())
        dispatched.push_back(dispatchedCommand);
    ASSERT_EQ(dispatched.size(), 13u);
    for (size_t i = 0u; i < dispatched.size(); ++i)
      EXPECT_EQ(dispatched[i], computeCommand(expectedOrder[i])) << "dispatch " << i << " should be " << expectedOrder[i];
    const size_t barriers = size_t(std::count_if(g_Watch.barrierImages.begin(), g_Watch.barrierImages.end(), [&](Ref p_Image) {
      return std::find(std::begin(passImages), std::end(passImages), p_Image) != std::end(passImages);
    }));
    EXPECT_EQ(barriers, 25u);
    EXPECT_GT(g_Watch.dispatches.size(), dispatched.size()) << "the Bloom pass dispatches in the same frame";
  }
  SystemVulkan::waitForAllFrames();
  expectCleanShutdown(log);
}

// The shipped frame with eye adaptation off, then on: after each frame every post-processing image
// rests in the layout the passes hand it over in, every mip of it. "LumImage" is only written (and
// left GENERAL) while eye adaptation is off; the eye adaptation images only while it is on.
TEST_F(BloomPassGpuTest, EveryPostProcessImageEndsTheFrameInItsHandOverLayout)
{
  useConfiguration();
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildCamera();
  renderFrames(1u);
  constexpr VkImageLayout kReadOnly = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
  constexpr VkImageLayout kGeneral = VK_IMAGE_LAYOUT_GENERAL;
  constexpr VkImageLayout kUntouched = VK_IMAGE_LAYOUT_MAX_ENUM;
  struct Row
  {
    const char* image;
    VkImageLayout eyeAdaptationOff;
    VkImageLayout eyeAdaptationOn;
    // The mips a frame transitions, from 0; 0 for all of them.
    uint32_t mipCount = 0u;
  };
  const Row rows[] = {
      {"BrightImage", kReadOnly, kReadOnly},
      {"BlurPingPong", kReadOnly, kReadOnly},
      {"BloomBlur", kReadOnly, kReadOnly},
      // Nothing is summed into the smallest level, which keeps the layout it was made in.
      {"SummedImage", kReadOnly, kReadOnly, 3u},
      {"LumImage", kGeneral, kUntouched},
      {"HistogramTexture", kUntouched, kReadOnly},
      {"HistogramReduceTexture", kUntouched, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL},
      {"EncodedVelocityBuffer", kReadOnly, kReadOnly},
      {"TileMaxHorzVelocityBuffer", kReadOnly, kReadOnly},
      {"TileMaxVertVelocityBuffer", kReadOnly, kReadOnly},
      {"NeighborMaxVelocityBuffer", kReadOnly, kReadOnly},
      {"MotionBlurBuffer", kReadOnly, kReadOnly},
      {"Lensflares0", kReadOnly, kReadOnly},
      {"Lensflares1", kReadOnly, kReadOnly},
      {"LensGhost", kReadOnly, kReadOnly},
  };
  ScopedRecordingWatch watch;
  for (const bool eyeAdaptation : {false, true})
  {
    Settings::ms_QualitySettings.eyeAdaptationEnabled = eyeAdaptation;
    g_Watch.clear();
    System::renderFrame(kFrameTime, 1.0f);
    for (const Row& row : rows)
    {
      SCOPED_TRACE(testing::Message() << row.image << ", eye adaptation " << (eyeAdaptation ? "on" : "off"));
      const Ref rowImage = image(row.image);
      ASSERT_TRUE(rowImage.isValid());
      const VkImageLayout expected = eyeAdaptation ? row.eyeAdaptationOn : row.eyeAdaptationOff;
      const uint32_t mips = row.mipCount != 0u ? row.mipCount : SOA_RES(Resources::Image, descMipLevelCount, rowImage);
      for (uint32_t mip = 0u; mip < mips; ++mip)
      {
        const auto found = g_Watch.layouts.find({rowImage.d.id, mip});
        if (expected == kUntouched)
          EXPECT_EQ(found, g_Watch.layouts.end()) << "mip " << mip << " reached " << layoutName(found->second);
        else if (found == g_Watch.layouts.end())
          ADD_FAILURE() << "mip " << mip << " saw no barrier";
        else
          EXPECT_EQ(found->second, expected) << "mip " << mip << ": " << layoutName(found->second) << " instead of " << layoutName(expected);
      }
    }
  }
  SystemVulkan::waitForAllFrames();
  expectCleanShutdown(log);
}

TEST_F(EyeAdaptationPassGpuTest, AConstantLuminanceFillsOneBinAndTheAdaptationFollowsAChange)
{
  Testing::LogCapture log;
  if (!startEyeAdaptationAlone())
    GTEST_SKIP() << "no Vulkan device";
  const float* bins = mappedBuffer("HistogramReadBackBuffer");
  const float* adapted = mappedBuffer("EyeAdaptationReadback");
  ASSERT_NE(bins, nullptr);
  ASSERT_NE(adapted, nullptr);

  // The first frame blends with the stored value like every other (weight 1), and the stored
  // value starts empty: the adaptation takes the first frame's target at once. It also brings
  // the images into the layouts they rest in.
  renderFrames(1u);
  const Ref adaptationCommand = Resources::ComputeCommand::findByName(Foundation::Name("LuminanceEyeAdaptation"));
  ASSERT_TRUE(Resources::ComputeCommand::isAlive(adaptationCommand));
  const uint32_t blockOffset = SOA_RES(Resources::ComputeCommand, dynamicOffsets, adaptationCommand)[0];
  ASSERT_NE(UniformManager::ms_GpuPerInstanceMemory, nullptr);
  float block[12] = {};
  std::memcpy(block, UniformManager::ms_GpuPerInstanceMemory + blockOffset, sizeof(block));
  EXPECT_EQ(block[4], 1.0f) << "the weight of the stored value on the first frame";
  EXPECT_GT(adapted[2], 0.0f);
  EXPECT_EQ(adapted[0], adapted[2]);

  fillScene(0.5f);
  renderFrames(1u);
  // Row 0: 17 texels of four floats, the red one the count.
  uint32_t filled = 0u;
  for (uint32_t bin = 0u; bin < 16u; ++bin)
    if (bins[bin * 4u] > 0.0f)
    {
      ++filled;
      EXPECT_EQ(bins[bin * 4u], float(kHalfWidth * kHalfHeight)) << "bin " << bin;
    }
  EXPECT_EQ(filled, 1u);
  EXPECT_EQ(bins[16u * 4u], float(kHalfWidth * kHalfHeight));
  // 0.5 lies in the bin of log2 luminance -1.0 to -0.25.
  EXPECT_NEAR(adapted[2], std::exp2(-0.875f), 0.05f);
  EXPECT_GT(adapted[1], 0.0f) << "an exposure";

  // A darker scene: the stored value moves towards it frame by frame, without passing it.
  fillScene(0.05f);
  renderFrames(1u);
  const float target = adapted[2];
  EXPECT_LT(target, std::exp2(-0.875f) - 0.05f);
  float distance = std::fabs(adapted[0] - target);
  for (int frame = 0; frame < 3; ++frame)
  {
    renderFrames(1u);
    EXPECT_EQ(adapted[2], target) << "frame " << frame;
    EXPECT_LT(std::fabs(adapted[0] - target), distance) << "frame " << frame;
    distance = std::fabs(adapted[0] - target);
  }
  expectCleanShutdown(log);
}

// Frames that take no time (a probe capture's faces render so, between the frames the eye sees)
// move the adaptation nowhere: the first of them leaves none, so that the first frame that takes
// time starts from its own scene, and later ones keep what the frames before them adapted to.
TEST_F(EyeAdaptationPassGpuTest, AFrameThatTakesNoTimeLeavesTheAdaptationWhereItWas)
{
  Testing::LogCapture log;
  if (!startEyeAdaptationAlone())
    GTEST_SKIP() << "no Vulkan device";
  const float* adapted = mappedBuffer("EyeAdaptationReadback");
  ASSERT_NE(adapted, nullptr);
  const auto renderTimelessFrame = []() {
    System::renderFrame(0.0f, 1.0f);
    SystemVulkan::waitForAllFrames();
  };

  // The frame that brings the images into their layouts, then a bright scene seen by no time.
  renderTimelessFrame();
  fillScene(4.0f);
  renderTimelessFrame();
  EXPECT_GT(adapted[2], 0.5f) << "the frame measured its scene";
  EXPECT_EQ(adapted[0], 0.0f) << "and adapted to nothing";
  EXPECT_EQ(adapted[1], 0.0f) << "no exposure: the composite keeps its own";

  fillScene(0.05f);
  renderFrames(1u);
  const float dark = adapted[0];
  EXPECT_LT(dark, 0.2f) << "the first frame of time takes its own scene at once";
  EXPECT_EQ(dark, adapted[2]);
  const float exposure = adapted[1];

  fillScene(4.0f);
  for (int frame = 0; frame < 3; ++frame)
  {
    renderTimelessFrame();
    EXPECT_EQ(adapted[0], dark) << "frame " << frame;
    EXPECT_EQ(adapted[2], dark) << "frame " << frame;
    EXPECT_EQ(adapted[1], exposure) << "frame " << frame;
  }
  renderFrames(1u);
  EXPECT_GT(adapted[0], dark) << "time passes again: the adaptation follows the bright scene";
  expectCleanShutdown(log);
}

TEST_F(MotionBlurPassGpuTest, AConstantVelocityGivesItsTileMaximumAndSmearsAlongIt)
{
  useConfiguration(R"([
    { "type": "SwitchCamera", "cameraName": "ActiveCamera" },
    { "type": "ImageMemoryBarrier", "imageResourceName": "GBufferMotionVectors", "srcLayout": "ColorAttachment", "targetLayout": "ShaderReadOnly" },
    { "type": "RenderPassMotionBlurRenderStep1", "name": "Step1" },
    { "type": "RenderPassMotionBlur", "name": "MotionBlur" },
    { "type": "ImageMemoryBarrier", "imageResourceName": "GBufferMotionVectors", "srcLayout": "ShaderReadOnly", "targetLayout": "ColorAttachment" }
  ])");
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildCamera();
  renderFrames(1u);
  Settings::ms_PostProcessingSettings.motionBlurIntensity = 100.0f;
  // A tenth of the screen per frame to the right.
  VkClearColorValue motion = {};
  motion.float32[0] = 0.1f;
  ASSERT_TRUE(Testing::fillSystemImage(image("GBufferMotionVectors"), VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, motion));
  const glm::uvec2 texel(kHalfWidth / 2u, kHalfHeight / 2u);
  writeBrightTexel(texel);
  renderFrames(2u);

  // 0.1 of the device range is 0.05 of the width: 8 half-size texels.
  const Ref tileMax = image("TileMaxVertVelocityBuffer");
  ASSERT_TRUE(tileMax.isValid());
  EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, tileMax), glm::uvec3(kWidth / 32u, kHeight / 32u, 1u));
  const std::vector<uint8_t> tiles = Testing::readSystemImageSubresource(tileMax, VK_IMAGE_ASPECT_COLOR_BIT, 0u, 0u, 0u,
                                                                         VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 4u);
  ASSERT_EQ(tiles.size(), size_t(kWidth / 32u) * (kHeight / 32u) * 4u);
  for (size_t i = 0u; i < tiles.size(); i += 4u)
  {
    uint16_t halves[2];
    memcpy(halves, tiles.data() + i, sizeof(halves));
    EXPECT_NEAR(glm::unpackHalf1x16(halves[0]), 8.0f, 0.05f) << "tile " << i / 4u;
    EXPECT_EQ(glm::unpackHalf1x16(halves[1]), 0.0f) << "tile " << i / 4u;
  }

  // The blurred image carries the texel along its row, not along its column.
  const std::vector<float> blurred = readRed(image("MotionBlurBuffer"), 0u, 8u);
  ASSERT_EQ(blurred.size(), size_t(kHalfWidth) * kHalfHeight);
  uint32_t alongRow = 0u;
  uint32_t alongColumn = 0u;
  for (uint32_t x = 0u; x < kHalfWidth; ++x)
    alongRow += blurred[size_t(texel.y) * kHalfWidth + x] > 1.0f ? 1u : 0u;
  for (uint32_t y = 0u; y < kHalfHeight; ++y)
    alongColumn += blurred[size_t(y) * kHalfWidth + texel.x] > 1.0f ? 1u : 0u;
  EXPECT_GE(alongRow, 4u);
  EXPECT_LE(alongColumn, 1u);
  expectCleanShutdown(log);
}

// A step-1 pass that finds no MotionBlur pass of its name is skipped, with one warning over three frames.
TEST_F(MotionBlurPassGpuTest, AStepOnePassWithoutItsMotionBlurPassIsSkipped)
{
  useConfiguration(R"([
    { "type": "SwitchCamera", "cameraName": "ActiveCamera" },
    { "type": "RenderPassMotionBlurRenderStep1", "name": "Step1", "motionBlurPassName": "Missing" },
    { "type": "RenderPassMotionBlur", "name": "MotionBlur" }
  ])");
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildCamera();
  renderFrames(3u);
  EXPECT_EQ(log.count("Render pass 'Step1': no MotionBlur pass named 'Missing'", Logging::kWarning), 1u);
  expectCleanShutdown(log);
}

// Bloom, Lensflares and MotionBlur switched off clear what the composite samples once, not in
// every frame they stay off: two barriers around the one clear of each result image in three
// frames, and the image black.
TEST_F(PostProcessPassGpuTest, RendererLetterSwitchedOffPostProcessPassesClearTheirResultOnce)
{
  useConfiguration(R"([
    { "type": "SwitchCamera", "cameraName": "ActiveCamera" },
    { "type": "RenderPassBloom", "name": "Bloom", "active": false },
    { "type": "RenderPassLensflares", "name": "Lensflares", "active": false },
    { "type": "RenderPassMotionBlur", "name": "MotionBlur", "active": false }
  ])");
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildCamera();
  const char* const results[3] = {"BloomBlur", "Lensflares0", "MotionBlurBuffer"};
  {
    ScopedRecordingWatch watch;
    renderFrames(3u);
    for (const char* name : results)
    {
      SCOPED_TRACE(name);
      const Ref result = image(name);
      ASSERT_TRUE(result.isValid());
      EXPECT_EQ(std::count(g_Watch.barrierImages.begin(), g_Watch.barrierImages.end(), result), 2);
      EXPECT_EQ((g_Watch.layouts[{result.d.id, 0u}]), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    }
    EXPECT_TRUE(g_Watch.dispatches.empty());
  }
  for (const char* name : results)
  {
    const std::vector<float> red = readRed(image(name), 0u, name == results[2] ? 8u : 4u);
    EXPECT_EQ(std::count(red.begin(), red.end(), 0.0f), std::ptrdiff_t(red.size())) << name;
  }
  expectCleanShutdown(log);
}

TEST_F(BloomPassGpuTest, TheShippedFrameRunsEveryPostProcessPassAndAReloadGivesEverythingBack)
{
  useConfiguration();
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildCamera();
  Settings::ms_QualitySettings.eyeAdaptationEnabled = true;
  renderFrames(3u);
  for (const char* label : {"(Render Pass) Bloom: Bloom", "(Render Pass) EyeAdaptation: EyeAdaptation",
                            "(Render Pass) MotionBlur: MotionBlur", "(Render Pass) Lensflares: Lensflares"})
    EXPECT_EQ(Statistics::ms_CpuTimings.count(Foundation::Name(label).m_Hash), 1u) << label << " was not recorded";
  // The steps inside the motion blur and the lens flares are GPU timers of their own, by their
  // labels, for a profiling run to show.
  std::set<std::string> gpuScopes;
  for (uint64_t token = 1u; *Profiler::getGpuScopeName(token) != '\0'; ++token)
    gpuScopes.insert(Profiler::getGpuScopeName(token));
  for (const char* step : {"MotionBlur / Velocity Encoding", "MotionBlur / Tile Max Horizontal", "MotionBlur / Tile Max Vertical",
                           "MotionBlur /  Neighbor Max", "MotionBlur / Filtering", "Render Lensflares Brightpass",
                           "Render Lens Ghosts", "Render Lensflares Filter", "Combine Lensflares", "Render Lensflares Blur"})
    EXPECT_EQ(gpuScopes.count(step), 1u) << step << " has no GPU timer";
  const size_t freeQueries = Statistics::ms_VulkanAvailableTimestampQueryIndices.size();
  const uint32_t timingEntries = Testing::allocatedTimingEntries();
  const size_t images = Resources::Image::ms_ActiveRefs.size();
  const size_t buffers = Resources::Buffer::ms_ActiveRefs.size();
  const size_t computeCommands = Resources::ComputeCommand::ms_ActiveRefs.size();
  const Ref lumBuffer = RenderPasses::Bloom::lumBuffer();
  ASSERT_TRUE(Resources::Buffer::isAlive(lumBuffer));

  // Torn down twice by hand, then once more by the reload: later calls find nothing to give back.
  const RenderPassEntry* passes[] = {System::findRenderPassInstance("Bloom", "Bloom"),
                                     System::findRenderPassInstance("EyeAdaptation", "EyeAdaptation"),
                                     System::findRenderPassInstance("MotionBlurRenderStep1", "MotionBlurRenderStep1"),
                                     System::findRenderPassInstance("MotionBlur", "MotionBlur"),
                                     System::findRenderPassInstance("Lensflares", "Lensflares")};
  for (const RenderPassEntry* pass : passes)
    ASSERT_NE(pass, nullptr);
  // The Bloom teardown gives its fourteen commands back in one list: the bright-pass, bright and
  // average-luminance commands, then every blur along X, every blur along Y, every addition.
  using BloomPool = RenderPasses::PassPool<RenderPasses::BloomData>;
  const uint32_t bloomId = passes[0]->ref.d.id;
  std::vector<uint32_t> releaseOrder;
  for (const Ref command : {BloomPool::ms_Data.brightLumComputeCommandRef[bloomId], BloomPool::ms_Data.brightComputeCommandRef[bloomId],
                            BloomPool::ms_Data.avgLumComputeCommandRef[bloomId]})
    releaseOrder.push_back(command.d.id);
  for (const auto* list : {&BloomPool::ms_Data.blurXComputeCommandRefs[bloomId], &BloomPool::ms_Data.blurYComputeCommandRefs[bloomId],
                           &BloomPool::ms_Data.addComputeCommandRefs[bloomId]})
    for (const Ref command : *list)
      releaseOrder.push_back(command.d.id);
  ASSERT_EQ(releaseOrder.size(), 14u);
  for (int call = 0; call < 2; ++call)
  {
    RenderPasses::Bloom::deinit(passes[0]->ref);
    if (call == 0)
    {
      const auto& freeIds = Resources::ComputeCommand::ms_FreeIds;
      ASSERT_GE(freeIds.size(), releaseOrder.size());
      EXPECT_EQ(std::vector<uint32_t>(freeIds.end() - releaseOrder.size(), freeIds.end()), releaseOrder)
          << "the ids given back, in the order the teardown released them";
    }
    RenderPasses::EyeAdaptation::deinit(passes[1]->ref);
    RenderPasses::MotionBlurRenderStep1::deinit(passes[2]->ref);
    RenderPasses::MotionBlur::deinit(passes[3]->ref);
    RenderPasses::Lensflares::deinit(passes[4]->ref);
  }
  EXPECT_FALSE(Resources::Buffer::isAlive(lumBuffer));
  EXPECT_EQ(Resources::Image::ms_ActiveRefs.size(), images - 15u);
  // The eye adaptation's static read-back outlives the teardown, for the next set-up to take.
  EXPECT_EQ(Resources::Buffer::ms_ActiveRefs.size(), buffers - 3u);
  EXPECT_EQ(Resources::ComputeCommand::ms_ActiveRefs.size(), computeCommands - 29u);
  EXPECT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), freeQueries + 10u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);

  ASSERT_TRUE(System::loadRendererConfig("posttest.renderer_config.json"));
  renderFrames(2u);
  EXPECT_TRUE(Resources::Buffer::isAlive(RenderPasses::Bloom::lumBuffer()));
  EXPECT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), freeQueries);
  EXPECT_EQ(Testing::allocatedTimingEntries(), timingEntries);
  EXPECT_EQ(Resources::Image::ms_ActiveRefs.size(), images);
  EXPECT_EQ(Resources::Buffer::ms_ActiveRefs.size(), buffers);
  EXPECT_EQ(Resources::ComputeCommand::ms_ActiveRefs.size(), computeCommands);

  System::unloadRendererConfig();
  for (const char* name : {"BloomBlur", "LumImage", "HistogramTexture", "MotionBlurBuffer", "Lensflares0", "LensGhost"})
    EXPECT_EQ(Resources::Image::ms_NameResourceMap.count(Foundation::Name(name).m_Hash), 0u) << name;
  for (const char* name : {"BloomBlurX", "LuminanceHistogram", "VelocityEncoding", "LensflareFilter1", "LensGhost"})
    EXPECT_EQ(Resources::ComputeCommand::ms_NameResourceMap.count(Foundation::Name(name).m_Hash), 0u) << name;
  expectCleanShutdown(log);
}
} // namespace
