// The lighting samples the images its records name, on lavapipe with validation: a decal's mask,
// a projector light's image and a specular probe's cube. Masks and images are 2 x 2 checkers, so
// whichever way a projection's axes lie, the centres of two opposite quadrants fall on lit texels
// and the other two on dark ones; the lit image changes on the first two alone. The renderer works
// in a temporary copy of the data; it starts once per process, and ctest runs each test on its own.

#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererLightingBufferFormats.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererTextureFile.h"
#include "support/TesselRendererDebugPassSceneTest.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstring>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Ref;

namespace
{
constexpr uint32_t kRgba8 = 37u;     // VK_FORMAT_R8G8B8A8_UNORM
constexpr uint32_t kRgba16f = 97u;   // VK_FORMAT_R16G16B16A16_SFLOAT
// The ground offsets of the four quadrant centres, as signs along x and z.
constexpr std::array<glm::vec2, 4> kQuadrants = {glm::vec2(1.0f, 1.0f), glm::vec2(-1.0f, -1.0f), glm::vec2(1.0f, -1.0f),
                                                 glm::vec2(-1.0f, 1.0f)};

class LightingImagesGpuTest : public Testing::DebugPassSceneTest
{
protected:
  LightingImagesGpuTest() : DebugPassSceneTest("tessel-lighting-images") {}

  bool startScene()
  {
    if (!start())
      return false;
    Foundation::DirectoryWatcher::unwatchDirectory(Foundation::Name("ConfigFiles"));
    buildScene();
    Settings::setTemporalAAEnabled(false);
    // Their glow spreads a bright patch over the whole picture.
    for (const char* pass : {"Bloom", "Lensflares"})
    {
      uint8_t* flags = System::findRenderPassFlags(pass, pass);
      EXPECT_NE(flags, nullptr) << pass;
      if (flags != nullptr)
        *flags |= kRenderPassInactive;
    }
    return true;
  }

  // A memory texture from p_Texture; its bytes live as long as the test.
  Ref makeImage(const char* p_Name, const Textures::Texture& p_Texture)
  {
    m_Bytes.push_back(Textures::saveDds(p_Texture));
    const std::vector<uint8_t>& bytes = m_Bytes.back();
    EXPECT_FALSE(bytes.empty()) << p_Name;
    const Ref image = Resources::Image::createResource(Foundation::Name(p_Name));
    SOA_RES(Resources::Image, descSource, image) = uint8_t(Resources::ImageSourceType::kMemory);
    SOA_RES(Resources::Image, descFlags, image) = uint16_t(Resources::ImageFlags::kSampled | Resources::ImageFlags::kForceLinear);
    SOA_RES(Resources::Image, descData, image) = bytes.data();
    SOA_RES(Resources::Image, descDataSizeInBytes, image) = uint32_t(bytes.size());
    Resources::RefList images(1u, image);
    Resources::Image::createInternalResources(images);
    return image;
  }

  // White texels top left and bottom right, black ones in the other two.
  Ref makeChecker(const char* p_Name)
  {
    Textures::Texture texture(Textures::Target::k2D, kRgba8, glm::uvec3(2u, 2u, 1u), 1u, 1u, 1u);
    const uint8_t texels[16] = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    memcpy(texture.data(), texels, sizeof(texels));
    return makeImage(p_Name, texture);
  }

  Ref makeCube(const char* p_Name, float p_Value)
  {
    Textures::Texture texture(Textures::Target::kCube, kRgba16f, glm::uvec3(1u), 1u, 6u, 1u);
    for (uint32_t face = 0u; face < 6u; ++face)
    {
      const uint16_t texel[4] = {Textures::floatToHalf(p_Value), Textures::floatToHalf(p_Value), Textures::floatToHalf(p_Value),
                                 Textures::floatToHalf(1.0f)};
      memcpy(texture.data(0u, face, 0u), texel, sizeof(texel));
    }
    return makeImage(p_Name, texture);
  }

  static SceneImage litImage()
  {
    renderFrames(3u);
    SceneImage image;
    EXPECT_TRUE(readSceneColor(image));
    return image;
  }

