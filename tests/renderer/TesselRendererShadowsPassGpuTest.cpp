// The "Shadows" pass of the shipped configuration in the whole renderer on lavapipe with
// validation, at the shipped "high" shadow settings (512 x 512, 3 splits, 12 local slots): its layered
// shadow buffer and framebuffers, the depth it leaves where a box stands, its teardown and
// reload, and its set-up anew when the layer count changes. The system starts once per process;
// ctest runs each test on its own.

#include "TesselRendererDefaultScene.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemReload.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererSystemViews.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVulkanState.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "support/TesselRendererGpuTimingEntries.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemImageReadback.h"
#include "support/TesselRendererDataDirectoryTest.h"
#include "support/TesselRendererTestCamera.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Foundation::Name;
using Resources::Ref;
using Testing::LogCapture;
using ShadowsPool = RenderPasses::PassPool<RenderPasses::ShadowsData>;

namespace
{
constexpr float kShadowsFrameTime = 1.0f / 60.0f;
constexpr uint32_t kShadowsResolution = 512u;
constexpr uint32_t kShadowsSplits = 3u;
constexpr uint32_t kShadowsLocalSlots = 12u;

class ShadowsPassGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  ShadowsPassGpuTest() : RendererDataDirectoryTest("tessel-shadows-pass", "simple") {}

  // The renderer with the shadow settings the tests rely on; false (and the test skipped) without a device.
  bool startShadows()
  {
    if (!startRenderer())
      return false;
    EXPECT_EQ(Settings::getShadowSettings().shadowMapResolution, kShadowsResolution);
    EXPECT_EQ(Settings::getShadowSettings().pssmSplitCount, kShadowsSplits);
    EXPECT_EQ(Settings::getShadowSettings().maxDynamicShadowCastingLights, kShadowsLocalSlots);
    return true;
  }

  static void renderFrames(uint32_t p_Count)
  {
    for (uint32_t frame = 0u; frame < p_Count; ++frame)
      System::renderFrame(kShadowsFrameTime, 1.0f);
  }

  // The shipped configuration's one Shadows pass.
  static Ref shadowsPass()
  {
    return ShadowsPool::ms_ActiveRefs.size() == 1u ? ShadowsPool::ms_ActiveRefs[0] : Ref();
  }

  // The camera "ActiveCamera" at p_Position looking down -Z.
  static Ref makeCamera(const glm::vec3& p_Position)
  {
    return Testing::createTestCamera("ActiveCamera", p_Position, glm::vec3(0.0f, 0.0f, -1.0f), 320.0f / 180.0f);
  }

  // A spot light at p_Position shining straight down, with a shadow.
  static Ref makeShadowSpot(const glm::vec3& p_Position)
  {
    using Resources::Light;
    const Ref light = Light::createResource(Name("ShadowsTestSpot"));
    SOA_RES(Light, descLightType, light) = 1u;
    SOA_RES(Light, descFlags, light) = 1u << 1;
    SOA_RES(Light, descPosition, light) = p_Position;
    SOA_RES(Light, descRotation, light) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    SOA_RES(Light, descColor, light) = glm::vec3(1.0f);
    SOA_RES(Light, descIntensity, light) = 1000.0f;
    SOA_RES(Light, descRange, light) = 1500.0f;
    SOA_RES(Light, descInnerConeAngle, light) = 0.4f;
    SOA_RES(Light, descOuterConeAngle, light) = 0.6f;
    SOA_RES(Light, descMaxDistance, light) = 20000.0f;
    SOA_RES(Light, descFadeRange, light) = 0.1f;
    SOA_RES(Light, descMaxShadowDistance, light) = 10000.0f;
    SOA_RES(Light, descShadowStrength, light) = 1.0f;
    SOA_RES(Light, descLightScalarD, light) = 1.0f;
    const Ref frustum = Resources::Frustum::createResource(Name("ShadowsTestSpot_Frustum"));
    SOA_RES(Resources::Frustum, frustumFlags, frustum) = 0u;
    SOA_RES(Light, frustumRef, light) = frustum;
    return light;
  }

