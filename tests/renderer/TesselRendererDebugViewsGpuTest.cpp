// The debug views window in frames of the shipped "simple" configuration with validation on:
// the chosen view switches its debug passes, the closed window switches them all off again and
// keeps the view's number. Over a small scene of the default mesh materials, read back: the
// polygon complexity view counts the fragments per pixel (more where meshes overlap) and paints
// them over the picture, "Visualize Shadow Casters" tints only the meshes that cast shadows,
// "Hide Scene Geometry" takes the meshes out of the G-buffer, and the metalness views show the
// materials' metalness.

#include "TesselRendererDebugViewsUi.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemVulkan.h"
#include "support/TesselRendererDataDirectoryTest.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemImageReadback.h"
#include "support/TesselRendererTestCamera.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <glm/gtc/packing.hpp>
#include <glm/mat4x4.hpp>

#include <cstring>
#include <vector>

namespace
{
using namespace Tessel::Renderer;

class DebugViewsGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  DebugViewsGpuTest() : RendererDataDirectoryTest("tessel-debug-views", "simple") {}

  static bool isActive(const char* p_Type, const char* p_Name)
  {
    const uint8_t* flags = System::findRenderPassFlags(p_Type, p_Name);
    EXPECT_NE(flags, nullptr) << p_Name;
    return flags != nullptr && (*flags & kRenderPassInactive) == 0u;
  }

  static void renderFrames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      System::renderFrame(1.0f / 60.0f, 1.0f);
    SystemVulkan::waitForAllFrames();
  }

  static constexpr uint32_t kSceneWidth = 320u;
  static constexpr uint32_t kSceneHeight = 180u;

  // A mesh material with a flat base colour in p_Passes, and p_Metalness in constant 0's x.
  static void makeMaterial(const char* p_Name, std::initializer_list<const char*> p_Passes, const glm::vec3& p_Colour,
                           float p_Metalness = 0.0f)
  {
    using Resources::Material;
    const Resources::Ref material = Material::create(Foundation::Name(p_Name));
    for (const char* pass : p_Passes)
      SOA_RES(Material, descMaterialPassNames, material).push_back(Foundation::Name(pass).m_Hash);
    SOA_RES(Material, descUniformConstants[0], material) = glm::vec4(p_Metalness, 0.5f, 0.0f, 0.0f);
    SOA_RES(Material, descUniformConstants[1], material) = glm::vec4(p_Colour, 1.0f);
    SOA_RES(Material, descImageNames, material)[Foundation::Name("AlbedoTexture").m_Hash] =
        Foundation::Name("renderer_default_white").m_Hash;
    System::queueCreate(material);
  }

  static void makeMeshInstance(const char* p_Name, const char* p_Mesh, const char* p_Material, const glm::vec3& p_Position,
                               float p_Scale)
  {
    using Resources::MeshInstance;
    const Resources::Ref instance = MeshInstance::create(Foundation::Name(p_Name));
    SOA_RES(MeshInstance, descMeshName, instance) = Foundation::Name(p_Mesh).m_Hash;
    SOA_RES(MeshInstance, descPosition, instance) = p_Position;
    SOA_RES(MeshInstance, descScale, instance) = glm::vec3(p_Scale);
    SOA_RES(MeshInstance, descMaterialNamesPerSubMesh, instance).push_back(Foundation::Name(p_Material).m_Hash);
    System::queueCreate(instance);
  }

  // The camera "ActiveCamera" at z 1200 looking down -Z.
  void makeCamera() { m_Camera = Testing::createTestCamera("ActiveCamera", glm::vec3(0.0f, 0.0f, 1200.0f), glm::vec3(0.0f, 0.0f, -1.0f), float(kSceneWidth) / float(kSceneHeight)); }

  // Pixel (x, y) of a world position seen from the camera of the last frame.
  glm::ivec2 project(const glm::vec3& p_Position) const
  {
    const Resources::Ref frustum = SOA_RES(Resources::Camera, frustumRef, m_Camera);
    const glm::vec4 clip = SOA_RES(Resources::Frustum, viewProjectionMatrix, frustum) * glm::vec4(p_Position, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2(int32_t((ndc.x * 0.5f + 0.5f) * float(kSceneWidth)), int32_t((ndc.y * 0.5f + 0.5f) * float(kSceneHeight)));
  }

  // A four-channel half-float image of the renderer as it rests between frames.
  static std::vector<uint8_t> readHalfImage(const char* p_Name, VkImageLayout p_Layout)
  {
    const Resources::Ref image = Resources::Image::findByName(Foundation::Name(p_Name));
    EXPECT_TRUE(image.isValid()) << p_Name;
    if (!image.isValid())
      return {};
    return Testing::readSystemImageLayer(image, VK_IMAGE_ASPECT_COLOR_BIT, 0u, p_Layout, 8u);
  }

  static glm::vec4 halfTexel(const std::vector<uint8_t>& p_Bytes, glm::ivec2 p_Pixel)
  {
    uint16_t halves[4] = {};
    const size_t offset = (size_t(p_Pixel.y) * kSceneWidth + size_t(p_Pixel.x)) * 8u;
    if (offset + sizeof(halves) <= p_Bytes.size())
      memcpy(halves, p_Bytes.data() + offset, sizeof(halves));
    return glm::vec4(glm::unpackHalf1x16(halves[0]), glm::unpackHalf1x16(halves[1]), glm::unpackHalf1x16(halves[2]),
                     glm::unpackHalf1x16(halves[3]));
  }

  static std::vector<uint8_t> readSceneColor() { return readHalfImage("SceneColor", VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL); }

  // The window drawn open, its "LODs and Shadow Casters" header open too, and pushed into the
  // picture's lower right corner (ImGui keeps a few pixels of it inside), away from the meshes.
  static void openDebugViewsWindow()
  {
    System::ms_DebugWindowFlags.debugViews = true;
    renderFrames(1u);
    ImGuiWindow* window = ImGui::FindWindowByName("[TSL] Debug Views");
    ASSERT_NE(window, nullptr);
    window->StateStorage.SetInt(ImHashStr("LODs and Shadow Casters", 0, window->ID), 1);
    window->Pos = ImVec2(float(kSceneWidth), float(kSceneHeight));
  }

  Resources::Ref m_Camera;
};