  // The mean colour of a 3 x 3 patch around the ground point.
  static glm::vec3 patch(const SceneImage& p_Image, const glm::vec3& p_Ground)
  {
    const glm::ivec2 centre(project(p_Ground));
    glm::vec3 sum(0.0f);
    for (int32_t y = -1; y <= 1; ++y)
      for (int32_t x = -1; x <= 1; ++x)
        sum += at(p_Image, centre + glm::ivec2(x, y));
    return sum / 9.0f;
  }

  static float difference(const SceneImage& p_A, const SceneImage& p_B, const glm::vec3& p_Ground)
  {
    const glm::vec3 a = patch(p_A, p_Ground);
    const glm::vec3 b = patch(p_B, p_Ground);
    return glm::length(a - b) / std::max(glm::length(b), 1e-3f);
  }

  // Two opposite quadrant centres around p_Centre (p_Offset from it along x and z) change by more
  // than 4 %, the other two and p_Outside by less than 1 %.
  static void expectCheckerChange(const SceneImage& p_Before, const SceneImage& p_After, const glm::vec3& p_Centre, float p_Offset,
                                  const glm::vec3& p_Outside)
  {
    std::array<float, 4> changes = {};
    for (size_t i = 0u; i < kQuadrants.size(); ++i)
      changes[i] = difference(p_After, p_Before, p_Centre + glm::vec3(kQuadrants[i].x, 0.0f, kQuadrants[i].y) * p_Offset);
    // The first pair or the second pair is the lit one.
    const bool firstLit = changes[0] > changes[2];
    const size_t lit = firstLit ? 0u : 2u;
    const size_t dark = firstLit ? 2u : 0u;
    for (size_t i : {lit, lit + 1u})
      EXPECT_GT(changes[i], 0.04f) << "quadrant " << i;
    for (size_t i : {dark, dark + 1u})
      EXPECT_LT(changes[i], 0.01f) << "quadrant " << i;
    EXPECT_LT(difference(p_After, p_Before, p_Outside), 0.01f) << "outside";
  }

