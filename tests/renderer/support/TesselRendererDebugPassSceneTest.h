#pragma once
// The whole renderer started over the shipped "simple" configuration in a temporary copy of the
// data directory, and the small scene the debug pass tests draw over: a camera looking down at a
// ground plane, with a box between the camera and what is drawn behind it.

#include "TesselRendererFoundationName.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererSystemImageReadback.h"
#include "TesselRendererDataDirectoryTest.h"
#include "TesselRendererTestCamera.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace Tessel::Renderer::Testing
{
class DebugPassSceneTest : public RendererDataDirectoryTest
{
public:
  static inline const glm::vec3 kEye{0.0f, 700.0f, 1500.0f};
  static inline const glm::vec3 kTarget{0.0f, 0.0f, 200.0f};
  static inline const glm::vec3 kBoxCentre{-300.0f, 100.0f, 0.0f};
  // The back buffer size of the validated settings.
  static constexpr uint32_t kSceneWidth = 320u;
  static constexpr uint32_t kSceneHeight = 180u;
  static constexpr float kSceneFrameTime = 1.0f / 60.0f;
  using SceneImage = std::vector<glm::vec3>;

protected:
  explicit DebugPassSceneTest(const char* p_DirectoryPrefix) : RendererDataDirectoryTest(p_DirectoryPrefix, "simple") {}

  // False without a device.
  static bool start()
  {
    if (!startRenderer())
      return false;
    // The eye adaptation moves the exposure from frame to frame; the comparisons need a fixed one.
    Settings::ms_QualitySettings.eyeAdaptationEnabled = false;
    return true;
  }

  static void buildScene()
  {
    ASSERT_TRUE(Testing::createTestCamera("ActiveCamera", kEye, kTarget - kEye).isValid());
    makeMesh("GroundPlane", "renderer_procedural_plane", glm::vec3(0.0f), glm::vec3(2000.0f, 1.0f, 2000.0f));
    makeMesh("Box", "renderer_default_cube", kBoxCentre, glm::vec3(100.0f));
    g_FrameParameters.directionalLightDirection = glm::normalize(glm::vec3(1.0f, 0.35f, 0.0f));
    g_FrameParameters.directionalLightDirW = 1.0f;
    g_FrameParameters.directionalLightColor = glm::vec3(1.0f);
    g_FrameParameters.directionalLightIntensity = 10.0f;
  }

  static void makeMesh(const char* p_Name, const char* p_Mesh, const glm::vec3& p_Position, const glm::vec3& p_Scale)
  {
    using Resources::MeshInstance;
    const Resources::Ref instance = MeshInstance::create(Foundation::Name(p_Name));
    ASSERT_TRUE(instance.isValid());
    SOA_RES(MeshInstance, descMeshName, instance) = Foundation::Name(p_Mesh).m_Hash;
    SOA_RES(MeshInstance, descPosition, instance) = p_Position;
    SOA_RES(MeshInstance, descScale, instance) = p_Scale;
    System::queueCreate(instance);
  }

  // p_Count frames, p_Queue called before each (what a pass draws once is queued per frame), and
  // the device idle afterwards.
  template <typename Queue>
  static void renderFrames(uint32_t p_Count, Queue p_Queue)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
    {
      p_Queue();
      System::renderFrame(kSceneFrameTime, 1.0f);
    }
    SystemVulkan::waitForAllFrames();
  }
  static void renderFrames(uint32_t p_Count)
  {
    renderFrames(p_Count, [] {});
  }

  // Where the scene's camera puts p_Position on "SceneColor", in pixels.
  static glm::vec2 project(const glm::vec3& p_Position)
  {
    const glm::mat4 view = Resources::computeLookAtMatrix(kEye, kTarget, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 projection = Resources::computeReversedPerspectiveProjection(1.0f, 16.0f / 9.0f, 10.0f, 100000.0f);
    const glm::vec4 clip = projection * view * glm::vec4(p_Position, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::vec2((ndc.x * 0.5f + 0.5f) * float(kSceneWidth), (ndc.y * 0.5f + 0.5f) * float(kSceneHeight));
  }

  // "SceneColor" as colours, read in the shader-read layout the frame leaves it in.
  static bool readSceneColor(SceneImage& p_Image)
  {
    const Resources::Ref image = Resources::Image::findByName(Foundation::Name("SceneColor"));
    const std::vector<uint8_t> bytes =
        readSystemImageLayer(image, VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 8u);
    if (bytes.size() != kSceneWidth * kSceneHeight * 8u)
      return false;
    p_Image.resize(kSceneWidth * kSceneHeight);
    for (size_t i = 0u; i < p_Image.size(); ++i)
    {
      uint16_t halves[4];
      memcpy(halves, bytes.data() + i * 8u, sizeof(halves));
      p_Image[i] = glm::vec3(glm::unpackHalf1x16(halves[0]), glm::unpackHalf1x16(halves[1]), glm::unpackHalf1x16(halves[2]));
    }
    return true;
  }

  // The colour at p_Pixel, clamped to the image.
  static glm::vec3 at(const SceneImage& p_Image, glm::ivec2 p_Pixel)
  {
    const int32_t x = std::clamp(p_Pixel.x, 0, int32_t(kSceneWidth) - 1);
    const int32_t y = std::clamp(p_Pixel.y, 0, int32_t(kSceneHeight) - 1);
    return p_Image[size_t(y) * kSceneWidth + size_t(x)];
  }

  static size_t differingPixels(const SceneImage& p_A, const SceneImage& p_B)
  {
    size_t count = 0u;
    for (size_t i = 0u; i < p_A.size(); ++i)
      if (glm::length(p_A[i] - p_B[i]) > 0.05f)
        ++count;
    return count;
  }
};
} // namespace Tessel::Renderer::Testing
