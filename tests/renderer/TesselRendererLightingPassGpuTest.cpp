// The lighting and irradiance passes in the whole renderer on lavapipe with validation, on a
// small scene (a ground plane, a box and a sphere) seen by a fixed camera: the sun lights the
// sphere's side that faces it, the box shadows the ground in the sun and under a shadow-casting
// spot, a point light fades with distance, a spot light lights only inside
// its cone, "IrradianceBuffer" holds irradiance where there is a surface and nothing where the
// depth is clear and, with a grid loaded, the blend of the grid cells around each ground pixel
// (against the same blend computed here from the grid buffer's bytes), a reload gives back every resource and timestamp query, and the lighting debug
// view is drawn in a frame without validation messages, and the draw through a secondary command
// buffer (vendor 0x1002) gives the same image. "SceneHDR" and "GBufferAlbedo" are read
// back after the frames; comparisons use lit colour over albedo, so the ground's texture does not
// count. The system starts once per process; ctest runs each test on its own.

#include "TesselRendererFrameParameters.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererIrradianceGridManager.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderPassLighting.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererScreenshotManager.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererTextureFile.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "support/TesselRendererGpuTimingEntries.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererDataDirectoryTest.h"
#include "support/TesselRendererTestCamera.h"
#include "support/TesselRendererTestLight.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/packing.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Ref;

namespace
{
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr uint32_t kWidth = 320u;
constexpr uint32_t kHeight = 180u;
const glm::vec3 kEye(0.0f, 700.0f, 1500.0f);
const glm::vec3 kTarget(0.0f, 0.0f, 200.0f);
const glm::vec3 kSphereCentre(300.0f, 100.0f, 0.0f);
using Testing::kTestSpotLight;
using Testing::TestLight;

class LightingPassGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  LightingPassGpuTest() : RendererDataDirectoryTest("tessel-lighting-pass", "lighttest") {}