  std::vector<std::vector<uint8_t>> m_Bytes;
};

TEST_F(LightingImagesGpuTest, LightingImagesADecalTintsTheGroundWhereItsMaskIsSet)
{
  Testing::LogCapture log;
  if (!startScene())
    GTEST_SKIP() << "no Vulkan device";
  const Ref mask = makeChecker("LightingImagesMask");
  const SceneImage before = litImage();

  using Resources::Decal;
  const glm::vec3 centre(150.0f, 0.0f, 400.0f);
  const Ref decal = Decal::createResource(Foundation::Name("LightingImagesDecal"));
  ASSERT_TRUE(decal.isValid());
  SOA_RES(Decal, descPosition, decal) = centre + glm::vec3(0.0f, 50.0f, 0.0f);
  SOA_RES(Decal, descHalfExtents, decal) = glm::vec3(150.0f, 50.0f, 150.0f);
  SOA_RES(Decal, descRotation, decal) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  SOA_RES(Decal, descDecalIntensity, decal) = 1.0f;
  const float one = 1.0f;
  memcpy(&SOA_RES(Decal, descDecalScalar, decal), &one, sizeof(one));
  // A red tint over whatever the material's albedo is.
  SOA_RES(Decal, descDecalVectorA, decal) = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
  SOA_RES(Decal, descDecalVectorB, decal) = glm::vec4(1.0f);
  SOA_RES(Decal, descMaterialRef, decal) = Resources::Material::findByName(Foundation::Name("renderer_default"));
  SOA_RES(Decal, descDecalMaskImageRef, decal) = mask;
  SOA_RES(Decal, descMaxDistance, decal) = 20000.0f;
  SOA_RES(Decal, descFadeRange, decal) = 0.1f;
  const SceneImage after = litImage();
  expectCheckerChange(before, after, centre, 75.0f, centre + glm::vec3(-400.0f, 0.0f, 0.0f));
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}

TEST_F(LightingImagesGpuTest, LightingImagesAProjectorLightsTheGroundWhereItsImageIsBright)
{
  Testing::LogCapture log;
  if (!startScene())
    GTEST_SKIP() << "no Vulkan device";
  const Ref image = makeChecker("LightingImagesProjection");
  const SceneImage before = litImage();

  using Resources::Light;
  const glm::vec3 centre(150.0f, 0.0f, 400.0f);
  constexpr float kHeight = 400.0f;
  constexpr float kOuterAngle = 0.6f;
  const Ref light = Light::createResource(Foundation::Name("LightingImagesProjector"));
  const Ref frustum = Resources::Frustum::createResource(Foundation::Name("LightingImagesProjector_Frustum"));
  ASSERT_TRUE(light.isValid() && frustum.isValid());
  SOA_RES(Resources::Frustum, frustumFlags, frustum) = 0u;
  SOA_RES(Light, descLightType, light) = 1u; // spot
  SOA_RES(Light, descFlags, light) = Lighting::kProjectorLightFlag;
  SOA_RES(Light, descPosition, light) = centre + glm::vec3(0.0f, kHeight, 0.0f);
  SOA_RES(Light, descRotation, light) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  SOA_RES(Light, descColor, light) = glm::vec3(1.0f);
  SOA_RES(Light, descIntensity, light) = 3000.0f;
  SOA_RES(Light, descRange, light) = 1000.0f;
  SOA_RES(Light, descInnerConeAngle, light) = 0.55f;
  SOA_RES(Light, descOuterConeAngle, light) = kOuterAngle;
  SOA_RES(Light, descMaxDistance, light) = 20000.0f;
  SOA_RES(Light, descFadeRange, light) = 0.1f;
  SOA_RES(Light, descLightScalarD, light) = 1.0f;
  SOA_RES(Light, descLightProjectorImageRef, light) = image;
  SOA_RES(Light, descProjectorScalar, light) = 1.0f;
  SOA_RES(Light, descProjectorVector, light) = glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
  SOA_RES(Light, frustumRef, light) = frustum;
  const SceneImage after = litImage();
  // The quadrant centres lie halfway to the projection's edge; the outside point beyond it.
  const float offset = 0.5f * kHeight * std::tan(kOuterAngle);
  expectCheckerChange(before, after, centre, offset, centre + glm::vec3(-2.5f * offset, 0.0f, 0.0f));
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}

TEST_F(LightingImagesGpuTest, LightingImagesASpecularProbeReflectsItsCubeInsideItsBox)
{
  Testing::LogCapture log;
  if (!startScene())
    GTEST_SKIP() << "no Vulkan device";
  const Ref dark = makeCube("LightingImagesDarkCube", 0.0f);
  const Ref bright = makeCube("LightingImagesBrightCube", 40.0f);

  using Resources::SpecularProbe;
  const glm::vec3 centre(150.0f, 0.0f, 400.0f);
  const Ref probe = SpecularProbe::createResource(Foundation::Name("LightingImagesProbe"));
  ASSERT_TRUE(probe.isValid());
  SOA_RES(SpecularProbe, descShape, probe) = 0u;
  SOA_RES(SpecularProbe, descPosition, probe) = centre;
  SOA_RES(SpecularProbe, descRotation, probe) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  SOA_RES(SpecularProbe, descHalfExtents, probe) = glm::vec3(200.0f, 100.0f, 200.0f);
  SOA_RES(SpecularProbe, descProbeScalarB, probe) = 1.0f;
  SOA_RES(SpecularProbe, descProbeScalarC, probe) = 1.0f;
  SOA_RES(SpecularProbe, descProbeImageRef, probe) = dark;
  SOA_RES(SpecularProbe, descMaxDistance, probe) = 20000.0f;
  SOA_RES(SpecularProbe, descFadeRange, probe) = 0.1f;
  const SceneImage before = litImage();
  SOA_RES(SpecularProbe, descProbeImageRef, probe) = bright;
  const SceneImage after = litImage();
  const glm::vec3 inside = patch(after, centre);
  const glm::vec3 insideBefore = patch(before, centre);
  EXPECT_GT(inside.r + inside.g + inside.b, (insideBefore.r + insideBefore.g + insideBefore.b) * 1.05f + 0.01f)
      << "inside " << insideBefore.r << " -> " << inside.r;
  EXPECT_LT(difference(after, before, centre + glm::vec3(-500.0f, 0.0f, 0.0f)), 0.02f) << "outside";
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}
} // namespace
