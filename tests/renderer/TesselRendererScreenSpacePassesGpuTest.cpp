// The quality-switched passes of the shipped render steps on the renderer host's default scene,
// in the whole renderer on lavapipe with validation: ambient occlusion, subsurface scattering,
// the morphological anti-aliasing and the hair passes. Each test starts the renderer once, looks
// at the scene from a fixed camera and compares read-backs with a switch on and off. So that a
// still frame repeats itself exactly, temporal anti-aliasing and eye adaptation are off and the
// volumetric fog, whose samples move every frame, keeps the volume of the first frames.

#include "TesselRendererDefaultScene.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "support/TesselRendererDataDirectoryTest.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemImageReadback.h"

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Foundation::Name;
using Resources::Ref;
using Testing::LogCapture;

namespace
{
constexpr float kScreenSpaceFrameTime = 1.0f / 60.0f;
// Enough frames for the occlusion's history to settle on a still image.
constexpr uint32_t kScreenSpaceSettleFrames = 10u;

// A read-back image: four floats per texel, row by row.
struct ScreenSpacePicture
{
  uint32_t width = 0u;
  uint32_t height = 0u;
  std::vector<glm::vec4> texels;

  const glm::vec4& at(glm::ivec2 p_Pixel) const { return texels[size_t(p_Pixel.y) * width + size_t(p_Pixel.x)]; }
  bool contains(glm::ivec2 p_Pixel) const
  {
    return p_Pixel.x >= 0 && p_Pixel.y >= 0 && uint32_t(p_Pixel.x) < width && uint32_t(p_Pixel.y) < height;
  }
};

float screenSpaceLuma(const glm::vec4& p_Color)
{
  return glm::dot(glm::vec3(p_Color), glm::vec3(0.2126f, 0.7152f, 0.0722f));
}

float largestChannelDifference(const glm::vec4& p_A, const glm::vec4& p_B)
{
  const glm::vec4 d = glm::abs(p_A - p_B);
  return std::max(std::max(d.x, d.y), d.z);
}

class ScreenSpacePassGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  ScreenSpacePassGpuTest() : RendererDataDirectoryTest("tessel-screen-space-passes", "simple") {}

  // The renderer and the default scene seen from p_Eye towards p_Target; false (and the test
  // skipped) without a device.
  bool startScene(const glm::vec3& p_Eye, const glm::vec3& p_Target)
  {
    if (!startRenderer())
      return false;
    Settings::setTemporalAAEnabled(false);
    Settings::setEyeAdaptationEnabled(false);
    EXPECT_TRUE(Tessel::RendererHost::buildDefaultScene(m_Scene));
    SOA_RES(Resources::Camera, descPosition, m_Scene.camera) = p_Eye;
    SOA_RES(Resources::Camera, descRotation, m_Scene.camera) =
        glm::quatLookAtRH(glm::normalize(p_Target - p_Eye), glm::vec3(0.0f, 1.0f, 0.0f));
    SOA_RES(Resources::Camera, descAspectRatio, m_Scene.camera) = 320.0f / 180.0f;
    renderFrames(2u);
    setPassActive("Volumetrics", "Volumetrics", false);
    renderFrames(kScreenSpaceSettleFrames);
    return true;
  }

  static void renderFrames(uint32_t p_Count)
  {
    for (uint32_t frame = 0u; frame < p_Count; ++frame)
      System::renderFrame(kScreenSpaceFrameTime, 1.0f);
  }

  // A configuration image as the frame leaves it: half floats (8 bytes), 8-bit RGBA (4) or one
  // 8-bit channel (1) per texel.
  static ScreenSpacePicture readImage(const char* p_Name, VkImageLayout p_Layout, uint32_t p_BytesPerTexel)
  {
    ScreenSpacePicture picture;
    const auto it = Resources::Image::ms_NameResourceMap.find(Name(p_Name).m_Hash);
    EXPECT_TRUE(it != Resources::Image::ms_NameResourceMap.end()) << p_Name;
    if (it == Resources::Image::ms_NameResourceMap.end())
      return picture;
    const glm::uvec3 size = SOA_RES(Resources::Image, descDimensions, it->second);
    const std::vector<uint8_t> bytes =
        Testing::readSystemImageLayer(it->second, VK_IMAGE_ASPECT_COLOR_BIT, 0u, p_Layout, p_BytesPerTexel);
    EXPECT_EQ(bytes.size(), size_t(size.x) * size.y * p_BytesPerTexel) << p_Name;
    if (bytes.size() != size_t(size.x) * size.y * p_BytesPerTexel)
      return picture;
    picture.width = size.x;
    picture.height = size.y;
    picture.texels.resize(size_t(size.x) * size.y);
    for (size_t i = 0u; i < picture.texels.size(); ++i)
    {
      const uint8_t* texel = bytes.data() + i * p_BytesPerTexel;
      if (p_BytesPerTexel == 8u)
      {
        uint16_t halves[4];
        memcpy(halves, texel, sizeof(halves));
        picture.texels[i] = glm::vec4(glm::unpackHalf1x16(halves[0]), glm::unpackHalf1x16(halves[1]),
                                      glm::unpackHalf1x16(halves[2]), glm::unpackHalf1x16(halves[3]));
      }
      else
      {
        for (uint32_t c = 0u; c < p_BytesPerTexel; ++c)
          picture.texels[i][int(c)] = float(texel[c]) / 255.0f;
      }
    }
    return picture;
  }