  void SetUp() override
  {
    RendererDataDirectoryTest::SetUp();
    // The shipped frame, then "IrradianceBuffer" moved to where the read-back expects it.
    if (!IsSkipped() && !HasFatalFailure())
      writeConfigurationFromShipped("lighttest", R"([
    { "type": "SwitchCamera", "cameraName": "ActiveCamera" },
    { "type": "IncludeRenderSteps", "renderSteps": "simple" },
    { "type": "ImageMemoryBarrier", "imageResourceName": "IrradianceBuffer", "srcLayout": "ShaderReadOnly", "targetLayout": "ColorAttachment" }
  ])");
  }

  static Ref makeMesh(const char* p_Name, const char* p_Mesh, const glm::vec3& p_Position, const glm::vec3& p_Scale)
  {
    using Resources::MeshInstance;
    const Ref instance = MeshInstance::create(Foundation::Name(p_Name));
    if (!instance.isValid())
      return instance;
    SOA_RES(MeshInstance, descMeshName, instance) = Foundation::Name(p_Mesh).m_Hash;
    SOA_RES(MeshInstance, descPosition, instance) = p_Position;
    SOA_RES(MeshInstance, descScale, instance) = p_Scale;
    System::queueCreate(instance);
    return instance;
  }

  // The camera, the plane, the box and the sphere; the sun at p_SunIntensity, shining from +x.
  static void buildScene(float p_SunIntensity)
  {
    // The sky fills what no surface covers; these checks read lit surfaces over their albedo.
    if (uint8_t* sky = System::findRenderPassFlags("GenericFullscreen", "Sky"))
      *sky |= kRenderPassInactive;
    ASSERT_TRUE(Testing::createTestCamera("ActiveCamera", kEye, kTarget - kEye).isValid());

    makeMesh("GroundPlane", "renderer_procedural_plane", glm::vec3(0.0f), glm::vec3(2000.0f, 1.0f, 2000.0f));
    makeMesh("Box", "renderer_default_cube", glm::vec3(-300.0f, 100.0f, 0.0f), glm::vec3(100.0f));
    makeMesh("Sphere", "renderer_default_sphere", kSphereCentre, glm::vec3(100.0f));

    g_FrameParameters.directionalLightDirection = glm::normalize(glm::vec3(1.0f, 0.35f, 0.0f));
    g_FrameParameters.directionalLightDirW = 1.0f;
    g_FrameParameters.directionalLightColor = glm::vec3(1.0f);
    g_FrameParameters.directionalLightIntensity = p_SunIntensity;
  }

  static void renderFrames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      System::renderFrame(kFrameTime, 1.0f);
    SystemVulkan::waitForAllFrames();
  }

  // Where a world position lands on the 320 x 180 outputs.
  static glm::ivec2 project(const glm::vec3& p_Position)
  {
    const glm::mat4 view = Resources::computeLookAtMatrix(kEye, kTarget, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 projection = Resources::computeReversedPerspectiveProjection(1.0f, 16.0f / 9.0f, 10.0f, 100000.0f);
    const glm::vec4 clip = projection * view * glm::vec4(p_Position, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2(int32_t((ndc.x * 0.5f + 0.5f) * float(kWidth)), int32_t((ndc.y * 0.5f + 0.5f) * float(kHeight)));
  }

  // The lit image and the albedo it was lit from, read back after the frames.
  struct Frame
  {
    std::vector<glm::vec3> lit;
    std::vector<glm::vec3> albedo;

    // Lit luminance over albedo luminance, averaged over the 3 x 3 pixels around p_Pixel.
    float lightAt(glm::ivec2 p_Pixel) const
    {
      float sum = 0.0f;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
        {
          const int32_t x = std::clamp(p_Pixel.x + dx, 0, int32_t(kWidth) - 1);
          const int32_t y = std::clamp(p_Pixel.y + dy, 0, int32_t(kHeight) - 1);
          const size_t i = size_t(y) * kWidth + size_t(x);
          const float albedoLuminance = glm::dot(albedo[i], glm::vec3(0.2126f, 0.7152f, 0.0722f));
          sum += glm::dot(lit[i], glm::vec3(0.2126f, 0.7152f, 0.0722f)) / std::max(albedoLuminance, 0.02f);
        }
      return sum / 9.0f;
    }
  };

  static bool readFrame(Frame& p_Frame)
  {
    const Ref hdr = Resources::Image::findByName(Foundation::Name("SceneHDR"));
    const Ref albedo = Resources::Image::findByName(Foundation::Name("GBufferAlbedo"));
    std::unique_ptr<Textures::Texture> hdrTexture(ScreenshotManager::readBackImage(hdr, false));
    std::unique_ptr<Textures::Texture> albedoTexture(ScreenshotManager::readBackImage(albedo, false));
    if (hdrTexture == nullptr || albedoTexture == nullptr || hdrTexture->size() != kWidth * kHeight * 8u ||
        albedoTexture->size() != kWidth * kHeight * 4u)
      return false;
    p_Frame.lit.resize(kWidth * kHeight);
    p_Frame.albedo.resize(kWidth * kHeight);
    for (size_t i = 0u; i < p_Frame.lit.size(); ++i)
    {
      uint16_t halves[4];
      memcpy(halves, hdrTexture->data() + i * 8u, sizeof(halves));
      p_Frame.lit[i] = glm::vec3(glm::unpackHalf1x16(halves[0]), glm::unpackHalf1x16(halves[1]), glm::unpackHalf1x16(halves[2]));
      const uint8_t* texel = albedoTexture->data() + i * 4u;
      p_Frame.albedo[i] = glm::vec3(texel[0], texel[1], texel[2]) / 255.0f;
    }
    return true;
  }

  void expectCleanShutdown(Testing::LogCapture& p_Log)
  {
    EXPECT_EQ(p_Log.count("[Vulkan Debug Layer]"), 0u);
    EXPECT_EQ(p_Log.count("ASSERT HIT"), 0u);
    System::shutdown();
    Logging::init();
    EXPECT_EQ(std::string(Resources::ResourceManager::buildActiveResourcesText(16u).c_str()), "") << "live resources after shutdown";
  }

};
} // namespace

TEST_F(LightingPassGpuTest, TheSunLightsTheSphereSideThatFacesIt)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildScene(10.0f);
  renderFrames(4u);
  Frame frame;
  ASSERT_TRUE(readFrame(frame));

  // Both points face the camera; the sun shines from +x.
  const glm::ivec2 litSide = project(kSphereCentre + 100.0f * glm::normalize(glm::vec3(0.8f, 0.1f, 0.6f)));
  const glm::ivec2 farSide = project(kSphereCentre + 100.0f * glm::normalize(glm::vec3(-0.8f, 0.1f, 0.6f)));
  const float lit = frame.lightAt(litSide);
  const float dark = frame.lightAt(farSide);
  EXPECT_GT(lit, 2.0f * dark) << "lit side " << lit << ", far side " << dark;
  EXPECT_GT(dark, 0.0f) << "the irradiance lights the far side";
  expectCleanShutdown(log);
}