  // Layer p_Layer of the shadow buffer as floats, read in shader-read layout and left in it: the
  // validation layer reports a layer the frame left in another layout.
  static std::vector<float> readShadowLayer(Ref p_Image, uint32_t p_Layer)
  {
    const std::vector<uint8_t> bytes = Testing::readSystemImageLayer(p_Image, VK_IMAGE_ASPECT_DEPTH_BIT, p_Layer,
                                                                     VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, sizeof(float));
    std::vector<float> depths(bytes.size() / sizeof(float));
    memcpy(depths.data(), bytes.data(), depths.size() * sizeof(float));
    EXPECT_EQ(depths.size(), size_t(kShadowsResolution) * kShadowsResolution);
    return depths;
  }

  // The texel of a world position in a layer drawn with p_ViewProjection, and its depth there;
  // false when the position is outside that view.
  static bool projectIntoLayer(const glm::mat4& p_ViewProjection, const glm::vec3& p_Position, glm::ivec2& p_Texel,
                               float& p_Depth)
  {
    const glm::vec4 clip = p_ViewProjection * glm::vec4(p_Position, 1.0f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    p_Texel = glm::ivec2(int32_t((ndc.x * 0.5f + 0.5f) * float(kShadowsResolution)),
                         int32_t((ndc.y * 0.5f + 0.5f) * float(kShadowsResolution)));
    p_Depth = ndc.z;
    return ndc.x > -0.9f && ndc.x < 0.9f && ndc.y > -0.9f && ndc.y < 0.9f && ndc.z > 0.0f && ndc.z < 1.0f;
  }

  // -1 outside the layer or for a failed read-back.
  static float depthAt(const std::vector<float>& p_Depths, const glm::ivec2& p_Texel)
  {
    const size_t index = size_t(p_Texel.y) * kShadowsResolution + size_t(p_Texel.x);
    return p_Texel.x >= 0 && p_Texel.y >= 0 && index < p_Depths.size() ? p_Depths[index] : -1.0f;
  }

  static int32_t counter(const std::string& p_Name)
  {
    const auto it = Statistics::ms_CustomCounters.find(Name(p_Name.c_str()).m_Hash);
    return it != Statistics::ms_CustomCounters.end() ? int32_t(it->second.current) : -1;
  }

};
} // namespace

