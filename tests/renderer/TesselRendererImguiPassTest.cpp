// The Imgui pass's arithmetic without a GPU: the projection, the clip rectangles turned into
// scissors inside the target, the per-frame regions of the shared buffers, and the cache's
// eviction by frame stamp.

#include "TesselRendererRenderPassImgui.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/vec4.hpp>

namespace Imgui = Tessel::Renderer::RenderPasses::Imgui;

TEST(ImguiPassTest, ImguiPassProjectionPutsPixelRowZeroAtTheTop)
{
  // The factors are 2/1280 = 0.0015625 and 2/720 = 0.0027777778, and the last column shifts by -1,
  // so pixels 0 to 1280 map to -1 to 1.
  const glm::mat4 m = Imgui::projection(1280.0f, 720.0f);
  const glm::vec4 expected[4] = {{0.0015625f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0027777778f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f},
                                 {-1.0f, -1.0f, 0.0f, 1.0f}};
  // glm indexes the column first, so expected[3] is the translation and not the bottom row.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_FLOAT_EQ(m[c][r], expected[c][r]) << "column " << c << " row " << r;
  const struct
  {
    glm::vec2 pixel;
    glm::vec2 clip;
  } corners[] = {{{0.0f, 0.0f}, {-1.0f, -1.0f}}, {{1280.0f, 720.0f}, {1.0f, 1.0f}}, {{640.0f, 360.0f}, {0.0f, 0.0f}}};
  for (const auto& c : corners)
  {
    const glm::vec4 clip = m * glm::vec4(c.pixel, 0.0f, 1.0f);
    EXPECT_NEAR(clip.x, c.clip.x, 1e-6f);
    EXPECT_NEAR(clip.y, c.clip.y, 1e-6f);
  }
}

TEST(ImguiPassTest, ImguiPassClipRectanglesBecomeScissorsInsideTheTarget)
{
  const glm::uvec2 extent(320u, 180u);
  // Offset and size are truncated separately: 40.0 - 20.2 = 19.8 gives a height of 19, although
  // the truncated edges 20 and 40 are 20 apart. Edges are first clamped to the target, so 300 to
  // 400 on a width of 320 leaves 20 pixels.
  const struct
  {
    const char* what;
    glm::vec4 clip;
    bool drawn;
    VkRect2D scissor;
  } cases[] = {
      {"truncated toward zero", {10.7f, 20.2f, 110.9f, 40.0f}, true, {{10, 20}, {100u, 19u}}},
      {"left of and above the target", {-60.0f, -40.0f, 60.0f, 50.0f}, true, {{0, 0}, {60u, 50u}}},
      {"past the right and bottom edges", {300.0f, 170.0f, 400.0f, 250.0f}, true, {{300, 170}, {20u, 10u}}},
      {"zero width", {50.0f, 50.0f, 50.0f, 80.0f}, false, {}},
      {"wholly outside", {-100.0f, -100.0f, -10.0f, -10.0f}, false, {}},
      {"inverted", {80.0f, 80.0f, 40.0f, 40.0f}, false, {}},
      // What a damaged UI sheet can give: nothing drawn rather than a scissor Vulkan refuses.
      {"not a number", {std::nanf(""), 10.0f, 100.0f, 100.0f}, false, {}},
      {"infinite", {-INFINITY, -INFINITY, INFINITY, INFINITY}, false, {}},
      {"beyond every integer", {-3e38f, -3e38f, 3e38f, 3e38f}, true, {{0, 0}, {320u, 180u}}},
      {"far past the target", {3e38f, 3e38f, 3.1e38f, 3.1e38f}, false, {}},
  };
  for (const auto& c : cases)
  {
    VkRect2D scissor = {};
    ASSERT_EQ(Imgui::clipRectToScissor(c.clip, extent, scissor), c.drawn) << c.what;
    // For a rectangle that is not drawn only the return value counts; the scissor's content is
    // left unchecked.
    if (!c.drawn)
      continue;
    EXPECT_EQ(scissor.offset.x, c.scissor.offset.x) << c.what;
    EXPECT_EQ(scissor.offset.y, c.scissor.offset.y) << c.what;
    EXPECT_EQ(scissor.extent.width, c.scissor.extent.width) << c.what;
    EXPECT_EQ(scissor.extent.height, c.scissor.extent.height) << c.what;
  }
}

TEST(ImguiPassTest, ImguiPassRegionsOfTheSharedBuffers)
{
  // The index region starts at index times size. The vertex start is rounded up to a whole vertex:
  // with 20-byte vertices 1048576 is no multiple, and the next one is 52429 * 20 = 1048580.
  const struct
  {
    uint32_t bufferingIndex;
    uint32_t bufferSize;
    uint32_t indexStart;
    uint32_t vertexStart;
  } cases[] = {{0u, Imgui::kInitialBufferSize, 0u, 0u},
               {1u, Imgui::kInitialBufferSize, 1048576u, 1048580u},
               {1u, 2u * Imgui::kInitialBufferSize, 2097152u, 2097160u}};
  for (const auto& c : cases)
  {
    EXPECT_EQ(Imgui::indexRegionStart(c.bufferingIndex, c.bufferSize), c.indexStart);
    EXPECT_EQ(Imgui::vertexRegionStart(c.bufferingIndex, c.bufferSize), c.vertexStart);
    // A start on a vertex boundary can be given as a whole number of vertices.
    EXPECT_EQ(Imgui::vertexRegionStart(c.bufferingIndex, c.bufferSize) % Imgui::kVertexSize, 0u);
  }
}

TEST(ImguiPassTest, ImguiPassCacheEvictionByFrameStamp)
{
  // An age of 0 or 1 frames is kept and an age of 2 is stale. The age is an unsigned difference,
  // so it survives the counter's wrap: 0 - 0xFFFFFFFF is 1, and 1 - 0xFFFFFFFF is 2.
  const struct
  {
    uint32_t frame;
    uint32_t lastUsed;
    bool stale;
  } cases[] = {{10u, 10u, false}, {12u, 11u, false}, {13u, 11u, true}, {0u, 0xFFFFFFFFu, false}, {1u, 0xFFFFFFFFu, true}};
  for (const auto& c : cases)
    EXPECT_EQ(Imgui::isImageDrawCommandStale(c.frame, c.lastUsed), c.stale) << "frame " << c.frame << ", stamped " << c.lastUsed;
}