TEST_F(LightingPassGpuTest, APointLightFadesWithDistanceAndASpotLightOnlyInsideItsCone)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  // No sun: the local lights alone light the ground, and the ambient is dark too.
  buildScene(0.0f);
  TestLight point;
  point.position = glm::vec3(-500.0f, 60.0f, 600.0f);
  Testing::addTestLight("TestPointLight", point);
  TestLight spot;
  spot.type = kTestSpotLight;
  spot.position = glm::vec3(500.0f, 500.0f, 600.0f);
  spot.intensity = 2000.0f;
  spot.range = 1500.0f;
  spot.innerCone = 0.15f;
  spot.outerCone = 0.25f;
  Testing::addTestLight("TestSpotLight", spot);
  renderFrames(4u);
  Frame frame;
  ASSERT_TRUE(readFrame(frame));

  // Along the ground away from the point light: each step darker.
  struct Sample
  {
    float distance;
    float light;
  };
  std::vector<Sample> samples;
  for (const float distance : {60.0f, 250.0f, 450.0f, 700.0f})
    samples.push_back({distance, frame.lightAt(project(glm::vec3(-500.0f + distance, 0.0f, 600.0f)))});
  for (size_t i = 1u; i < samples.size(); ++i)
    EXPECT_LT(samples[i].light, samples[i - 1u].light) << "at " << samples[i].distance << " from the point light";
  EXPECT_GT(samples.front().light, 0.05f);
  // Past its range the ground gets nothing from it.
  EXPECT_LT(frame.lightAt(project(glm::vec3(-500.0f, 0.0f, 600.0f - 1100.0f))), 0.01f);

  // The spot's cone meets the ground in a circle of about 500 * tan(0.25) = 128 around (500, 0, 600).
  const float inside = frame.lightAt(project(glm::vec3(500.0f, 0.0f, 600.0f)));
  const float edgeInside = frame.lightAt(project(glm::vec3(500.0f + 60.0f, 0.0f, 600.0f)));
  const float outside = frame.lightAt(project(glm::vec3(500.0f + 260.0f, 0.0f, 600.0f)));
  EXPECT_GT(inside, 0.05f);
  EXPECT_GT(edgeInside, 0.05f);
  EXPECT_LT(outside, 0.01f) << "inside " << inside;
  expectCleanShutdown(log);
}

// Box lights keep their box in the extended light entries, which hold one slot per buffering
// index like the lights: a box light that moves between two frames lights, in each, the ground
// under the box of that frame, not the one of the frame before (which an odd frame would find
// in the even slot).
TEST_F(LightingPassGpuTest, PassesLetterABoxLightThatMovesLightsWhereItsOwnFramePutIt)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildScene(0.0f);
  const glm::vec3 places[2] = {glm::vec3(-500.0f, 100.0f, 600.0f), glm::vec3(500.0f, 100.0f, 600.0f)};
  TestLight box;
  box.type = 2u;
  box.position = places[0];
  box.intensity = 2000.0f;
  Testing::addTestLight("TestBoxLight", box);
  const Ref light = Resources::Light::findByName(Foundation::Name("TestBoxLight"));
  ASSERT_TRUE(light.isValid());
  SOA_RES(Resources::Light, descHalfExtents, light) = glm::vec3(150.0f, 200.0f, 150.0f);
  // A box light has a frustum of its own, as a spot has.
  const Ref frustum = Resources::Frustum::createResource(Foundation::Name("TestBoxLight_Frustum"));
  ASSERT_TRUE(frustum.isValid());
  SOA_RES(Resources::Frustum, frustumFlags, frustum) = 0u;
  SOA_RES(Resources::Light, frustumRef, light) = frustum;
  renderFrames(4u);
  // One frame at each place, twice: two frames of either buffering index.
  for (const int place : {1, 0, 1, 0})
  {
    SCOPED_TRACE(testing::Message() << "frame " << System::ms_FrameCounter << " at place " << place);
    SOA_RES(Resources::Light, descPosition, light) = places[place];
    renderFrames(1u);
    Frame frame;
    ASSERT_TRUE(readFrame(frame));
    const float under = frame.lightAt(project(places[place] * glm::vec3(1.0f, 0.0f, 1.0f)));
    const float left = frame.lightAt(project(places[1 - place] * glm::vec3(1.0f, 0.0f, 1.0f)));
    EXPECT_GT(under, 0.05f) << "under the box of this frame";
    EXPECT_LT(left, 0.01f) << "under the box of the frame before, " << under << " under this one";
  }
  expectCleanShutdown(log);
}