// Channel sums: the lit picture drifts a little from frame to frame (the temporal filter, the
// exposure), far less than a debug picture changes it.
constexpr float kSamePicture = 0.1f;
constexpr float kChangedPicture = 0.3f;

float channelDistance(const glm::vec4& p_A, const glm::vec4& p_B)
{
  return std::abs(p_A.r - p_B.r) + std::abs(p_A.g - p_B.g) + std::abs(p_A.b - p_B.b);
}

// The scene of the read-back cases: a cube alone on the left, a sphere on the right in front of
// a larger cube, and nothing in the middle. Every material casts shadows but "DebugViewsGlass".
const glm::vec3 kLoneCube(-300.0f, 0.0f, 0.0f);
const glm::vec3 kFrontSphere(300.0f, 0.0f, 0.0f);
const glm::vec3 kEmpty(0.0f, 250.0f, 0.0f);
} // namespace

TEST_F(DebugViewsGpuTest, DebugViewsWindowSwitchesTheShippedDebugPassesInAValidatedFrame)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  // The shipped passes start inactive.
  for (const char* name : {"DebugMeshVertexColor", "ZPrepassPolygon", "PolygonComplexity", "DebugShadowCaster"})
    EXPECT_FALSE(isActive("GenericMesh", name)) << name;
  EXPECT_FALSE(isActive("GenericFullscreen", "DebugGBuffer"));

  int32_t& view = DebugViews::Internal::g_DebugViewMode;
  System::ms_DebugWindowFlags.debugViews = true;
  for (const int32_t chosen : {DebugViews::kDebugViewVertexColor, 2, DebugViews::kDebugViewPolygonComplexity})
  {
    SCOPED_TRACE(chosen);
    view = chosen;
    renderFrames(2u);
    EXPECT_EQ(view, chosen);
    EXPECT_TRUE(isActive("GenericFullscreen", "DebugGBuffer"));
    EXPECT_EQ(isActive("GenericMesh", "DebugMeshVertexColor"), chosen == DebugViews::kDebugViewVertexColor);
    EXPECT_EQ(isActive("GenericMesh", "PolygonComplexity"), chosen == DebugViews::kDebugViewPolygonComplexity);
    EXPECT_EQ(isActive("GenericMesh", "ZPrepassPolygon"), chosen == DebugViews::kDebugViewPolygonComplexity);
  }
  ASSERT_NE(ImGui::GetCurrentContext(), nullptr);
  EXPECT_NE(ImGui::FindWindowByName("[TSL] Debug Views"), nullptr);

  // The tool windows of the "LODs and Shadow Casters" header, which starts closed.
  ImGuiWindow* window = ImGui::FindWindowByName("[TSL] Debug Views");
  ASSERT_NE(window, nullptr);
  window->StateStorage.SetInt(ImHashStr("LODs and Shadow Casters", 0, window->ID), 1);
  DebugViews::Internal::g_ShowMeshListStatistics = true;
  DebugViews::Internal::g_ShowMissingShadowCasters = true;
  DebugViews::Internal::g_ShowMissingLods = true;
  renderFrames(2u);
  for (const char* name : {"[TSL] Mesh List Statistics", "[TSL] Missing Shadow Casters", "[TSL] Missing LODs"})
  {
    const ImGuiWindow* tool = ImGui::FindWindowByName(name);
    ASSERT_NE(tool, nullptr) << name;
    EXPECT_TRUE(tool->WasActive) << name;
  }
  DebugViews::Internal::g_ShowMeshListStatistics = false;
  DebugViews::Internal::g_ShowMissingShadowCasters = false;
  DebugViews::Internal::g_ShowMissingLods = false;

  System::ms_DebugWindowFlags.debugViews = false;
  renderFrames(1u);
  EXPECT_EQ(view, DebugViews::kDebugViewPolygonComplexity);
  EXPECT_FALSE(isActive("GenericFullscreen", "DebugGBuffer"));
  EXPECT_FALSE(isActive("GenericMesh", "PolygonComplexity"));
  view = 0;

  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  // The image-based lighting's worker thread is joined here, not left to the process's exit.
  System::shutdown();
}