  static ScreenSpacePicture readSceneColor() { return readImage("SceneColor", VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 8u); }
  static ScreenSpacePicture readSceneHdr() { return readImage("SceneHDR", VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 8u); }

  // The pixel of the full-size frame a world position lands on.
  glm::ivec2 project(const glm::vec3& p_Position, const ScreenSpacePicture& p_Picture) const
  {
    const Ref frustum = SOA_RES(Resources::Camera, frustumRef, m_Scene.camera);
    const glm::vec4 clip = SOA_RES(Resources::Frustum, viewProjectionMatrix, frustum) * glm::vec4(p_Position, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2(int32_t((ndc.x * 0.5f + 0.5f) * float(p_Picture.width)),
                      int32_t((ndc.y * 0.5f + 0.5f) * float(p_Picture.height)));
  }

  static void setPassActive(const char* p_Type, const char* p_Name, bool p_Active)
  {
    uint8_t* flags = System::findRenderPassFlags(p_Type, p_Name);
    ASSERT_NE(flags, nullptr) << p_Name;
    *flags = p_Active ? uint8_t(*flags & ~kRenderPassInactive) : uint8_t(*flags | kRenderPassInactive);
  }

  static size_t differingTexels(const ScreenSpacePicture& p_A, const ScreenSpacePicture& p_B, float p_Tolerance = 0.0f)
  {
    size_t count = 0u;
    for (size_t i = 0u; i < std::min(p_A.texels.size(), p_B.texels.size()); ++i)
      count += largestChannelDifference(p_A.texels[i], p_B.texels[i]) > p_Tolerance ? 1u : 0u;
    return count;
  }

  static void expectCleanRun(const LogCapture& p_Log)
  {
    EXPECT_EQ(p_Log.count("[Vulkan Debug Layer]"), 0u);
    EXPECT_EQ(p_Log.count("ASSERT HIT"), 0u);
    EXPECT_EQ(p_Log.count("Couldn't find Render Pass"), 0u);
  }

  Tessel::RendererHost::DefaultScene m_Scene;
};

class AmbientOcclusionPassGpuTest : public ScreenSpacePassGpuTest
{
};
class SubsurfacePassGpuTest : public ScreenSpacePassGpuTest
{
};
class SmaaPassGpuTest : public ScreenSpacePassGpuTest
{
};
class HairPassGpuTest : public ScreenSpacePassGpuTest
{
};

// The box of the default scene stands on the ground at (-300, 100, 0), one metre each way.
const glm::vec3 kOcclusionBoxEye(-650.0f, 260.0f, 420.0f);
const glm::vec3 kOcclusionBoxTarget(-300.0f, 40.0f, 0.0f);
} // namespace

