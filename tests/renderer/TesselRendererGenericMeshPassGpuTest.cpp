// The "GBuffer" GenericMesh pass of the shipped configuration in the whole renderer on lavapipe
// with validation: meshes land in the G-buffer where the camera sees them, the pass counts what
// it draws, and a streamed texture's detail follows how much of the screen its mesh covers. The
// system starts once per process; ctest runs each test on its own.

#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVulkanState.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemImageReadback.h"
#include "support/TesselRendererDataDirectoryTest.h"
#include "support/TesselRendererTestCamera.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/matrix.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
constexpr float kMeshFrameTime = 1.0f / 60.0f;
constexpr uint32_t kMeshWidth = 320u;
constexpr uint32_t kMeshHeight = 180u;

class GenericMeshPassGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  GenericMeshPassGpuTest() : RendererDataDirectoryTest("tessel-generic-mesh", "simple") {}

  // The camera "ActiveCamera" at p_Position looking down -Z.
  Ref makeCamera(const glm::vec3& p_Position)
  {
    return Testing::createTestCamera("ActiveCamera", p_Position, glm::vec3(0.0f, 0.0f, -1.0f), float(kMeshWidth) / float(kMeshHeight));
  }

  // A material of the mesh passes with a flat base colour and its albedo texture.
  static Ref makeMaterial(const char* p_Name, const glm::vec3& p_Colour, const char* p_AlbedoImage)
  {
    using Resources::Material;
    const Ref material = Material::create(Name(p_Name));
    for (const char* pass : {"Mesh", "MeshStatic"})
      SOA_RES(Material, descMaterialPassNames, material).push_back(Name(pass).m_Hash);
    SOA_RES(Material, descUniformConstants[1], material) = glm::vec4(p_Colour, 1.0f);
    SOA_RES(Material, descImageNames, material)[Name("AlbedoTexture").m_Hash] = Name(p_AlbedoImage).m_Hash;
    System::queueCreate(material);
    return material;
  }

  static Ref makeMeshInstance(const char* p_Name, const char* p_Mesh, const char* p_Material, const glm::vec3& p_Position,
                              float p_Scale)
  {
    using Resources::MeshInstance;
    const Ref instance = MeshInstance::create(Name(p_Name));
    SOA_RES(MeshInstance, descMeshName, instance) = Name(p_Mesh).m_Hash;
    SOA_RES(MeshInstance, descPosition, instance) = p_Position;
    SOA_RES(MeshInstance, descScale, instance) = glm::vec3(p_Scale);
    SOA_RES(MeshInstance, descMaterialNamesPerSubMesh, instance).push_back(Name(p_Material).m_Hash);
    System::queueCreate(instance);
    return instance;
  }

  static void renderFrames(uint32_t p_Count)
  {
    for (uint32_t frame = 0u; frame < p_Count; ++frame)
      System::renderFrame(kMeshFrameTime, 1.0f);
  }

  // Pixel (x, y) of a world position seen from the camera of the last frame.
  static glm::ivec2 project(Ref p_Camera, const glm::vec3& p_Position)
  {
    const Ref frustum = SOA_RES(Resources::Camera, frustumRef, p_Camera);
    const glm::vec4 clip = SOA_RES(Resources::Frustum, viewProjectionMatrix, frustum) * glm::vec4(p_Position, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2(int32_t((ndc.x * 0.5f + 0.5f) * float(kMeshWidth)), int32_t((ndc.y * 0.5f + 0.5f) * float(kMeshHeight)));
  }

  // Level 0 of a colour image of the renderer, rows tightly packed, read in p_Layout and left in it.
  static std::vector<uint8_t> readImage(Ref p_Image, VkImageLayout p_Layout, uint32_t p_BytesPerTexel)
  {
    return Testing::readSystemImageLayer(p_Image, VK_IMAGE_ASPECT_COLOR_BIT, 0u, p_Layout, p_BytesPerTexel);
  }

  static int32_t counter(const std::string& p_Name)
  {
    const auto it = Statistics::ms_CustomCounters.find(Name(p_Name.c_str()).m_Hash);
    return it != Statistics::ms_CustomCounters.end() ? int32_t(it->second.current) : -1;
  }

};