// One layer per split and per local slot, a framebuffer on each, the depth render pass that the
// material passes named "Shadows" draw with, and every layer back in shader-read layout after the
// frames (read in that layout with validation on).
TEST_F(ShadowsPassGpuTest, ShadowsPassBufferLayersFramebuffersAndShaderReadLayout)
{
  LogCapture log;
  if (!startShadows())
    GTEST_SKIP() << "no Vulkan device";
  Tessel::RendererHost::DefaultScene scene;
  ASSERT_TRUE(Tessel::RendererHost::buildDefaultScene(scene));
  for (uint32_t frame = 0u; frame < 4u; ++frame)
  {
    Tessel::RendererHost::updateDefaultScene(scene, kShadowsFrameTime);
    System::renderFrame(kShadowsFrameTime, 1.0f);
  }

  const Ref pass = shadowsPass();
  ASSERT_TRUE(pass.isValid());
  const uint32_t layers = kShadowsSplits + kShadowsLocalSlots;
  const Ref image = SOA_RES(ShadowsPool, shadowBufferRef, pass);
  ASSERT_TRUE(image.isValid());
  EXPECT_EQ(Resources::Image::findByName(Name("ShadowsShadowBuffer")), image);
  EXPECT_EQ(SOA_RES(ShadowsPool, shadowLayerCount, pass), layers);
  EXPECT_EQ(SOA_RES(Resources::Image, descLayerCount, image), layers);
  EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, image), glm::uvec3(kShadowsResolution, kShadowsResolution, 1u));
  EXPECT_EQ(SOA_RES(Resources::Image, descFormat, image), 41u) << "the configuration's \"Depth\"";
  EXPECT_EQ(SOA_RES(Resources::Image, descFlags, image),
            uint16_t(Resources::ImageFlags::kAttachment | Resources::ImageFlags::kSampled));

  const Ref renderPass = SOA_RES(ShadowsPool, shadowRenderPassRef, pass);
  ASSERT_TRUE(renderPass.isValid());
  EXPECT_EQ(Resources::RenderPass::findByName(Name("Shadows")), renderPass);
  const auto& attachments = SOA_RES(Resources::RenderPass, descAttachmentDescs, renderPass);
  ASSERT_EQ(attachments.size(), 1u);
  EXPECT_EQ(attachments[0].format, 41u);
  EXPECT_EQ(attachments[0].flags, uint8_t(Resources::RenderPassAttachmentFlags::kClear));

  const Foundation::Vector<Ref>& framebuffers = SOA_RES(ShadowsPool, shadowFramebufferRefs, pass);
  ASSERT_EQ(framebuffers.size(), layers);
  for (uint32_t layer = 0u; layer < layers; ++layer)
  {
    SCOPED_TRACE(layer);
    const Ref framebuffer = framebuffers[layer];
    ASSERT_TRUE(Resources::Framebuffer::isAlive(framebuffer));
    const auto& framebufferAttachments = SOA_RES(Resources::Framebuffer, descAttachments, framebuffer);
    ASSERT_EQ(framebufferAttachments.size(), 1u);
    EXPECT_EQ(framebufferAttachments[0].imageRef, image);
    EXPECT_EQ(framebufferAttachments[0].layer, layer);
    EXPECT_EQ(SOA_RES(Resources::Framebuffer, descExtent, framebuffer), glm::uvec2(kShadowsResolution));
    EXPECT_EQ(SOA_RES(Resources::Framebuffer, descRenderPassRef, framebuffer), renderPass);
  }

  // The default scene casts into the splits and, through its spot and box lights, into local layers.
  EXPECT_GT(counter("Render Pass 'Shadows': Visible Draw Commands (Main Light)"), 0);
  EXPECT_GT(counter("Render Pass 'Shadows': Dispatched Triangle Count (Main Light)"), 0);
  EXPECT_GT(counter("Render Pass 'Shadows': Visible Draw Commands (Local Lights)"), 0);
  uint32_t layersWithDepth = 0u;
  uint32_t localLayersWithDepth = 0u;
  for (uint32_t layer = 0u; layer < layers; ++layer)
  {
    const std::vector<float> depths = readShadowLayer(image, layer);
    bool written = false;
    for (const float depth : depths)
      written = written || depth < 1.0f;
    layersWithDepth += written ? 1u : 0u;
    localLayersWithDepth += written && layer >= kShadowsSplits ? 1u : 0u;
  }
  EXPECT_GE(layersWithDepth, 1u);
  EXPECT_GE(localLayersWithDepth, 1u);
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}