// The ground darkens where the box stands on it and stays as it is in the open; with the switch
// off the lighting reads the cleared no-occlusion image, and switching on again gives the first
// frame back bit for bit once the history has settled.
TEST_F(AmbientOcclusionPassGpuTest, AmbientOcclusionPassDarkensTheBoxFootAndSwitchesBackExactly)
{
  LogCapture log;
  if (!startScene(kOcclusionBoxEye, kOcclusionBoxTarget))
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_TRUE(Settings::isSsaoEnabled()) << "the high preset turns it on";
  const ScreenSpacePicture occlusionOn = readImage("SSAOBuffer", VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 1u);
  const ScreenSpacePicture sceneOn = readSceneHdr();
  ASSERT_FALSE(occlusionOn.texels.empty());

  Settings::setSsaoEnabled(false);
  renderFrames(2u);
  const ScreenSpacePicture occlusionOff = readImage("SSAOBuffer", VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 1u);
  const ScreenSpacePicture sceneOff = readSceneHdr();
  EXPECT_TRUE(std::all_of(occlusionOff.texels.begin(), occlusionOff.texels.end(),
                          [](const glm::vec4& p_Texel) { return p_Texel.r == 1.0f; }))
      << "switched off, the lighting reads no occlusion";

  // In front of the box face towards the camera, and the open ground left of the box.
  struct Probe
  {
    const char* where;
    glm::vec3 position;
    bool occluded;
  };
  const Probe probes[] = {
      {"the box's foot", glm::vec3(-300.0f, 1.0f, 106.0f), true},
      {"the box's side foot", glm::vec3(-406.0f, 1.0f, 0.0f), true},
      {"open ground", glm::vec3(-650.0f, 0.0f, 100.0f), false},
      {"open ground in front", glm::vec3(-450.0f, 0.0f, 280.0f), false},
  };
  for (const Probe& probe : probes)
  {
    SCOPED_TRACE(probe.where);
    const glm::ivec2 pixel = project(probe.position, sceneOn);
    ASSERT_TRUE(sceneOn.contains(pixel));
    const float on = screenSpaceLuma(sceneOn.at(pixel));
    const float off = screenSpaceLuma(sceneOff.at(pixel));
    ASSERT_GT(off, 0.0f);
    if (probe.occluded)
    {
      EXPECT_LT(occlusionOn.at(pixel).r, 0.9f);
      EXPECT_LT(on, off * 0.99f) << "the ambient light is occluded";
    }
    else
    {
      EXPECT_NEAR(on, off, off * 0.02f);
    }
  }

  Settings::setSsaoEnabled(true);
  renderFrames(kScreenSpaceSettleFrames);
  EXPECT_EQ(differingTexels(readSceneHdr(), sceneOn), 0u) << "on again, the frame is the first one";
  expectCleanRun(log);
  System::shutdown();
}

// Only pixels whose material scatters under its surface change, and off then on again restores
// the frame exactly.
TEST_F(SubsurfacePassGpuTest, SubsurfacePassChangesOnlyTheSkinAndSwitchesBackExactly)
{
  LogCapture log;
  const glm::vec3 skin = Tessel::RendererHost::kSkinSpherePosition;
  if (!startScene(skin + glm::vec3(-150.0f, 60.0f, 320.0f), skin))
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_TRUE(Settings::isSssEnabled());
  const ScreenSpacePicture on = readSceneHdr();
  const ScreenSpacePicture albedo = readImage("GBufferAlbedo", VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 4u);
  Settings::setSssEnabled(false);
  renderFrames(2u);
  const ScreenSpacePicture off = readSceneHdr();
  ASSERT_EQ(on.texels.size(), albedo.texels.size());

  size_t skinPixels = 0u;
  size_t changedSkin = 0u;
  size_t changedElsewhere = 0u;
  for (size_t i = 0u; i < on.texels.size(); ++i)
  {
    const float marker = albedo.texels[i].a;
    const bool scatters = marker > 0.0f && marker < 0.99f;
    const bool changed = largestChannelDifference(on.texels[i], off.texels[i]) > 0.0f;
    skinPixels += scatters ? 1u : 0u;
    changedSkin += scatters && changed ? 1u : 0u;
    changedElsewhere += !scatters && changed ? 1u : 0u;
  }
  EXPECT_GT(skinPixels, 200u) << "the skin sphere is in view";
  EXPECT_GT(changedSkin, skinPixels / 10u) << "the scattering softens the skin's lighting";
  EXPECT_EQ(changedElsewhere, 0u);

  Settings::setSssEnabled(true);
  renderFrames(2u);
  EXPECT_EQ(differingTexels(readSceneHdr(), on), 0u);
  expectCleanRun(log);
  System::shutdown();
}

