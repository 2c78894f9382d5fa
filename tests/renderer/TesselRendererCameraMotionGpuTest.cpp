// Camera motion in the G-buffer's motion vectors, on lavapipe with validation: a camera moving
// sideways over geometry that stands still gives motion vectors, a still camera (with the
// temporal jitter on) none, and the temporal anti-aliasing follows the moving camera without a
// ghost trail at an edge. The renderer works in a temporary copy of the data; it starts once per
// process, and ctest runs each test on its own.

#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSystemFrame.h"
#include "support/TesselRendererDebugPassSceneTest.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tessel::Renderer;
using Resources::Ref;

namespace
{
class CameraMotionGpuTest : public Testing::DebugPassSceneTest
{
protected:
  CameraMotionGpuTest() : DebugPassSceneTest("tessel-camera-motion") {}

  // The motion vectors of the pixels that hold geometry (the ground and the box fill the view).
  static std::vector<glm::vec2> motionVectors()
  {
    const Ref image = Resources::Image::findByName(Foundation::Name("GBufferMotionVectors"));
    const std::vector<uint8_t> bytes =
        Testing::readSystemImageLayer(image, VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 4u);
    std::vector<glm::vec2> vectors;
    for (size_t i = 0u; i + 4u <= bytes.size(); i += 4u)
    {
      uint16_t halves[2];
      memcpy(halves, bytes.data() + i, sizeof(halves));
      vectors.emplace_back(glm::unpackHalf1x16(halves[0]), glm::unpackHalf1x16(halves[1]));
    }
    return vectors;
  }

  static float meanLength(const std::vector<glm::vec2>& p_Vectors)
  {
    double sum = 0.0;
    for (const glm::vec2& vector : p_Vectors)
      sum += glm::length(vector);
    return p_Vectors.empty() ? 0.0f : float(sum / double(p_Vectors.size()));
  }

  // Texels of one row between the box's left edge and 24 pixels either side whose luminance lies
  // well inside the span between the box and the ground: the width of the edge.
  static size_t edgeWidth(const SceneImage& p_Image, const glm::vec3& p_Eye)
  {
    const glm::mat4 view = Resources::computeLookAtMatrix(p_Eye, p_Eye + (kTarget - kEye), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 projection = Resources::computeReversedPerspectiveProjection(1.0f, 16.0f / 9.0f, 10.0f, 100000.0f);
    const glm::vec4 clip = projection * view * glm::vec4(kBoxCentre + glm::vec3(-100.0f, 100.0f, 0.0f), 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const int32_t edgeX = int32_t((ndc.x * 0.5f + 0.5f) * float(kSceneWidth));
    const int32_t row = int32_t((ndc.y * 0.5f + 0.5f) * float(kSceneHeight)) + 6;
    float lowest = 1e30f;
    float highest = -1e30f;
    std::vector<float> values;
    for (int32_t x = edgeX - 24; x <= edgeX + 24; ++x)
    {
      const float l = glm::dot(at(p_Image, {x, row}), glm::vec3(0.2126f, 0.7152f, 0.0722f));
      values.push_back(l);
      lowest = std::min(lowest, l);
      highest = std::max(highest, l);
    }
    const float span = highest - lowest;
    size_t width = 0u;
    for (const float l : values)
      if (span > 0.02f && l > lowest + 0.15f * span && l < highest - 0.15f * span)
        ++width;
    return width;
  }
};

TEST_F(CameraMotionGpuTest, AMovingCameraGivesMotionAndTheResolveFollowsIt)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  Foundation::DirectoryWatcher::unwatchDirectory(Foundation::Name("ConfigFiles"));
  buildScene();
  Settings::setTemporalAAEnabled(true);
  const Ref camera = Resources::Camera::findByName(Foundation::Name("ActiveCamera"));
  ASSERT_TRUE(Resources::Camera::isAlive(camera));

  // Still, with the jitter moving the projection every frame: no motion anywhere.
  renderFrames(10u);
  const std::vector<glm::vec2> still = motionVectors();
  ASSERT_EQ(still.size(), size_t(kSceneWidth) * kSceneHeight);
  float largest = 0.0f;
  for (const glm::vec2& vector : still)
    largest = std::max(largest, glm::length(vector));
  EXPECT_LT(largest, 1e-3f) << "a still camera";
  SceneImage image;
  ASSERT_TRUE(readSceneColor(image));
  const size_t stillWidth = edgeWidth(image, kEye);

  // Sideways, 12 units a frame: the static ground and box move across the view.
  glm::vec3 eye = kEye;
  for (uint32_t frame = 0u; frame < 10u; ++frame)
  {
    eye.x += 12.0f;
    SOA_RES(Resources::Camera, descPosition, camera) = eye;
    renderFrames(1u);
  }
  const std::vector<glm::vec2> moving = motionVectors();
  EXPECT_GT(meanLength(moving), 0.005f) << "a camera moving sideways";
  size_t leftward = 0u;
  for (const glm::vec2& vector : moving)
    if (vector.x < -1e-3f)
      ++leftward;
  // Moving right, the view's content moves left: this frame's position minus the last's.
  EXPECT_GT(leftward, moving.size() / 2u);
  ASSERT_TRUE(readSceneColor(image));
  const size_t movingWidth = edgeWidth(image, eye);
  EXPECT_LE(movingWidth, stillWidth + 2u) << "still " << stillWidth << ", moving " << movingWidth;
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}
} // namespace