// A box alone in view: the split that sees it holds the box's depth where it stands and the
// clear depth elsewhere; a spot light above it does the same in its slot's layer.
TEST_F(ShadowsPassGpuTest, ShadowsPassShadowMapHoldsTheBoxDepth)
{
  LogCapture log;
  if (!startShadows())
    GTEST_SKIP() << "no Vulkan device";
  makeCamera(glm::vec3(0.0f, 0.0f, 1200.0f));
  const glm::vec3 boxPosition(0.0f, 0.0f, 0.0f);
  const Ref box = Resources::MeshInstance::create(Name("ShadowsTestBox"));
  SOA_RES(Resources::MeshInstance, descMeshName, box) = Name("renderer_default_cube").m_Hash;
  SOA_RES(Resources::MeshInstance, descPosition, box) = boxPosition;
  SOA_RES(Resources::MeshInstance, descScale, box) = glm::vec3(100.0f);
  System::queueCreate(box);
  const Ref spot = makeShadowSpot(glm::vec3(0.0f, 800.0f, 0.0f));
  renderFrames(3u);

  const Ref pass = shadowsPass();
  ASSERT_TRUE(pass.isValid());
  const Ref image = SOA_RES(ShadowsPool, shadowBufferRef, pass);
  ASSERT_FALSE(System::ms_FrustumSets.empty());
  const FrustumSet& set = System::ms_FrustumSets[0];
  ASSERT_EQ(set.frustumCount, 1u + kShadowsSplits);

  bool boxSeen = false;
  for (uint32_t split = 1u; split <= kShadowsSplits && !boxSeen; ++split)
  {
    const Ref splitFrustum = System::ms_FrameFrustums[set.frustumIndices[split]];
    const glm::mat4 viewProjection = SOA_RES(Resources::Frustum, viewProjectionMatrix, splitFrustum);
    glm::ivec2 texel;
    float centreDepth = 0.0f;
    if (!projectIntoLayer(viewProjection, boxPosition, texel, centreDepth))
      continue;
    boxSeen = true;
    SCOPED_TRACE(split);
    const std::vector<float> depths = readShadowLayer(image, split - 1u);
    // The box's faces towards the light lie nearer than its centre.
    EXPECT_LT(depthAt(depths, texel), centreDepth);
    EXPECT_GT(depthAt(depths, texel), 0.0f);
    glm::ivec2 besideTexel;
    float besideDepth = 0.0f;
    if (projectIntoLayer(viewProjection, boxPosition + glm::vec3(400.0f, 0.0f, 0.0f), besideTexel, besideDepth))
    {
      EXPECT_EQ(depthAt(depths, besideTexel), 1.0f) << "beside the box";
    }
    EXPECT_EQ(depthAt(depths, glm::ivec2(1, 1)), 1.0f) << "the layer's corner";
  }
  EXPECT_TRUE(boxSeen) << "no split sees the box";

  // The spot's layer follows the splits.
  const uint8_t slot = SOA_RES(Resources::Light, shadowSlot, spot);
  ASSERT_LT(uint32_t(slot), kShadowsLocalSlots);
  const Ref spotFrustum = SOA_RES(Resources::Light, frustumRef, spot);
  glm::ivec2 texel;
  float centreDepth = 0.0f;
  ASSERT_TRUE(projectIntoLayer(SOA_RES(Resources::Frustum, viewProjectionMatrix, spotFrustum), boxPosition, texel, centreDepth));
  const std::vector<float> spotDepths = readShadowLayer(image, kShadowsSplits + slot);
  EXPECT_LT(depthAt(spotDepths, texel), centreDepth);
  EXPECT_EQ(depthAt(spotDepths, glm::ivec2(1, 1)), 1.0f);
  EXPECT_EQ(counter("Render Pass 'Shadows': Visible Draw Commands (Local Lights)"), 1);

  // The sun's two gate values: below the smallest float step the splits draw nothing, at it
  // they draw; the local light is drawn either way.
  struct GateCase
  {
    const char* label;
    float intensity;
    float dirW;
    bool splitsDrawn;
  };
  const GateCase gates[] = {
      {"intensity 0", 0.0f, 1.0f, false},
      {"direction's w 0", 10.0f, 0.0f, false},
      {"intensity just below the step", FLT_EPSILON * 0.5f, 1.0f, false},
      {"intensity at the step", FLT_EPSILON, 1.0f, true},
      {"direction's w at the step", 10.0f, FLT_EPSILON, true},
  };
  FrameParameters& parameters = g_FrameParameters;
  const float shippedIntensity = parameters.directionalLightIntensity;
  const float shippedDirW = parameters.directionalLightDirW;
  for (const GateCase& gate : gates)
  {
    SCOPED_TRACE(gate.label);
    parameters.directionalLightIntensity = gate.intensity;
    parameters.directionalLightDirW = gate.dirW;
    renderFrames(1u);
    const int32_t mainLight = counter("Render Pass 'Shadows': Visible Draw Commands (Main Light)");
    if (gate.splitsDrawn)
      EXPECT_GT(mainLight, 0);
    else
      EXPECT_EQ(mainLight, 0);
    EXPECT_EQ(counter("Render Pass 'Shadows': Visible Draw Commands (Local Lights)"), 1);
  }
  parameters.directionalLightIntensity = shippedIntensity;
  parameters.directionalLightDirW = shippedDirW;
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}