// Pixels of intermediate value along the box's slanted silhouette: their count rises with the
// anti-aliasing; away from the edges nothing changes by more than one 8-bit step; off, the
// composite is copied through exactly; switched on and off again the frames repeat.
TEST_F(SmaaPassGpuTest, SmaaPassSoftensEdgesOnlyAndCopiesThroughWhenOff)
{
  LogCapture log;
  if (!startScene(glm::vec3(-420.0f, 180.0f, 380.0f), glm::vec3(-300.0f, 60.0f, 0.0f)))
    GTEST_SKIP() << "no Vulkan device";
  EXPECT_FALSE(Settings::isSmaaEnabled()) << "the high preset uses temporal anti-aliasing instead";
  renderFrames(1u);
  const ScreenSpacePicture unfilteredOff = readImage("SceneColorUnfiltered", VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 8u);
  const ScreenSpacePicture off = readSceneColor();
  EXPECT_EQ(differingTexels(off, unfilteredOff), 0u) << "the blit copies the composite unchanged";

  Settings::setSmaaEnabled(true);
  EXPECT_EQ(log.count("SMAA lookup image"), 0u) << "the shipped lookup images fit";
  renderFrames(2u);
  const ScreenSpacePicture unfiltered = readImage("SceneColorUnfiltered", VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 8u);
  const ScreenSpacePicture on = readSceneColor();
  const ScreenSpacePicture edges = readImage("SMAAEdges", VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 4u);
  ASSERT_EQ(on.texels.size(), edges.texels.size());
  EXPECT_EQ(differingTexels(unfiltered, unfilteredOff), 0u) << "the composite itself does not change";

  // A pixel is near an edge when it or a neighbour has one; its value is intermediate when it
  // lies clearly between the darkest and brightest of its 3 x 3 neighbourhood.
  const auto nearEdge = [&](glm::ivec2 p_Pixel) {
    for (int y = -2; y <= 2; ++y)
      for (int x = -2; x <= 2; ++x)
      {
        const glm::ivec2 p = p_Pixel + glm::ivec2(x, y);
        if (edges.contains(p) && (edges.at(p).r > 0.0f || edges.at(p).g > 0.0f))
          return true;
      }
    return false;
  };
  const auto intermediate = [](const ScreenSpacePicture& p_Picture, glm::ivec2 p_Pixel) {
    float low = 1e9f;
    float high = -1e9f;
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x)
      {
        const float value = screenSpaceLuma(p_Picture.at(p_Pixel + glm::ivec2(x, y)));
        low = std::min(low, value);
        high = std::max(high, value);
      }
    const float value = screenSpaceLuma(p_Picture.at(p_Pixel));
    const float margin = 0.15f * (high - low);
    return high - low > 0.05f && value > low + margin && value < high - margin;
  };
  size_t intermediateOff = 0u;
  size_t intermediateOn = 0u;
  size_t changedAwayFromEdges = 0u;
  for (int y = 1; y + 1 < int(on.height); ++y)
    for (int x = 1; x + 1 < int(on.width); ++x)
    {
      const glm::ivec2 pixel(x, y);
      if (!nearEdge(pixel))
      {
        changedAwayFromEdges += largestChannelDifference(on.at(pixel), unfiltered.at(pixel)) > 1.0f / 255.0f ? 1u : 0u;
        continue;
      }
      intermediateOff += intermediate(unfiltered, pixel) ? 1u : 0u;
      intermediateOn += intermediate(on, pixel) ? 1u : 0u;
    }
  EXPECT_GT(intermediateOn, intermediateOff + intermediateOff / 10u);
  EXPECT_EQ(changedAwayFromEdges, 0u);

  Settings::setSmaaEnabled(false);
  renderFrames(1u);
  EXPECT_EQ(differingTexels(readSceneColor(), off), 0u);
  Settings::setSmaaEnabled(true);
  renderFrames(1u);
  EXPECT_EQ(differingTexels(readSceneColor(), on), 0u);
  expectCleanRun(log);
  System::shutdown();
}

// Lookup images that do not fit: the anti-aliasing warns once and leaves the frame unfiltered.
// A 4 x 4 image in the area image's place is reported by the anti-aliasing alone; a search image
// whose file is gone is also named once by the default images, whose plain stand-in is no
// lookup image of its size.
namespace
{
struct UnfitLookupCase
{
  const char* name;
  const char* replacedFile;
  // Null: the file is removed.
  const char* replacement;
  const char* warning;
};

class SmaaPassLookupGpuTest : public ScreenSpacePassGpuTest, public ::testing::WithParamInterface<UnfitLookupCase>
{
};
} // namespace

