// The volumetrics and refraction passes in the whole renderer on lavapipe with validation: the
// shipped frame on a small scene (a ground plane and a box under the sun, a fog volume in front of
// the camera) makes the five volumes, alternates their history slots and brightens the scatter
// volume inside the fog's footprint only (nothing with the lighting features off), and without the
// sun by a point light within its range and a spot inside its cone only; a frame of the
// refraction pass alone (with synchronisation validation) blurs one bright texel of "SceneHDR"
// wider at every mip and leaves both images in the layouts later passes expect; a reload gives
// back every resource and timestamp query. Read-backs go through temporary directories; the
// system starts once per process, and ctest runs each test on its own.

#include "TesselRendererFrameParameters.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererSystemVulkan.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "support/TesselRendererGpuTimingEntries.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTestLight.h"
#include "support/TesselRendererSystemImageReadback.h"
#include "support/TesselRendererDataDirectoryTest.h"
#include "support/TesselRendererTestCamera.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Ref;

namespace
{
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr uint32_t kWidth = 320u;
constexpr uint32_t kHeight = 180u;
const glm::uvec3 kVolumeResolution(64u, 36u, 32u);
const glm::vec3 kEye(0.0f, 700.0f, 1500.0f);
const glm::vec3 kTarget(0.0f, 0.0f, 200.0f);
const glm::vec3 kFogCentre(0.0f, 150.0f, 400.0f);
using VolumetricsPool = RenderPasses::PassPool<RenderPasses::VolumetricsData>;

class VolumetricsPassGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  VolumetricsPassGpuTest() : RendererDataDirectoryTest("tessel-volumetrics-pass") {}

  void TearDown() override
  {
    RendererDataDirectoryTest::TearDown();
    unsetenv("VK_LAYER_ENABLES");
    unsetenv("VK_KHRONOS_VALIDATION_VALIDATE_SYNC");
  }

  // The shipped frame, or the steps given, with the renderer's settings for 320 x 180.
  void useConfiguration(const char* p_Steps = nullptr)
  {
    writeConfigurationFromShipped("volumetricstest", p_Steps);
    enterDataDirectory("volumetricstest");
  }

  static void makeMesh(const char* p_Name, const char* p_Mesh, const glm::vec3& p_Position, const glm::vec3& p_Scale)
  {
    using Resources::MeshInstance;
    const Ref instance = MeshInstance::create(Foundation::Name(p_Name));
    ASSERT_TRUE(instance.isValid());
    SOA_RES(MeshInstance, descMeshName, instance) = Foundation::Name(p_Mesh).m_Hash;
    SOA_RES(MeshInstance, descPosition, instance) = p_Position;
    SOA_RES(MeshInstance, descScale, instance) = p_Scale;
    System::queueCreate(instance);
  }

  // The camera, the plane and the box under the sun (of intensity p_SunIntensity); with p_Fog a
  // fog volume before the camera.
  static void buildScene(bool p_Fog, float p_SunIntensity = 10.0f)
  {
    ASSERT_TRUE(Testing::createTestCamera("ActiveCamera", kEye, kTarget - kEye).isValid());
    makeMesh("GroundPlane", "renderer_procedural_plane", glm::vec3(0.0f), glm::vec3(2000.0f, 1.0f, 2000.0f));
    makeMesh("Box", "renderer_default_cube", glm::vec3(-300.0f, 100.0f, 0.0f), glm::vec3(100.0f));
    g_FrameParameters.directionalLightDirection = glm::normalize(glm::vec3(1.0f, 0.35f, 0.0f));
    g_FrameParameters.directionalLightDirW = 1.0f;
    g_FrameParameters.directionalLightColor = glm::vec3(1.0f);
    g_FrameParameters.directionalLightIntensity = p_SunIntensity;
    if (!p_Fog)
      return;
    using Resources::FogVolume;
    const Ref fog = FogVolume::createResource(Foundation::Name("TestFog"));
    ASSERT_TRUE(fog.isValid());
    SOA_RES(FogVolume, descShape, fog) = 0u;
    SOA_RES(FogVolume, descPosition, fog) = kFogCentre;
    SOA_RES(FogVolume, descRotation, fog) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    SOA_RES(FogVolume, descHalfExtents, fog) = glm::vec3(150.0f);
    SOA_RES(FogVolume, descColor, fog) = glm::vec3(1.0f);
    SOA_RES(FogVolume, descFogScalarA, fog) = 2.0f;
    SOA_RES(FogVolume, descNoiseImageRef, fog) = Ref();
    SOA_RES(FogVolume, descMaxDistance, fog) = 50000.0f;
    SOA_RES(FogVolume, descFadeRange, fog) = 0.1f;
  }