struct AlbedoTexel
{
  uint8_t r, g, b, a;
};

glm::vec4 normalTexel(const std::vector<uint8_t>& p_Bytes, glm::ivec2 p_Pixel)
{
  uint16_t halves[4];
  memcpy(halves, p_Bytes.data() + (size_t(p_Pixel.y) * kMeshWidth + size_t(p_Pixel.x)) * 8u, sizeof(halves));
  return glm::vec4(glm::unpackHalf1x16(halves[0]), glm::unpackHalf1x16(halves[1]), glm::unpackHalf1x16(halves[2]),
                   glm::unpackHalf1x16(halves[3]));
}

AlbedoTexel albedoTexel(const std::vector<uint8_t>& p_Bytes, glm::ivec2 p_Pixel)
{
  AlbedoTexel texel;
  memcpy(&texel, p_Bytes.data() + (size_t(p_Pixel.y) * kMeshWidth + size_t(p_Pixel.x)) * 4u, sizeof(texel));
  return texel;
}
} // namespace

TEST_F(GenericMeshPassGpuTest, GenericMeshPassOpaqueWritesAlbedoAndNormalsWhereTheMeshesAre)
{
  LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  const Ref camera = makeCamera(glm::vec3(0.0f, 0.0f, 1200.0f));
  makeMaterial("GenericMeshTestRed", glm::vec3(1.0f, 0.0f, 0.0f), "renderer_default_white");
  makeMaterial("GenericMeshTestBlue", glm::vec3(0.0f, 0.0f, 1.0f), "renderer_default_white");
  const glm::vec3 cubePosition(-250.0f, 0.0f, 0.0f);
  const glm::vec3 spherePosition(250.0f, 0.0f, 0.0f);
  // The built-in meshes have a half extent of 1: a metre each at this scale.
  makeMeshInstance("GenericMeshTestCube", "renderer_default_cube", "GenericMeshTestRed", cubePosition, 100.0f);
  makeMeshInstance("GenericMeshTestSphere", "renderer_default_sphere", "GenericMeshTestBlue", spherePosition, 100.0f);
  renderFrames(3u);

  const Ref albedoImage = Resources::Image::findByName(Name("GBufferAlbedo"));
  const Ref normalImage = Resources::Image::findByName(Name("GBufferNormals"));
  ASSERT_TRUE(albedoImage.isValid());
  ASSERT_TRUE(normalImage.isValid());
  // The frame leaves the G-buffer as the "GBuffer" pass does: ready to be drawn into.
  const std::vector<uint8_t> albedo = readImage(albedoImage, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 4u);
  const std::vector<uint8_t> normals = readImage(normalImage, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 8u);
  ASSERT_EQ(albedo.size(), size_t(kMeshWidth) * kMeshHeight * 4u);

  struct Probe
  {
    const char* what;
    glm::ivec2 pixel;
    AlbedoTexel albedo;
    bool covered;
  };
  const Probe probes[] = {
      {"cube", project(camera, cubePosition), {255u, 0u, 0u, 255u}, true},
      {"sphere", project(camera, spherePosition), {0u, 0u, 255u, 255u}, true},
      {"between", project(camera, glm::vec3(0.0f)), {0u, 0u, 0u, 0u}, false},
      {"corner", glm::ivec2(2, 2), {0u, 0u, 0u, 0u}, false},
  };
  for (const Probe& probe : probes)
  {
    SCOPED_TRACE(probe.what);
    ASSERT_GE(probe.pixel.x, 0);
    ASSERT_LT(probe.pixel.x, int32_t(kMeshWidth));
    ASSERT_GE(probe.pixel.y, 0);
    ASSERT_LT(probe.pixel.y, int32_t(kMeshHeight));
    const AlbedoTexel texel = albedoTexel(albedo, probe.pixel);
    EXPECT_EQ(texel.r, probe.albedo.r);
    EXPECT_EQ(texel.g, probe.albedo.g);
    EXPECT_EQ(texel.b, probe.albedo.b);
    EXPECT_EQ(texel.a, probe.albedo.a);
    const glm::vec4 normal = normalTexel(normals, probe.pixel);
    if (probe.covered)
    {
      // Both centres face the camera, which looks down -Z.
      EXPECT_NEAR(glm::length(glm::vec3(normal)), 1.0f, 0.02f);
      EXPECT_GT(normal.z, 0.9f);
    }
    else
    {
      EXPECT_EQ(normal, glm::vec4(0.0f));
    }
  }
  EXPECT_EQ(counter("Render Pass 'GBuffer': Visible Draw Commands"), 2);
  EXPECT_GT(counter("Render Pass 'GBuffer': Dispatched Triangle Count"), 12);
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}