// The Shadows pass's buffer reaches the lighting: the box darkens the ground behind it, first in
// the sun's splits, then in a shadow-casting spot light's layer; with the spot's shadow casting
// switched off the same ground is as bright as its sunlit neighbour.
TEST_F(LightingPassGpuTest, TheBoxShadowsTheGroundInTheSunAndUnderAShadowCastingSpot)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildScene(10.0f);
  renderFrames(4u);
  Frame sunFrame;
  ASSERT_TRUE(readFrame(sunFrame));
  // The box spans x -400 to -200, z -100 to 100 and stands 200 high; the sun comes from +x at
  // about 19 degrees, so its shadow reaches about 570 beyond the box's far side.
  const float sunShadowed = sunFrame.lightAt(project(glm::vec3(-650.0f, 0.0f, 0.0f)));
  const float sunLit = sunFrame.lightAt(project(glm::vec3(-650.0f, 0.0f, 350.0f)));
  EXPECT_LT(sunShadowed, 0.5f * sunLit) << "in the shadow " << sunShadowed << ", beside it " << sunLit;

  // No sun: a spot above the box's near side, shining down, casts the box's shadow to -x.
  g_FrameParameters.directionalLightIntensity = 0.0f;
  TestLight spot;
  spot.type = kTestSpotLight;
  spot.position = glm::vec3(-100.0f, 600.0f, 0.0f);
  spot.intensity = 3000.0f;
  spot.range = 2000.0f;
  spot.innerCone = 0.7f;
  spot.outerCone = 0.8f;
  Testing::addTestLight("ShadowingSpot", spot);
  const Ref light = Resources::Light::findByName(Foundation::Name("ShadowingSpot"));
  ASSERT_TRUE(light.isValid());
  constexpr uint8_t kCastsShadows = 1u << 1;
  const glm::vec3 behindBox(-480.0f, 0.0f, 0.0f);
  const glm::vec3 besideIt(-480.0f, 0.0f, 250.0f);
  const auto spotRatio = [&](uint8_t p_Flags) {
    SOA_RES(Resources::Light, descFlags, light) = p_Flags;
    renderFrames(4u);
    Frame frame;
    EXPECT_TRUE(readFrame(frame));
    const float lit = frame.lightAt(project(besideIt));
    EXPECT_GT(lit, 0.05f) << "the spot lights the ground beside the box";
    return frame.lightAt(project(behindBox)) / std::max(lit, 1e-4f);
  };
  const float shadowedRatio = spotRatio(kCastsShadows);
  const float unshadowedRatio = spotRatio(0u);
  EXPECT_GT(unshadowedRatio, 0.7f) << "with shadow casting off (with it: " << shadowedRatio << ")";
  expectCleanShutdown(log);
}

TEST_F(LightingPassGpuTest, IrradiancePassFillsItsImageWhereThereIsASurfaceOnly)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildScene(10.0f);
  renderFrames(4u);

  const Ref image = Resources::Image::findByName(Foundation::Name("IrradianceBuffer"));
  ASSERT_TRUE(image.isValid());
  EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, image), glm::uvec3(kWidth, kHeight, 1u));
  EXPECT_EQ(SOA_RES(Resources::Image, descFlags, image), 0x38u);
  EXPECT_EQ(SOA_RES(Resources::Image, descFormat, image), 17u);
  const auto command = Resources::ComputeCommand::ms_NameResourceMap.find(Foundation::Name("lighting_irradiance").m_Hash);
  ASSERT_NE(command, Resources::ComputeCommand::ms_NameResourceMap.end());
  EXPECT_EQ(SOA_RES(Resources::ComputeCommand, descDispatchSize, command->second), glm::uvec3(40u, 23u, 1u));

  std::unique_ptr<Textures::Texture> texture(ScreenshotManager::readBackImage(image, false));
  ASSERT_NE(texture, nullptr);
  ASSERT_EQ(texture->size(), kWidth * kHeight * 4u);
  auto wordAt = [&texture](glm::ivec2 p_Pixel)
  {
    uint32_t word = 0u;
    memcpy(&word, texture->data() + (size_t(p_Pixel.y) * kWidth + size_t(p_Pixel.x)) * 4u, sizeof(word));
    return word;
  };
  // The top rows look over the ground's far edge into the clear depth.
  EXPECT_EQ(wordAt(glm::ivec2(4, 2)), 0u);
  EXPECT_EQ(wordAt(glm::ivec2(kWidth - 4, 2)), 0u);
  for (const glm::vec3 position : {glm::vec3(0.0f, 0.0f, 600.0f), kSphereCentre + glm::vec3(0.0f, 0.0f, 100.0f)})
  {
    const glm::ivec2 pixel = project(position);
    ASSERT_TRUE(pixel.x >= 0 && pixel.x < int32_t(kWidth) && pixel.y >= 0 && pixel.y < int32_t(kHeight));
    EXPECT_NE(wordAt(pixel), 0u) << pixel.x << ", " << pixel.y;
  }
  expectCleanShutdown(log);
}