  static void renderFrames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      System::renderFrame(kFrameTime, 1.0f);
    SystemVulkan::waitForAllFrames();
  }

  // Where a world position lands in the volume's x-y cells.
  static glm::ivec2 cellOf(const glm::vec3& p_Position)
  {
    const glm::mat4 view = Resources::computeLookAtMatrix(kEye, kTarget, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 projection = Resources::computeReversedPerspectiveProjection(1.0f, 16.0f / 9.0f, 10.0f, 100000.0f);
    const glm::vec4 clip = projection * view * glm::vec4(p_Position, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2(glm::vec2(ndc * 0.5f + 0.5f) * glm::vec2(kVolumeResolution.x, kVolumeResolution.y));
  }

  // The scatter volume's last slice: the light scattered over the whole depth, per x-y cell.
  static std::vector<glm::vec4> readLastScatterSlice()
  {
    const Ref scatter = Resources::Image::findByName(Foundation::Name("VolumetricsScatterBuffer"));
    const std::vector<uint8_t> bytes = Testing::readSystemImageSubresource(
        scatter, VK_IMAGE_ASPECT_COLOR_BIT, 0u, 0u, kVolumeResolution.z - 1u, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 8u);
    std::vector<glm::vec4> texels(bytes.size() / 8u);
    for (size_t i = 0u; i < texels.size(); ++i)
    {
      uint16_t halves[4];
      memcpy(halves, bytes.data() + i * 8u, sizeof(halves));
      texels[i] = glm::vec4(glm::unpackHalf1x16(halves[0]), glm::unpackHalf1x16(halves[1]), glm::unpackHalf1x16(halves[2]),
                            glm::unpackHalf1x16(halves[3]));
    }
    return texels;
  }

  static float scatteredAt(const std::vector<glm::vec4>& p_Slice, glm::ivec2 p_Cell)
  {
    const glm::ivec2 cell = glm::clamp(p_Cell, glm::ivec2(0), glm::ivec2(kVolumeResolution.x - 1u, kVolumeResolution.y - 1u));
    return glm::dot(glm::vec3(p_Slice[size_t(cell.y) * kVolumeResolution.x + size_t(cell.x)]), glm::vec3(1.0f / 3.0f));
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

// The refraction pass's tests share the set-up.
class RefractionPassGpuTest : public VolumetricsPassGpuTest
{
};

TEST_F(VolumetricsPassGpuTest, TheFiveVolumesAreMadeAndTheHistorySlotsAlternate)
{
  useConfiguration();
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildScene(false);
  struct Volume
  {
    const char* name;
    uint8_t format;
  };
  for (const Volume& volume : {Volume{"VolumetricsAccumBuffer0", 11u}, Volume{"VolumetricsLightingBuffer0", 17u},
                               Volume{"VolumetricsAccumBuffer1", 11u}, Volume{"VolumetricsLightingBuffer1", 17u},
                               Volume{"VolumetricsScatterBuffer", 11u}})
  {
    const Ref image = Resources::Image::findByName(Foundation::Name(volume.name));
    ASSERT_TRUE(image.isValid()) << volume.name;
    EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, image), kVolumeResolution) << volume.name;
    EXPECT_EQ(SOA_RES(Resources::Image, descFormat, image), volume.format) << volume.name;
    EXPECT_EQ(SOA_RES(Resources::Image, descFlags, image), 0x30u) << volume.name;
    EXPECT_EQ(SOA_RES(Resources::Image, streamingRegistrationCount, image), 1u) << volume.name;
  }
  const RenderPassEntry* entry = System::findRenderPassInstance("Volumetrics", "Volumetrics");
  ASSERT_NE(entry, nullptr);
  const Ref pass = entry->ref;
  const RenderPasses::RefPair accum = VolumetricsPool::lookup(VolumetricsPool::ms_Data.accumComputeCommandRefs, pass);
  const RenderPasses::RefPair scatter = VolumetricsPool::lookup(VolumetricsPool::ms_Data.scatterComputeCommandRefs, pass);
  for (int slot = 0; slot < 2; ++slot)
  {
    EXPECT_EQ(SOA_RES(Resources::ComputeCommand, descDispatchSize, accum.refs[slot]), glm::uvec3(16u, 9u, 8u));
    EXPECT_EQ(SOA_RES(Resources::ComputeCommand, descDispatchSize, scatter.refs[slot]), glm::uvec3(8u, 5u, 1u));
  }

  // A frame gives new per-instance offsets to the commands of its slot only.
  constexpr uint32_t kUntouched = 0xFFFFFF00u;
  for (uint32_t frame = 0u; frame < 4u; ++frame)
  {
    const uint32_t counter = VolumetricsPool::lookup(VolumetricsPool::ms_Data.frameCounter, pass);
    EXPECT_EQ(counter, frame);
    for (const Ref command : {accum.refs[0], accum.refs[1], scatter.refs[0], scatter.refs[1]})
      for (uint32_t& offset : SOA_RES(Resources::ComputeCommand, dynamicOffsets, command))
        offset = kUntouched;
    renderFrames(1u);
    const uint32_t slot = frame & 1u;
    for (const Ref command : {accum.refs[slot], scatter.refs[slot]})
      EXPECT_NE(SOA_RES(Resources::ComputeCommand, dynamicOffsets, command).front(), kUntouched) << "frame " << frame;
    for (const Ref command : {accum.refs[1u - slot], scatter.refs[1u - slot]})
      EXPECT_EQ(SOA_RES(Resources::ComputeCommand, dynamicOffsets, command).front(), kUntouched) << "frame " << frame;
  }
  EXPECT_EQ(log.count("No 'Volumetrics' pass in the frame"), 0u);
  expectCleanShutdown(log);
}

TEST_F(VolumetricsPassGpuTest, TheFogBrightensTheScatterVolumeInsideItsFootprintOnly)
{
  useConfiguration();
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildScene(true);
  renderFrames(4u);
  const std::vector<glm::vec4> slice = readLastScatterSlice();
  ASSERT_EQ(slice.size(), size_t(kVolumeResolution.x) * kVolumeResolution.y);
  const float inside = scatteredAt(slice, cellOf(kFogCentre));
  // Beside the fog, over the ground the camera also looks at.
  const float outside = scatteredAt(slice, cellOf(glm::vec3(-900.0f, 0.0f, 400.0f)));
  EXPECT_GT(inside, 1e-3f);
  EXPECT_LT(outside, 0.1f * inside) << "inside " << inside;
  expectCleanShutdown(log);
}

// Without the sun the fog scatters the local lights alone: a point light's within its range, a
// spot's inside its cone. The fog spans x -150 to 150 around its centre; the lit and the dark
// columns both cross it, the dark one farther from the light than its range or its cone reaches.
struct LocalLightCase
{
  glm::vec3 position;
  float range;
  float outerCone;
  glm::vec3 lit;
  glm::vec3 dark;
};

class VolumetricsLocalLightGpuTest : public VolumetricsPassGpuTest
{
protected:
  void expectLitAndDark(const LocalLightCase& p_Case)
  {
    useConfiguration();
    Testing::LogCapture log;
    if (!startRenderer())
      GTEST_SKIP() << "no Vulkan device";
    buildScene(true, 0.0f);
    // A point light (outer cone 0) or a spot shining straight down.
    Testing::TestLight light;
    light.type = p_Case.outerCone > 0.0f ? Testing::kTestSpotLight : Testing::kTestPointLight;
    light.position = p_Case.position;
    light.intensity = 2000.0f;
    light.range = p_Case.range;
    light.innerCone = 0.5f * p_Case.outerCone;
    light.outerCone = p_Case.outerCone;
    Testing::addTestLight("TestLocalLight", light);
    renderFrames(4u);
    const std::vector<glm::vec4> slice = readLastScatterSlice();
    ASSERT_EQ(slice.size(), size_t(kVolumeResolution.x) * kVolumeResolution.y);
    const float lit = scatteredAt(slice, cellOf(p_Case.lit));
    const float dark = scatteredAt(slice, cellOf(p_Case.dark));
    EXPECT_GT(lit, 1e-3f);
    EXPECT_LT(dark, 0.02f * lit) << "lit " << lit;
    expectCleanShutdown(log);
  }
};

TEST_F(VolumetricsLocalLightGpuTest, TheFogScattersAPointLightWithinItsRangeOnly)
{
  const glm::vec3 light = kFogCentre + glm::vec3(-100.0f, 0.0f, 0.0f);
  expectLitAndDark({light, 150.0f, 0.0f, light, kFogCentre + glm::vec3(110.0f, 0.0f, 0.0f)});
}

// The spot, 550 above the fog 80 left of its centre, meets the fog in a circle of 80 to 140 (tan 0.2
// of 400 to 700) around x -80; a volume cell spans about 40 across there.
TEST_F(VolumetricsLocalLightGpuTest, TheFogScattersASpotInsideItsConeOnly)
{
  const glm::vec3 below = kFogCentre + glm::vec3(-80.0f, 0.0f, 0.0f);
  expectLitAndDark({below + glm::vec3(0.0f, 550.0f, 0.0f), 1500.0f, 0.2f, below, kFogCentre + glm::vec3(110.0f, 0.0f, 0.0f)});
}

TEST_F(VolumetricsPassGpuTest, WithTheLightingFeaturesOffTheScatterVolumeStaysDark)
{
  useConfiguration();
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  Settings::ms_QualitySettings.lightingFeatureFlags = 0u;
  buildScene(true);
  renderFrames(4u);
  const std::vector<glm::vec4> slice = readLastScatterSlice();
  ASSERT_EQ(slice.size(), size_t(kVolumeResolution.x) * kVolumeResolution.y);
  float largest = 0.0f;
  for (const glm::vec4& texel : slice)
    largest = std::max(largest, glm::dot(glm::vec3(texel), glm::vec3(1.0f)));
  EXPECT_EQ(largest, 0.0f);
  expectCleanShutdown(log);
}

// Without its Shadows pass the volumes are lit unshadowed through the default shadow image: the
// pass says once that the pass is missing, and its scatter volume still holds lit fog.
TEST_F(VolumetricsPassGpuTest, WithoutItsShadowsPassTheVolumesAreLitUnshadowed)
{
  useConfiguration(R"([
    { "type": "SwitchCamera", "cameraName": "ActiveCamera" },
    { "type": "RenderPassVolumetrics", "name": "Volumetrics", "shadowRenderPassName": "Missing" }
  ])");
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  EXPECT_EQ(log.count("Volumetrics pass 'Volumetrics': no Shadows pass named 'Missing', its volumes are lit unshadowed",
                      Logging::kWarning),
            1u);
  EXPECT_EQ(log.count("shadowPassRef.isValid()"), 1u);
  buildScene(true);
  renderFrames(3u);
  const std::vector<glm::vec4> slice = readLastScatterSlice();
  ASSERT_EQ(slice.size(), size_t(kVolumeResolution.x) * kVolumeResolution.y);
  size_t fogged = 0u;
  for (const glm::vec4& texel : slice)
    if (texel != glm::vec4(0.0f, 0.0f, 0.0f, 1.0f))
      ++fogged;
  EXPECT_GT(fogged, 0u);
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
  Logging::init();
}