// The built-in procedural sphere in the G-buffer: wherever the camera sees it, the normal written
// is the sphere's own at that point, read from the mesh's normal stream as the mesh vertex layout
// reads every normal stream. Half floats read that way bend the normals towards the diagonals
// and lean them to the negative side, which only normals with mixed components show.
TEST_F(GenericMeshPassGpuTest, GenericMeshPassProceduralSphereNormalsFaceOutOfTheSphere)
{
  LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  const glm::vec3 eye(0.0f, 0.0f, 400.0f);
  const Ref camera = makeCamera(eye);
  makeMaterial("GenericMeshTestWhite", glm::vec3(1.0f), "renderer_default_white");
  // Radius 1: a metre at this scale, about a third of the picture's height.
  const float radius = 100.0f;
  makeMeshInstance("GenericMeshTestProceduralSphere", "renderer_procedural_sphere", "GenericMeshTestWhite", glm::vec3(0.0f),
                   radius);
  renderFrames(3u);

  const Ref normalImage = Resources::Image::findByName(Name("GBufferNormals"));
  ASSERT_TRUE(normalImage.isValid());
  const std::vector<uint8_t> normals = readImage(normalImage, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 8u);
  ASSERT_EQ(normals.size(), size_t(kMeshWidth) * kMeshHeight * 8u);

  // Each pixel's ray through its centre, met with the sphere; the rim, where the 192 facets
  // stray furthest from the round surface, is left out.
  const Ref frustum = SOA_RES(Resources::Camera, frustumRef, camera);
  const glm::mat4 toWorld = glm::inverse(SOA_RES(Resources::Frustum, viewProjectionMatrix, frustum));
  // A point of the pixel's ray in front of the camera (at any depth between the planes).
  const auto unproject = [&](const glm::vec2& p_Ndc, float p_Depth)
  {
    const glm::vec4 world = toWorld * glm::vec4(p_Ndc, p_Depth, 1.0f);
    return glm::vec3(world) / world.w;
  };
  uint32_t compared = 0u;
  uint32_t mixed = 0u;
  float largestAngle = 0.0f;
  double angleSum = 0.0;
  for (uint32_t y = 0u; y < kMeshHeight; ++y)
    for (uint32_t x = 0u; x < kMeshWidth; ++x)
    {
      const glm::vec2 ndc((float(x) + 0.5f) / float(kMeshWidth) * 2.0f - 1.0f, (float(y) + 0.5f) / float(kMeshHeight) * 2.0f - 1.0f);
      const glm::vec3 direction = glm::normalize(unproject(ndc, 0.5f) - eye);
      const float along = -glm::dot(eye, direction);
      const float missSquared = glm::dot(eye, eye) - along * along;
      if (missSquared > radius * radius)
        continue;
      const glm::vec3 expected = glm::normalize(eye + direction * (along - std::sqrt(radius * radius - missSquared)));
      if (glm::dot(expected, -direction) < 0.5f)
        continue;
      const glm::vec3 written = glm::vec3(normalTexel(normals, glm::ivec2(x, y)));
      ASSERT_NEAR(glm::length(written), 1.0f, 0.02f) << "pixel " << x << ", " << y;
      const float angle = std::acos(std::min(1.0f, glm::dot(written, expected)));
      largestAngle = std::max(largestAngle, angle);
      angleSum += angle;
      ++compared;
      mixed += std::abs(expected.x) > 0.3f && std::abs(expected.y) > 0.3f ? 1u : 0u;
    }
  ASSERT_GT(compared, 1000u);
  ASSERT_GT(mixed, 100u);
  const float meanDegrees = float(angleSum / double(compared)) * 57.29578f;
  const float largestDegrees = largestAngle * 57.29578f;
  std::printf("procedural sphere normals over %u pixels: mean %.2f, largest %.2f degrees from the sphere's\n", compared,
              double(meanDegrees), double(largestDegrees));
  EXPECT_LT(meanDegrees, 4.0f);
  EXPECT_LT(largestDegrees, 10.0f);
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}