TEST_F(DebugViewsGpuTest, PolygonComplexityViewCountsMoreFragmentsWhereMeshesOverlap)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  makeCamera();
  makeMeshInstance("DebugViewsLoneCube", "renderer_default_cube", "renderer_default", kLoneCube, 100.0f);
  makeMeshInstance("DebugViewsFrontSphere", "renderer_default_sphere", "renderer_default", kFrontSphere, 100.0f);
  makeMeshInstance("DebugViewsBackCube", "renderer_default_cube", "renderer_default", kFrontSphere + glm::vec3(0.0f, 0.0f, -500.0f),
                   200.0f);
  openDebugViewsWindow();
  renderFrames(3u);
  const std::vector<uint8_t> plain = readSceneColor();

  DebugViews::Internal::g_DebugViewMode = DebugViews::kDebugViewPolygonComplexity;
  renderFrames(3u);
  for (const char* typeAndName : {"GenericFullscreenCompute:ClearPolygonComplexityBuffers", "GenericMesh:ZPrepassPolygon",
                                "GenericMesh:PolygonComplexity", "GenericParticle:PolygonComplexityParticle",
                                "GenericFullscreen:PolygonComplexityBuffer"})
  {
    const std::string text(typeAndName);
    const size_t colon = text.find(':');
    EXPECT_TRUE(isActive(text.substr(0u, colon).c_str(), text.substr(colon + 1u).c_str())) << text;
  }
  const std::vector<uint8_t> counts = readHalfImage("PolygonComplexityBuffer", VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
  const std::vector<uint8_t> heat = readSceneColor();
  ASSERT_EQ(counts.size(), size_t(kSceneWidth) * kSceneHeight * 8u);
  ASSERT_EQ(heat.size(), counts.size());
  ASSERT_EQ(plain.size(), counts.size());

  // Back faces are culled: one layer where only the cube lies, the sphere and the cube behind it
  // where they overlap, nothing where no mesh is.
  const glm::ivec2 lone = project(kLoneCube);
  const glm::ivec2 overlap = project(kFrontSphere);
  const glm::ivec2 empty = project(kEmpty);
  EXPECT_FLOAT_EQ(halfTexel(counts, lone).r, 1.0f);
  EXPECT_FLOAT_EQ(halfTexel(counts, overlap).r, 2.0f);
  EXPECT_FLOAT_EQ(halfTexel(counts, empty).r, 0.0f);
  // The heat colours replace the lit meshes and differ between one and two layers; the empty
  // place keeps the picture.
  EXPECT_GT(channelDistance(halfTexel(plain, lone), halfTexel(heat, lone)), kChangedPicture);
  EXPECT_GT(channelDistance(halfTexel(plain, overlap), halfTexel(heat, overlap)), kChangedPicture);
  EXPECT_GT(channelDistance(halfTexel(heat, lone), halfTexel(heat, overlap)), kChangedPicture);
  EXPECT_LT(channelDistance(halfTexel(plain, empty), halfTexel(heat, empty)), kSamePicture);

  // Another view switches the passes off again and the picture goes back.
  DebugViews::Internal::g_DebugViewMode = 0;
  renderFrames(2u);
  EXPECT_FALSE(isActive("GenericMesh", "PolygonComplexity"));
  EXPECT_LT(channelDistance(halfTexel(plain, lone), halfTexel(readSceneColor(), lone)), kSamePicture);
  System::ms_DebugWindowFlags.debugViews = false;

  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}