// A reload gives every Ref and timestamp index back and takes as many again; the teardown alone
// gives back the pass's timing entry, its image, render pass and framebuffers, and a second
// teardown changes nothing.
TEST_F(ShadowsPassGpuTest, ShadowsPassReloadAndTeardownGiveEverythingBack)
{
  LogCapture log;
  if (!startShadows())
    GTEST_SKIP() << "no Vulkan device";
  makeCamera(glm::vec3(0.0f, 0.0f, 1200.0f));
  renderFrames(2u);
  const uint32_t timingEntries = Testing::allocatedTimingEntries();
  const size_t freeQueries = Statistics::ms_VulkanAvailableTimestampQueryIndices.size();
  const size_t images = Resources::Image::ms_ActiveRefs.size();
  const size_t renderPasses = Resources::RenderPass::ms_ActiveRefs.size();
  const size_t framebuffers = Resources::Framebuffer::ms_ActiveRefs.size();
  const Ref oldImage = Resources::Image::findByName(Name("ShadowsShadowBuffer"));

  System::reloadConfiguration();
  renderFrames(2u);
  EXPECT_EQ(Testing::allocatedTimingEntries(), timingEntries);
  EXPECT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), freeQueries);
  EXPECT_EQ(Resources::Image::ms_ActiveRefs.size(), images);
  EXPECT_EQ(Resources::RenderPass::ms_ActiveRefs.size(), renderPasses);
  EXPECT_EQ(Resources::Framebuffer::ms_ActiveRefs.size(), framebuffers);
  const Ref newImage = Resources::Image::findByName(Name("ShadowsShadowBuffer"));
  EXPECT_TRUE(Resources::Image::isAlive(newImage));
  EXPECT_FALSE(Resources::Image::isAlive(oldImage)) << "the old shadow buffer is gone";

  const Ref pass = shadowsPass();
  ASSERT_TRUE(pass.isValid());
  for (uint32_t teardown = 0u; teardown < 2u; ++teardown)
  {
    SCOPED_TRACE(teardown);
    RenderPasses::Shadows::deinit(pass);
    EXPECT_EQ(Testing::allocatedTimingEntries(), timingEntries - 1u);
    EXPECT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), freeQueries + 2u);
    EXPECT_EQ(Resources::Image::ms_ActiveRefs.size(), images - 1u);
    EXPECT_EQ(Resources::RenderPass::ms_ActiveRefs.size(), renderPasses - 1u);
    EXPECT_EQ(Resources::Framebuffer::ms_ActiveRefs.size(), framebuffers - (kShadowsSplits + kShadowsLocalSlots));
    EXPECT_FALSE(SOA_RES(ShadowsPool, shadowBufferRef, pass).isValid());
    EXPECT_FALSE(SOA_RES(ShadowsPool, shadowRenderPassRef, pass).isValid());
    EXPECT_TRUE(SOA_RES(ShadowsPool, shadowFramebufferRefs, pass).empty());
    EXPECT_TRUE(SOA_RES(ShadowsPool, materialPassNames, pass).empty());
    EXPECT_EQ(SOA_RES(ShadowsPool, gpuTimingEntryIndex, pass), Statistics::kInvalidGpuTiming);
  }
  // Its step still runs, with no pass to record.
  renderFrames(1u);
  System::shutdown();
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
}

// A settings change that alters the layer count sets the pass up anew at the next frame, with a
// buffer of the new count; until then nothing beyond the old layers is drawn.
TEST_F(ShadowsPassGpuTest, ShadowsPassLayerCountChangeSetsThePassUpAnew)
{
  LogCapture log;
  if (!startShadows())
    GTEST_SKIP() << "no Vulkan device";
  makeCamera(glm::vec3(0.0f, 0.0f, 1200.0f));
  renderFrames(2u);
  ASSERT_EQ(SOA_RES(ShadowsPool, shadowLayerCount, shadowsPass()), kShadowsSplits + kShadowsLocalSlots);

  Settings::ms_QualitySettings.shadows.maxDynamicShadowCastingLights = 4u;
  renderFrames(3u);
  EXPECT_EQ(log.count("the shadow settings ask for 7 layers instead of 15"), 1u);
  const Ref pass = shadowsPass();
  ASSERT_TRUE(pass.isValid());
  EXPECT_EQ(SOA_RES(ShadowsPool, shadowLayerCount, pass), 7u);
  const Ref image = SOA_RES(ShadowsPool, shadowBufferRef, pass);
  ASSERT_TRUE(image.isValid());
  EXPECT_EQ(SOA_RES(Resources::Image, descLayerCount, image), 7u);
  EXPECT_EQ(SOA_RES(ShadowsPool, shadowFramebufferRefs, pass).size(), 7u);
  for (uint32_t layer = 0u; layer < 7u; ++layer)
    readShadowLayer(image, layer);
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}