TEST_F(GenericMeshPassGpuTest, GenericMeshPassStreamedImageDetailFollowsOnScreenSize)
{
  // The low preset's streaming limits leave the levels from kVeryLow to kHigh to the coverage.
  m_Directory.writeValidatedRendererSettings("simple", "low");
  LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  using Resources::Image;
  // An 8 x 8 texture with four levels, streamed: its detail is its quality level.
  const Ref image = Image::createResource(Name("GenericMeshStreamedAlbedo"));
  SOA_RES(Image, descFlags, image) = uint16_t(Resources::ImageFlags::kSampled);
  SOA_RES(Image, descSource, image) = uint8_t(Resources::ImageSourceType::kFile);
  SOA_RES(Image, descFileName, image) = "renderer_default.dds";
  SOA_RES(Image, descDirectory, image) = "assets/textures/pc/";
  SOA_RES(Image, descQualityLevel, image) = Resources::ResourceQualityLevel::kVeryHigh;
  // Made again whenever its detail changes: not one of the images that live as long as the renderer.
  SOA_RES(Image, descMemoryPoolTag, image) = uint8_t(Memory::GpuMemoryLifetime::kDynamic);
  System::queueCreate(image);
  // Judged again every other frame, so that both placements settle within a few frames.
  Resources::StreamingSystem::Internal::g_StreamingSettings.reevaluationFrameCount = 1u;

  makeCamera(glm::vec3(0.0f, 0.0f, 1200.0f));
  makeMaterial("GenericMeshTestStreamed", glm::vec3(1.0f), "GenericMeshStreamedAlbedo");
  const Ref instance =
      makeMeshInstance("GenericMeshTestStreamedCube", "renderer_default_cube", "GenericMeshTestStreamed", glm::vec3(0.0f), 100.0f);

  struct Placement
  {
    const char* what;
    glm::vec3 position;
    float scale;
  };
  const Placement placements[] = {{"near", glm::vec3(0.0f, 0.0f, 600.0f), 200.0f},
                                  {"far", glm::vec3(0.0f, 0.0f, -60000.0f), 100.0f}};
  // The instance can be moved once it has been made.
  renderFrames(2u);
  uint8_t levels[2] = {};
  uint8_t mipCounts[2] = {};
  for (size_t i = 0u; i < 2u; ++i)
  {
    SCOPED_TRACE(placements[i].what);
    Resources::MeshInstance::setTransform(instance, placements[i].position, glm::vec3(placements[i].scale),
                                          glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    renderFrames(12u);
    levels[i] = SOA_RES(Image, descQualityLevel, image);
    mipCounts[i] = SOA_RES(Image, descMipLevelCount, image);
    EXPECT_GE(levels[i], Resources::ResourceQualityLevel::kVeryLow);
  }
  // Near, the mesh fills much of the screen and keeps the whole texture; far, a few pixels need
  // only its smallest levels, and the image is made again with fewer of them.
  EXPECT_GT(levels[0], levels[1]);
  EXPECT_GT(mipCounts[0], mipCounts[1]);
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  EXPECT_EQ(log.count("Trying to free *static* image resource"), 0u);
  System::shutdown();
}