// "SceneHDR" holds one bright texel: mip 0 of the chain holds it where it was, each later mip
// spreads it wider (measured in texels of mip 0). Read in the layouts the pass leaves, which the
// validation checks against the layouts it tracks.
TEST_F(RefractionPassGpuTest, ABrightTexelIsBlurredWiderAtEveryMip)
{
  setenv("VK_LAYER_ENABLES", "VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT", 1);
  setenv("VK_KHRONOS_VALIDATION_VALIDATE_SYNC", "true", 1);
  useConfiguration(R"([
    { "type": "SwitchCamera", "cameraName": "ActiveCamera" },
    { "type": "RenderPassRefraction", "name": "Refraction" }
  ])");
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildScene(false);
  renderFrames(1u);
  const Ref sceneHdr = Resources::Image::findByName(Foundation::Name("SceneHDR"));
  const Ref chain = Resources::Image::findByName(Foundation::Name("RefractionBuffer0"));
  ASSERT_TRUE(chain.isValid());
  for (const char* name : {"RefractionBuffer0", "RefractionBuffer1"})
    EXPECT_EQ(SOA_RES(Resources::Image, streamingRegistrationCount, Resources::Image::findByName(Foundation::Name(name))), 1u) << name;
  EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, chain), glm::uvec3(kWidth / 2u, kHeight / 2u, 1u));
  EXPECT_EQ(SOA_RES(Resources::Image, descMipLevelCount, chain), 4u);
  const uint16_t bright[4] = {glm::packHalf1x16(1000.0f), glm::packHalf1x16(1000.0f), glm::packHalf1x16(1000.0f),
                              glm::packHalf1x16(1.0f)};
  const glm::uvec2 texel(kWidth / 2u, kHeight / 2u);
  ASSERT_TRUE(Testing::writeSystemImageTexel(sceneHdr, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, texel.x, texel.y, bright, 8u));
  renderFrames(1u);

  float previousWidth = 0.0f;
  for (uint32_t mip = 0u; mip < 4u; ++mip)
  {
    SCOPED_TRACE(testing::Message() << "mip " << mip);
    const glm::uvec2 size = glm::max(glm::uvec2(kWidth / 2u, kHeight / 2u) >> mip, glm::uvec2(1u));
    const std::vector<uint8_t> bytes = Testing::readSystemImageSubresource(chain, VK_IMAGE_ASPECT_COLOR_BIT, mip, 0u, 0u,
                                                                           VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 4u);
    ASSERT_EQ(bytes.size(), size_t(size.x) * size.y * 4u);
    // The row through the texel: how many of its texels hold a share of it.
    const uint32_t row = std::min((texel.y / 2u) >> mip, size.y - 1u);
    float largest = 0.0f;
    std::vector<float> values(size.x);
    for (uint32_t x = 0u; x < size.x; ++x)
    {
      uint32_t word = 0u;
      memcpy(&word, bytes.data() + (size_t(row) * size.x + x) * 4u, sizeof(word));
      values[x] = glm::unpackF2x11_1x10(word).g;
      largest = std::max(largest, values[x]);
    }
    ASSERT_GT(largest, 0.0f) << "the mip holds the texel";
    const float covered = float(std::count_if(values.begin(), values.end(), [&](float p_Value) { return p_Value > largest * 0.01f; }));
    const float width = covered * float(1u << mip);
    EXPECT_GT(width, previousWidth);
    previousWidth = width;
  }
  // Written as a colour attachment again: read in that layout without a validation message.
  EXPECT_FALSE(Testing::readSystemImageLayer(sceneHdr, VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 8u).empty());
  expectCleanShutdown(log);
}