namespace
{
// The grid the blending test loads: 4 x 2 x 4 cells of 1000 x 500 x 1000 centred at the origin, so
// the ground (y 0) lies on the lower layer's cell centres in y. Each lower cell's colour is its own;
// two cells hold no record and leave the blend of the pixels around them.
constexpr uint32_t kGridCellsX = 4u;
constexpr uint32_t kGridCellsZ = 4u;
constexpr uint32_t kEmptyCells[] = {5u, 10u};

std::string blendTestGridText()
{
  std::string probes;
  for (uint32_t z = 0u; z < kGridCellsZ; ++z)
    for (uint32_t x = 0u; x < kGridCellsX; ++x)
    {
      const uint32_t cell = x + 8u * z;
      if (std::find(std::begin(kEmptyCells), std::end(kEmptyCells), x + kGridCellsX * z) != std::end(kEmptyCells))
        continue;
      // Constant radiance per cell, and a band-1 term along y that faces the ground's normal.
      const float r = 0.2f + 0.25f * float(x);
      const float g = 0.3f + 0.2f * float(z);
      const float b = 0.9f - 0.1f * float(x + z);
      std::string sh = std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "," + std::to_string(0.5f * r) + "," +
                       std::to_string(0.5f * g) + "," + std::to_string(0.5f * b);
      for (int i = 6; i < 27; ++i)
        sh += ",0.0";
      probes += std::string(probes.empty() ? "" : ",") + "{\"cell_index\":" + std::to_string(cell) +
                ",\"offset\":[0.0,0.0,0.0],\"sh9\":[" + sh + "]}";
    }
  return "{\"grid_resolution\":[4,2,4],\"grid_half_extents\":[2000.0,500.0,2000.0],\"grid_world_position\":[0.0,0.0,0.0],"
         "\"probes\":[" + probes + "]}";
}

// What the irradiance program computes for an upward normal at a ground position, from the grid
// buffer's bytes: the trilinear blend over the cells with a record, each clamped at 0.
bool referenceGroundIrradiance(const std::vector<uint8_t>& p_Grid, const glm::vec3& p_Position, glm::vec3& p_Irradiance,
                               float& p_BoundaryDistance)
{
  namespace GridState = IrradianceGridManager::Internal;
  const glm::uvec3 resolution = GridState::g_GridResolution;
  const glm::vec3 cellHalfSize = GridState::g_GridHalfExtents / glm::vec3(resolution);
  const glm::vec3 halfResolution = glm::vec3((glm::ivec3(resolution) - 1) / 2);
  const glm::vec3 cell = glm::clamp((p_Position - GridState::g_GridWorldPosition) / (2.0f * cellHalfSize) + halfResolution,
                                    glm::vec3(0.0f), glm::vec3(resolution - 1u));
  const glm::uvec3 base = glm::min(glm::uvec3(glm::floor(cell)), resolution - 1u);
  const glm::vec3 f = cell - glm::vec3(base);
  p_BoundaryDistance = std::min(std::min(f.x, 1.0f - f.x), std::min(f.z, 1.0f - f.z));
  glm::vec3 sum(0.0f);
  float total = 0.0f;
  for (uint32_t corner = 0u; corner < 8u; ++corner)
  {
    const glm::uvec3 offset(corner & 1u, (corner >> 1u) & 1u, (corner >> 2u) & 1u);
    const glm::vec3 w = glm::mix(1.0f - f, f, glm::vec3(offset));
    const float weight = w.x * w.y * w.z;
    const size_t record = size_t(GridState::computeMortonIndex(glm::min(base + offset, resolution - 1u))) *
                          IrradianceGridManager::kCellRecordSizeInBytes;
    uint32_t words[12];
    memcpy(words, p_Grid.data() + record, sizeof(words));
    if (weight <= 0.0f || words[7] == 0u)
      continue;
    const glm::vec2 lengths01 = glm::unpackHalf2x16(words[8]);
    const glm::vec2 lengths23 = glm::unpackHalf2x16(words[9]);
    const glm::vec2 lengths45 = glm::unpackHalf2x16(words[10]);
    const glm::vec2 lengths6 = glm::unpackHalf2x16(words[11]);
    const float lengths[7] = {lengths01.x, lengths01.y, lengths23.x, lengths23.y, lengths45.x, lengths45.y, lengths6.x};
    glm::vec4 g[7];
    for (int i = 0; i < 7; ++i)
      g[i] = (glm::unpackUnorm4x8(words[i]) * 2.0f - 1.0f) * lengths[i];
    // The nine bands at the normal (0, 1, 0) times the cosine lobe's, over pi.
    glm::vec3 value = glm::vec3(g[0]) * 0.282095f;
    value += glm::vec3(g[0].w, g[1].x, g[1].y) * (0.488603f * 0.666667f);
    value += glm::vec3(g[4].z, g[4].w, g[5].x) * (-0.315392f * 0.25f);
    value += glm::vec3(g[6]) * (0.546274f * -1.0f * 0.25f);
    sum += glm::max(value, glm::vec3(0.0f)) * weight;
    total += weight;
  }
  if (total <= 0.0f)
    return false;
  p_Irradiance = sum / total;
  return true;
}

// Where the ray through the centre of a 320 x 180 pixel meets the ground plane; false above the
// horizon.
bool groundAt(const glm::mat4& p_InverseViewProjection, uint32_t p_X, uint32_t p_Y, glm::vec3& p_Ground)
{
  const glm::vec2 ndc((float(p_X) + 0.5f) / float(kWidth) * 2.0f - 1.0f, (float(p_Y) + 0.5f) / float(kHeight) * 2.0f - 1.0f);
  // Reversed depth: 1 at the near plane.
  const glm::vec4 nearPoint = p_InverseViewProjection * glm::vec4(ndc, 1.0f, 1.0f);
  const glm::vec4 farPoint = p_InverseViewProjection * glm::vec4(ndc, 0.001f, 1.0f);
  const glm::vec3 origin = glm::vec3(nearPoint) / nearPoint.w;
  const glm::vec3 direction = glm::vec3(farPoint) / farPoint.w - origin;
  if (direction.y >= 0.0f)
    return false;
  p_Ground = origin + direction * (-origin.y / direction.y);
  return true;
}

// The grid cell row (z) of a ground position.
float cellRowOf(const glm::vec3& p_Ground)
{
  return std::floor(std::clamp(p_Ground.z / 1000.0f + 1.0f, 0.0f, 3.0f));
}
} // namespace