// The two checkboxes of "LODs and Shadow Casters", each ticked and unticked again: what the
// meshes' pixels of "SceneColor" and "GBufferAlbedo" show meanwhile.
TEST_F(DebugViewsGpuTest, ShadowCasterTintAndHiddenSceneGeometryChangeOnlyTheirMeshes)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  makeCamera();
  // The glass-like material takes part in the drawn pass alone: no shadow, no tint.
  makeMaterial("DebugViewsGlass", {"Mesh", "MeshStatic"}, glm::vec3(0.2f, 0.8f, 0.2f));
  makeMeshInstance("DebugViewsLoneCube", "renderer_default_cube", "renderer_default", kLoneCube, 100.0f);
  makeMeshInstance("DebugViewsFrontSphere", "renderer_default_sphere", "DebugViewsGlass", kFrontSphere, 100.0f);
  openDebugViewsWindow();
  renderFrames(2u);
  const glm::ivec2 caster = project(kLoneCube);
  const glm::ivec2 noCaster = project(kFrontSphere);
  const glm::ivec2 empty = project(kEmpty);
  const std::vector<uint8_t> plain = readSceneColor();
  ASSERT_EQ(plain.size(), size_t(kSceneWidth) * kSceneHeight * 8u);

  DebugViews::Internal::g_VisualizeShadowCasters = true;
  renderFrames(2u);
  EXPECT_TRUE(isActive("GenericMesh", "DebugShadowCaster"));
  const std::vector<uint8_t> tinted = readSceneColor();
  const glm::vec4 tint = halfTexel(tinted, caster);
  EXPECT_GT(channelDistance(halfTexel(plain, caster), tint), kChangedPicture);
  // Magenta: red and blue well above green.
  EXPECT_GT(tint.r, tint.g + 0.2f);
  EXPECT_GT(tint.b, tint.g + 0.2f);
  EXPECT_LT(channelDistance(halfTexel(plain, noCaster), halfTexel(tinted, noCaster)), kSamePicture);
  EXPECT_LT(channelDistance(halfTexel(plain, empty), halfTexel(tinted, empty)), kSamePicture);
  DebugViews::Internal::g_VisualizeShadowCasters = false;
  renderFrames(2u);
  EXPECT_FALSE(isActive("GenericMesh", "DebugShadowCaster"));
  EXPECT_LT(channelDistance(halfTexel(plain, caster), halfTexel(readSceneColor(), caster)), kSamePicture);

  DebugViews::Internal::g_HideSceneGeometry = true;
  renderFrames(2u);
  EXPECT_FALSE(isActive("GenericMesh", "GBuffer"));
  const Resources::Ref albedoImage = Resources::Image::findByName(Foundation::Name("GBufferAlbedo"));
  ASSERT_TRUE(albedoImage.isValid());
  std::vector<uint8_t> albedo =
      Testing::readSystemImageLayer(albedoImage, VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 4u);
  ASSERT_EQ(albedo.size(), size_t(kSceneWidth) * kSceneHeight * 4u);
  const std::vector<uint8_t> hidden = readSceneColor();
  for (const glm::ivec2 pixel : {caster, noCaster})
  {
    SCOPED_TRACE(pixel.x);
    // No surface in the G-buffer, and the place shows what the empty place shows.
    EXPECT_EQ(albedo[(size_t(pixel.y) * kSceneWidth + size_t(pixel.x)) * 4u + 3u], 0u);
    EXPECT_GT(channelDistance(halfTexel(plain, pixel), halfTexel(hidden, pixel)), kSamePicture);
  }
  DebugViews::Internal::g_HideSceneGeometry = false;
  renderFrames(2u);
  EXPECT_TRUE(isActive("GenericMesh", "GBuffer"));
  albedo = Testing::readSystemImageLayer(albedoImage, VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 4u);
  EXPECT_EQ(albedo[(size_t(caster.y) * kSceneWidth + size_t(caster.x)) * 4u + 3u], 255u);
  EXPECT_LT(channelDistance(halfTexel(plain, caster), halfTexel(readSceneColor(), caster)), kSamePicture);
  System::ms_DebugWindowFlags.debugViews = false;

  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}

