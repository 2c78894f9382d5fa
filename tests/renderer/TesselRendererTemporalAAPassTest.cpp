// The temporal anti-aliasing pass's arithmetic: the render size and group count at a back buffer
// and dynamic-resolution scale, the camera jitter of a frame counter (the eight Halton offsets,
// repeating), and the history rule's one-shot stop of convergence.

#include "TesselRendererRenderPassTemporalAA.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Tessel::Renderer;
namespace TemporalAAPass = RenderPasses::TemporalAAPass;

TEST(TemporalAAPassTest, RenderSizeAndGroupsFollowTheDynamicResolutionScale)
{
  struct Case
  {
    glm::uvec2 backbuffer;
    glm::vec2 scale;
    glm::vec2 size;
    glm::uvec3 groups;
    glm::uvec3 resolveGroups;
  };
  const Case cases[] = {
      {{1920u, 1080u}, {1.0f, 1.0f}, {1920.0f, 1080.0f}, {240u, 135u, 1u}, {240u, 135u, 1u}},
      {{1920u, 1080u}, {0.5f, 0.5f}, {960.0f, 540.0f}, {120u, 68u, 1u}, {120u, 68u, 1u}},
      {{321u, 7u}, {1.0f, 1.0f}, {321.0f, 7.0f}, {41u, 1u, 1u}, {41u, 1u, 1u}},
  };
  for (const Case& c : cases)
  {
    const glm::vec4 size = TemporalAAPass::renderSize(c.backbuffer, c.scale);
    EXPECT_EQ(glm::vec2(size), c.size);
    EXPECT_FLOAT_EQ(size.z, 1.0f / c.size.x);
    EXPECT_FLOAT_EQ(size.w, 1.0f / c.size.y);
    EXPECT_EQ(TemporalAAPass::groupCount(size), c.groups) << c.size.x << " x " << c.size.y;
    EXPECT_EQ(TemporalAAPass::resolveGroupCount(size), c.resolveGroups) << c.size.x << " x " << c.size.y;
  }
}

TEST(TemporalAAPassTest, JitterWalksTheEightHaltonOffsetsAndRepeats)
{
  const glm::uvec2 backbuffer(1920u, 1080u);
  const glm::vec2 first = TemporalAAPass::jitterFor(0u, backbuffer, glm::vec2(1.0f));
  EXPECT_FLOAT_EQ(first.x, 0.0f);
  EXPECT_FLOAT_EQ(first.y, -1.0f / 3240.0f);
  for (uint32_t counter = 0u; counter < 8u; ++counter)
  {
    const glm::vec2 halton(TemporalAAPass::kJitterSequence[counter]);
    const glm::vec2 jitter = TemporalAAPass::jitterFor(counter, backbuffer, glm::vec2(1.0f));
    EXPECT_FLOAT_EQ(jitter.x, (2.0f * halton.x - 1.0f) / 1920.0f) << counter;
    EXPECT_FLOAT_EQ(jitter.y, (2.0f * halton.y - 1.0f) / 1080.0f) << counter;
    EXPECT_EQ(TemporalAAPass::jitterFor(counter + 8u, backbuffer, glm::vec2(1.0f)), jitter) << counter;
    // Every offset stays within one texel of the scaled back buffer.
    const glm::vec2 scaled = TemporalAAPass::jitterFor(counter, backbuffer, glm::vec2(0.5f));
    EXPECT_LE(std::fabs(scaled.x), 1.0f / 960.0f);
    EXPECT_LE(std::fabs(scaled.y), 1.0f / 540.0f);
  }
  // The first eight elements of the base-2 and base-3 radical inverses.
  EXPECT_EQ(TemporalAAPass::kJitterSequence[7], glm::vec2(0.0625f, 8.0f / 9.0f));
  EXPECT_EQ(TemporalAAPass::kJitterSequence[4], glm::vec2(0.625f, 7.0f / 9.0f));
}

TEST(TemporalAAPassTest, TheStopConvergenceRequestDiscardsTheHistoryOnce)
{
  const bool firstFrame = System::ms_IsFirstFrame;
  System::ms_IsFirstFrame = false;
  System::ms_TaaDebugStopConvergence = true;
  EXPECT_EQ(TemporalAAPass::applyHistoryRule(), 0.0f);
  EXPECT_FALSE(System::ms_TaaDebugStopConvergence);
  EXPECT_EQ(TemporalAAPass::applyHistoryRule(), 1.0f);
  // The first frame discards it whatever the request says, and leaves no request behind.
  System::ms_IsFirstFrame = true;
  EXPECT_EQ(TemporalAAPass::applyHistoryRule(), 0.0f);
  EXPECT_EQ(TemporalAAPass::applyHistoryRule(), 0.0f);
  System::ms_IsFirstFrame = firstFrame;
}
} // namespace