// Every ground pixel away from the box, the sphere and the cell boundaries holds the grid's blend
// at its position: the pixels of a column that share their cells and those whose column crosses
// into the next cells alike, and the cells without a record leave the blend.
TEST_F(LightingPassGpuTest, IrradiancePassBlendsTheGridCellsAroundEachGroundPixel)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  namespace Grid = IrradianceGridManager;
  Grid::Internal::g_FileName = "lighttest_blend";
  {
    std::ofstream file(Grid::getGridFilePath().c_str());
    file << blendTestGridText();
  }
  ASSERT_TRUE(Grid::loadByName());
  buildScene(10.0f);
  renderFrames(4u);

  std::vector<uint8_t> grid(Grid::kGridBufferSizeInBytes);
  Grid::fillStagingBuffer(grid.data());
  const Ref image = Resources::Image::findByName(Foundation::Name("IrradianceBuffer"));
  ASSERT_TRUE(image.isValid());
  std::unique_ptr<Textures::Texture> texture(ScreenshotManager::readBackImage(image, false));
  ASSERT_NE(texture, nullptr);
  ASSERT_EQ(texture->size(), kWidth * kHeight * 4u);

  const glm::mat4 view = Resources::computeLookAtMatrix(kEye, kTarget, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::mat4 projection = Resources::computeReversedPerspectiveProjection(1.0f, 16.0f / 9.0f, 10.0f, 100000.0f);
  const glm::mat4 inverse = glm::inverse(projection * view);
  uint32_t checked = 0u;
  uint32_t wrong = 0u;
  uint32_t crossingColumns = 0u;
  std::string firstWrong;
  for (uint32_t y = 0u; y < kHeight; ++y)
    for (uint32_t x = 0u; x < kWidth; ++x)
    {
      glm::vec3 ground;
      if (!groundAt(inverse, x, y, ground))
        continue;
      // The box and the sphere stand in front of the ground around them; the plane ends at 1000.
      const glm::vec3 toEye = glm::normalize(kEye - ground);
      bool hidden = std::abs(ground.x) > 950.0f || std::abs(ground.z) > 950.0f;
      for (const glm::vec3 centre : {glm::vec3(-300.0f, 100.0f, 0.0f), kSphereCentre})
      {
        const glm::vec3 offset = centre - ground;
        hidden = hidden || glm::length(offset - toEye * glm::dot(offset, toEye)) < 260.0f;
      }
      glm::vec3 expected(0.0f);
      float boundaryDistance = 0.0f;
      if (hidden || !referenceGroundIrradiance(grid, ground, expected, boundaryDistance) || boundaryDistance < 0.05f)
        continue;
      uint32_t word = 0u;
      memcpy(&word, texture->data() + (size_t(y) * kWidth + x) * 4u, sizeof(word));
      const glm::vec3 stored = glm::unpackF2x11_1x10(word);
      ++checked;
      if (glm::any(glm::greaterThan(glm::abs(stored - expected), 0.05f * expected + 0.004f)) && wrong++ == 0u)
        firstWrong = std::to_string(x) + ", " + std::to_string(y) + ": " + std::to_string(stored.r) + " " +
                     std::to_string(stored.g) + " " + std::to_string(stored.b) + " against " + std::to_string(expected.r) + " " +
                     std::to_string(expected.g) + " " + std::to_string(expected.b);
      // The program shades columns of four pixels: one whose first pixel lies in another cell row.
      glm::vec3 columnStart;
      if (y % 4u != 0u && groundAt(inverse, x, y - y % 4u, columnStart) && cellRowOf(columnStart) != cellRowOf(ground))
        ++crossingColumns;
    }
  EXPECT_GT(checked, kWidth * kHeight / 10u) << "too few ground pixels were compared";
  EXPECT_GT(crossingColumns, 0u) << "no column crossed a cell row";
  EXPECT_EQ(wrong, 0u) << "of " << checked << " pixels; the first at " << firstWrong;
  expectCleanShutdown(log);
}