// The metalness the mesh programs keep in the G-buffer's emissive alpha, through views 4 and 11.
TEST_F(DebugViewsGpuTest, MetalnessViewsShowTheMaterialsMetalness)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  makeCamera();
  makeMaterial("DebugViewsMetal", {"Mesh", "MeshStatic"}, glm::vec3(0.5f), 1.0f);
  makeMaterial("DebugViewsHalfMetal", {"Mesh", "MeshStatic"}, glm::vec3(0.5f), 0.5f);
  makeMaterial("DebugViewsDielectric", {"Mesh", "MeshStatic"}, glm::vec3(0.5f), 0.0f);
  const glm::vec3 positions[] = {kLoneCube, glm::vec3(0.0f), kFrontSphere};
  makeMeshInstance("DebugViewsMetalCube", "renderer_default_cube", "DebugViewsMetal", positions[0], 100.0f);
  makeMeshInstance("DebugViewsHalfMetalCube", "renderer_default_cube", "DebugViewsHalfMetal", positions[1], 100.0f);
  makeMeshInstance("DebugViewsDielectricCube", "renderer_default_cube", "DebugViewsDielectric", positions[2], 100.0f);
  openDebugViewsWindow();

  struct ViewCase
  {
    int32_t view;
    // Metal, half metal, dielectric.
    glm::vec3 expected[3];
  };
  const ViewCase kCases[] = {
      {4, {glm::vec3(1.0f), glm::vec3(0.5f), glm::vec3(0.0f)}},
      // Values between plain metal and plain dielectric are marked red.
      {11, {glm::vec3(1.0f), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f)}},
  };
  for (const ViewCase& c : kCases)
  {
    SCOPED_TRACE(c.view);
    DebugViews::Internal::g_DebugViewMode = c.view;
    renderFrames(3u);
    const std::vector<uint8_t> picture = readSceneColor();
    ASSERT_EQ(picture.size(), size_t(kSceneWidth) * kSceneHeight * 8u);
    for (size_t i = 0u; i < 3u; ++i)
    {
      SCOPED_TRACE(i);
      const glm::vec4 texel = halfTexel(picture, project(positions[i]));
      EXPECT_LT(channelDistance(texel, glm::vec4(c.expected[i], 1.0f)), 0.02f) << texel.r << " " << texel.g << " " << texel.b;
    }
  }
  DebugViews::Internal::g_DebugViewMode = 0;
  renderFrames(1u);
  System::ms_DebugWindowFlags.debugViews = false;

  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}