TEST_P(SmaaPassLookupGpuTest, SmaaPassWithUnfitLookupImagesLeavesTheFrameUnfiltered)
{
  LogCapture log;
  const UnfitLookupCase& unfit = GetParam();
  const std::filesystem::path textures = m_Directory.path() / "assets" / "textures" / "pc";
  if (unfit.replacement != nullptr)
    std::filesystem::copy_file(textures / unfit.replacement, textures / unfit.replacedFile,
                               std::filesystem::copy_options::overwrite_existing);
  else
    std::filesystem::remove(textures / unfit.replacedFile);
  if (!startScene(glm::vec3(-420.0f, 180.0f, 380.0f), glm::vec3(-300.0f, 60.0f, 0.0f)))
    GTEST_SKIP() << "no Vulkan device";
  Settings::setSmaaEnabled(true);
  renderFrames(2u);
  Settings::setSmaaEnabled(false);
  Settings::setSmaaEnabled(true);
  renderFrames(1u);
  EXPECT_EQ(log.count(unfit.warning), 1u);
  EXPECT_EQ(log.count("SMAA lookup image"), 1u) << "one warning of the anti-aliasing";
  EXPECT_EQ(log.count("Failed to load texture"), 0u);
  EXPECT_EQ(differingTexels(readSceneColor(), readImage("SceneColorUnfiltered", VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 8u)),
            0u);
  expectCleanRun(log);
  System::shutdown();
}

INSTANTIATE_TEST_SUITE_P(
    Unfit, SmaaPassLookupGpuTest,
    ::testing::Values(UnfitLookupCase{"AreaOfAnotherSize", "renderer_area.dds", "white.dds",
                                      "SMAA lookup image 'renderer_area' is missing or not 64x64"},
                      UnfitLookupCase{"SearchFileMissing", "renderer_search.dds", nullptr,
                                      "renderer_search.dds' cannot be used"}),
    [](const ::testing::TestParamInfo<UnfitLookupCase>& p_Info) { return std::string(p_Info.param.name); });

// The hair cap draws only with its switch on; where the opaque skin sphere lies in front of it
// nothing changes; where both of its layers cover the sky, the near layer is blended last over
// the far one.
TEST_F(HairPassGpuTest, HairPassDrawsOnlyWhenOnAndBlendsItsFarLayerFirst)
{
  LogCapture log;
  const glm::vec3 skin = Tessel::RendererHost::kSkinSpherePosition;
  // Level with the cap's top, so that the sky lies behind it.
  if (!startScene(skin + glm::vec3(0.0f, 180.0f, 520.0f), skin + glm::vec3(0.0f, 170.0f, 0.0f)))
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_TRUE(Settings::isHairTransparentsEnabled());
  const ScreenSpacePicture both = readSceneHdr();
  Settings::setHairTransparentsEnabled(false);
  renderFrames(1u);
  const ScreenSpacePicture none = readSceneHdr();
  Settings::setHairTransparentsEnabled(true);
  setPassActive("GenericMesh", "HairFront", false);
  renderFrames(1u);
  const ScreenSpacePicture backOnly = readSceneHdr();
  setPassActive("GenericMesh", "HairFront", true);
  setPassActive("GenericMesh", "HairBack", false);
  renderFrames(1u);
  const ScreenSpacePicture frontOnly = readSceneHdr();
  setPassActive("GenericMesh", "HairBack", true);
  renderFrames(1u);
  EXPECT_EQ(differingTexels(readSceneHdr(), both), 0u) << "both passes on again";

  EXPECT_GT(differingTexels(both, none), 100u) << "the hair shows";
  // The skin sphere's lower half, in front of which no hair lies: the hair behind it is hidden.
  const glm::ivec2 skinPixel = project(skin + glm::vec3(0.0f, 20.0f, 100.0f), both);
  ASSERT_TRUE(both.contains(skinPixel));
  EXPECT_EQ(largestChannelDifference(both.at(skinPixel), none.at(skinPixel)), 0.0f);

  // Over the sky, each layer alone is S (1 - a) + C a; both in the right order are the near layer
  // over the far one: back (1 - a) + front - S (1 - a).
  const float alpha = 0.7f;
  size_t layered = 0u;
  size_t inOrder = 0u;
  for (size_t i = 0u; i < both.texels.size(); ++i)
  {
    const glm::vec3 s(none.texels[i]);
    const glm::vec3 back(backOnly.texels[i]);
    const glm::vec3 front(frontOnly.texels[i]);
    if (glm::length(back - s) < 0.05f || glm::length(front - s) < 0.05f || glm::length(back - front) < 0.05f)
      continue;
    ++layered;
    const glm::vec3 expected = back * (1.0f - alpha) + front - s * (1.0f - alpha);
    const glm::vec3 reversed = front * (1.0f - alpha) + back - s * (1.0f - alpha);
    const glm::vec3 result(both.texels[i]);
    inOrder += glm::length(result - expected) < glm::length(result - reversed) ? 1u : 0u;
  }
  EXPECT_GT(layered, 50u) << "pixels where the two layers differ";
  EXPECT_GE(inOrder, layered * 95u / 100u);
  expectCleanRun(log);
  System::shutdown();
}