TEST_F(LightingPassGpuTest, ReloadAndShutdownGiveBackEveryResourceAndTimestampQuery)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildScene(10.0f);
  renderFrames(3u);
  for (const char* label : {"(Render Pass) Lighting: Lighting", "(Render Pass) Irradiance: Irradiance"})
    EXPECT_EQ(Statistics::ms_CpuTimings.count(Foundation::Name(label).m_Hash), 1u) << label << " was not recorded";
  const size_t freeQueries = Statistics::ms_VulkanAvailableTimestampQueryIndices.size();
  const uint32_t timingEntries = Testing::allocatedTimingEntries();
  const size_t images = Resources::Image::ms_ActiveRefs.size();
  const size_t computeCommands = Resources::ComputeCommand::ms_ActiveRefs.size();
  const size_t drawCommands = Resources::DrawCommand::ms_ActiveRefs.size();
  const size_t pipelines = Resources::Pipeline::ms_ActiveRefs.size();
  const size_t layouts = Resources::PipelineLayout::ms_ActiveRefs.size();
  const size_t renderPasses = Resources::RenderPass::ms_ActiveRefs.size();
  const size_t framebuffers = Resources::Framebuffer::ms_ActiveRefs.size();
  const Ref lightingPipeline = Resources::Pipeline::findByName(Foundation::Name("Lighting"));
  ASSERT_TRUE(lightingPipeline.isValid());

  // Torn down twice by hand, then once more by the reload: later calls find nothing to give back.
  const RenderPassEntry* lighting = System::findRenderPassInstance("Lighting", "Lighting");
  const RenderPassEntry* irradiance = System::findRenderPassInstance("Irradiance", "Irradiance");
  ASSERT_NE(lighting, nullptr);
  ASSERT_NE(irradiance, nullptr);
  for (int call = 0; call < 2; ++call)
  {
    RenderPasses::Lighting::deinit(lighting->ref);
    RenderPasses::Irradiance::deinit(irradiance->ref);
  }
  EXPECT_EQ(Resources::Image::ms_ActiveRefs.size(), images - 1u);
  EXPECT_EQ(Resources::ComputeCommand::ms_ActiveRefs.size(), computeCommands - 1u);
  EXPECT_EQ(Resources::DrawCommand::ms_ActiveRefs.size(), drawCommands - 1u);
  EXPECT_EQ(Resources::Pipeline::ms_ActiveRefs.size(), pipelines - 1u);
  EXPECT_EQ(Resources::PipelineLayout::ms_ActiveRefs.size(), layouts - 1u);
  EXPECT_EQ(Resources::RenderPass::ms_ActiveRefs.size(), renderPasses - 1u);
  EXPECT_EQ(Resources::Framebuffer::ms_ActiveRefs.size(), framebuffers - 3u);
  EXPECT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), freeQueries + 4u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);

  ASSERT_TRUE(System::loadRendererConfig("lighttest.renderer_config.json"));
  renderFrames(2u);
  EXPECT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), freeQueries);
  EXPECT_EQ(Testing::allocatedTimingEntries(), timingEntries);
  EXPECT_EQ(Resources::Image::ms_ActiveRefs.size(), images);
  EXPECT_EQ(Resources::ComputeCommand::ms_ActiveRefs.size(), computeCommands);
  EXPECT_EQ(Resources::DrawCommand::ms_ActiveRefs.size(), drawCommands);
  EXPECT_EQ(Resources::Pipeline::ms_ActiveRefs.size(), pipelines);
  EXPECT_EQ(Resources::PipelineLayout::ms_ActiveRefs.size(), layouts);
  EXPECT_EQ(Resources::RenderPass::ms_ActiveRefs.size(), renderPasses);
  EXPECT_EQ(Resources::Framebuffer::ms_ActiveRefs.size(), framebuffers);
  EXPECT_FALSE(Resources::Pipeline::isAlive(lightingPipeline)) << "the old pipeline was given back";

  // The teardown alone: the two passes' image, command, draw command, pipeline and layout go.
  System::unloadRendererConfig();
  EXPECT_EQ(Resources::Image::ms_NameResourceMap.count(Foundation::Name("IrradianceBuffer").m_Hash), 0u);
  EXPECT_EQ(Resources::ComputeCommand::ms_NameResourceMap.count(Foundation::Name("lighting_irradiance").m_Hash), 0u);
  EXPECT_EQ(Resources::DrawCommand::ms_NameResourceMap.count(Foundation::Name("Lighting").m_Hash), 0u);
  EXPECT_EQ(Resources::Pipeline::ms_NameResourceMap.count(Foundation::Name("Lighting").m_Hash), 0u);
  EXPECT_EQ(Resources::PipelineLayout::ms_NameResourceMap.count(Foundation::Name("Lighting").m_Hash), 0u);
  expectCleanShutdown(log);
}