TEST_F(VolumetricsPassGpuTest, ReloadAndShutdownGiveBackEveryResourceAndTimestampQuery)
{
  useConfiguration();
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildScene(true);
  renderFrames(3u);
  for (const char* label : {"(Render Pass) Volumetrics: Volumetrics", "(Render Pass) Refraction: Refraction"})
    EXPECT_EQ(Statistics::ms_CpuTimings.count(Foundation::Name(label).m_Hash), 1u) << label << " was not recorded";
  const size_t freeQueries = Statistics::ms_VulkanAvailableTimestampQueryIndices.size();
  const uint32_t timingEntries = Testing::allocatedTimingEntries();
  const size_t images = Resources::Image::ms_ActiveRefs.size();
  const size_t computeCommands = Resources::ComputeCommand::ms_ActiveRefs.size();

  // Torn down twice by hand, then once more by the reload: later calls find nothing to give back.
  const RenderPassEntry* volumetrics = System::findRenderPassInstance("Volumetrics", "Volumetrics");
  const RenderPassEntry* refraction = System::findRenderPassInstance("Refraction", "Refraction");
  ASSERT_NE(volumetrics, nullptr);
  ASSERT_NE(refraction, nullptr);
  for (int call = 0; call < 2; ++call)
  {
    RenderPasses::Volumetrics::deinit(volumetrics->ref);
    RenderPasses::Refraction::deinit(refraction->ref);
  }
  EXPECT_EQ(Resources::Image::ms_ActiveRefs.size(), images - 7u);
  EXPECT_EQ(Resources::ComputeCommand::ms_ActiveRefs.size(), computeCommands - 13u);
  EXPECT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), freeQueries + 4u);
  EXPECT_EQ(log.count("Trying to free *static* image resource"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);

  ASSERT_TRUE(System::loadRendererConfig("volumetricstest.renderer_config.json"));
  renderFrames(2u);
  EXPECT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), freeQueries);
  EXPECT_EQ(Testing::allocatedTimingEntries(), timingEntries);
  EXPECT_EQ(Resources::Image::ms_ActiveRefs.size(), images);
  EXPECT_EQ(Resources::ComputeCommand::ms_ActiveRefs.size(), computeCommands);

  System::unloadRendererConfig();
  for (const char* name : {"VolumetricsScatterBuffer", "VolumetricsAccumBuffer0", "RefractionBuffer0", "RefractionBuffer1"})
    EXPECT_EQ(Resources::Image::ms_NameResourceMap.count(Foundation::Name(name).m_Hash), 0u) << name;
  for (const char* name : {"VolumetricsAccum", "VolumetricsScatter", "RefractionDownsample", "RefractionBlurX"})
    EXPECT_EQ(Resources::ComputeCommand::ms_NameResourceMap.count(Foundation::Name(name).m_Hash), 0u) << name;
  expectCleanShutdown(log);
}
} // namespace