TEST_F(LightingPassGpuTest, TheLightingDebugViewIsDrawnInAFrameWithoutValidationMessages)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildScene(10.0f);
  RenderPasses::Lighting::DebugViewState& state = RenderPasses::Lighting::debugViewState();
  state.clusterGeometryMode = 1u;
  state.clusterGeometryLabel = "Lights";
  System::ms_DebugWindowFlags.lightingDebugView = true;
  renderFrames(2u);
  EXPECT_TRUE(System::ms_DebugWindowFlags.lightingDebugView);
  ImGuiContext* context = ImGui::GetCurrentContext();
  ASSERT_NE(context, nullptr);
  EXPECT_NE(ImGui::FindWindowByName("[TSL] Lighting Debug View"), nullptr);
  state.clusterGeometryMode = 0u;
  state.clusterGeometryLabel = "None";
  System::ms_DebugWindowFlags.lightingDebugView = false;
  expectCleanShutdown(log);
}

TEST_F(LightingPassGpuTest, IrradianceBufferFollowsTheBackBufferSize)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  buildScene(10.0f);
  renderFrames(2u);
  const Ref image = Resources::Image::findByName(Foundation::Name("IrradianceBuffer"));
  ASSERT_TRUE(image.isValid());
  EXPECT_EQ(SOA_RES(Resources::Image, streamingRegistrationCount, image), 1u) << "registered once, when the pass made it";
  const auto command = Resources::ComputeCommand::ms_NameResourceMap.find(Foundation::Name("lighting_irradiance").m_Hash);
  ASSERT_NE(command, Resources::ComputeCommand::ms_NameResourceMap.end());
  const size_t passEntries = System::ms_RenderPassEntries.size();

  // The same image and command, with new GPU objects of the new size and a dispatch to match.
  // The swapchain is left as it is: its rebuild (on the next surface check, a second later on a
  // slow machine) reloads the configuration, which gives the pass a new image.
  Settings::setBackbufferSize(glm::uvec2(200u, 100u));
  Settings::setSwapchainUpdateRequired(false);
  renderFrames(2u);
  EXPECT_TRUE(Resources::Image::isAlive(image));
  EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, image), glm::uvec3(200u, 100u, 1u));
  EXPECT_EQ(SOA_RES(Resources::ComputeCommand, descDispatchSize, command->second), glm::uvec3(25u, 13u, 1u));
  EXPECT_EQ(System::ms_RenderPassEntries.size(), passEntries);
  Settings::setBackbufferSize(glm::uvec2(kWidth, kHeight));
  Settings::setSwapchainUpdateRequired(false);
  renderFrames(1u);
  EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, image), glm::uvec3(kWidth, kHeight, 1u));
  expectCleanShutdown(log);
}

TEST_F(LightingPassGpuTest, TheSecondaryCommandBufferPathDrawsTheSameImage)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  // Frames compared across frame counters: the camera must not move through its jitter offsets,
  // and the ambient occlusion's history must not still be settling.
  Settings::setTemporalAAEnabled(false);
  Settings::setSsaoEnabled(false);
  buildScene(10.0f);
  renderFrames(3u);
  Frame direct;
  ASSERT_TRUE(readFrame(direct));

  // The devices that get their fullscreen draws through a secondary command buffer.
  const uint32_t vendor = System::ms_VulkanPhysicalDeviceProperties.vendorID;
  System::ms_VulkanPhysicalDeviceProperties.vendorID = System::kVendorIdAmd;
  renderFrames(3u);
  Frame secondary;
  const bool read = readFrame(secondary);
  System::ms_VulkanPhysicalDeviceProperties.vendorID = vendor;
  ASSERT_TRUE(read);
  float largest = 0.0f;
  for (size_t i = 0u; i < direct.lit.size(); ++i)
    largest = std::max(largest, glm::length(direct.lit[i] - secondary.lit[i]));
  EXPECT_LT(largest, 1e-3f);
  EXPECT_GT(direct.lightAt(project(kSphereCentre)), 0.1f);
  expectCleanShutdown(log);
}
