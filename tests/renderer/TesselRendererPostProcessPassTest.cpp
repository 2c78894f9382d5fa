// The post-processing passes' arithmetic without a GPU: the group counts and image sizes for a
// table of back-buffer sizes (including the 1 x 1 and 3 x 3 that would give empty images), the
// eye adaptation's histogram range guard, the motion blur's frame rate and the lens flares'
// streak tables with their refill rule.

#include "TesselRendererRenderPassBloom.h"
#include "TesselRendererRenderPassEyeAdaptation.h"
#include "TesselRendererRenderPassLensflares.h"
#include "TesselRendererRenderPassMotionBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace Tessel::Renderer::RenderPasses;

namespace
{
struct BloomCase
{
  glm::uvec2 backbuffer;
  glm::uvec2 lumImage;
  glm::uvec3 bright;
  glm::uvec3 blurX0;
  glm::uvec3 blurY0;
  glm::uvec3 blurX3;
  glm::uvec3 add0;
};

TEST(BloomPassTest, GroupCountsFollowTheBackbufferAndNeverReachZero)
{
  const BloomCase cases[] = {
      {{1920u, 1080u}, {60u, 34u}, {60u, 34u, 1u}, {9u, 540u, 1u}, {5u, 960u, 1u}, {2u, 67u, 1u}, {15u, 270u, 1u}},
      {{1366u, 768u}, {43u, 24u}, {43u, 24u, 1u}, {6u, 384u, 1u}, {4u, 683u, 1u}, {1u, 48u, 1u}, {11u, 192u, 1u}},
      // Below 16 texels the chain keeps 8, so that each of its four levels has a texel.
      {{3u, 3u}, {1u, 1u}, {1u, 1u, 1u}, {1u, 8u, 1u}, {1u, 8u, 1u}, {1u, 1u, 1u}, {1u, 4u, 1u}},
      {{1u, 1u}, {1u, 1u}, {1u, 1u, 1u}, {1u, 8u, 1u}, {1u, 8u, 1u}, {1u, 1u, 1u}, {1u, 4u, 1u}},
  };
  for (const BloomCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.backbuffer.x << " x " << c.backbuffer.y);
    EXPECT_EQ(Bloom::lumImageSize(c.backbuffer), c.lumImage);
    EXPECT_EQ(Bloom::brightGroupCount(c.backbuffer), c.bright);
    EXPECT_EQ(Bloom::blurXGroupCount(c.backbuffer, 0u), c.blurX0);
    EXPECT_EQ(Bloom::blurYGroupCount(c.backbuffer, 0u), c.blurY0);
    EXPECT_EQ(Bloom::blurXGroupCount(c.backbuffer, 3u), c.blurX3);
    EXPECT_EQ(Bloom::addGroupCount(c.backbuffer, 0u), c.add0);
  }
  // The smaller levels of 1920 x 1080.
  EXPECT_EQ(Bloom::blurYGroupCount({1920u, 1080u}, 3u), glm::uvec3(1u, 120u, 1u));
  EXPECT_EQ(Bloom::addGroupCount({1920u, 1080u}, 2u), glm::uvec3(4u, 68u, 1u));
}

TEST(EyeAdaptationPassTest, HistogramGroupsCoverTheHalfSizeImage)
{
  const struct
  {
    glm::uvec2 backbuffer;
    glm::uvec3 groups;
  } cases[] = {{{1920u, 1080u}, {15u, 17u, 1u}}, {{1921u, 1081u}, {15u, 17u, 1u}}, {{3840u, 2160u}, {30u, 34u, 1u}},
               {{1366u, 768u}, {11u, 12u, 1u}},  {{2u, 2u}, {1u, 1u, 1u}},        {{3u, 3u}, {1u, 1u, 1u}},
               {{1u, 1u}, {1u, 1u, 1u}}};
  for (const auto& c : cases)
    EXPECT_EQ(EyeAdaptation::histogramGroupCount(c.backbuffer), c.groups) << c.backbuffer.x << " x " << c.backbuffer.y;
}

// An empty, reversed or broken range must not divide by zero: the default range stands in.
TEST(EyeAdaptationPassTest, TheHistogramScaleIsFiniteForEveryRange)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const glm::vec2 fallback(1.0f / 12.0f, 8.0f / 12.0f);
  const struct
  {
    float min;
    float max;
    glm::vec2 scaleBias;
  } cases[] = {{-8.0f, 4.0f, fallback}, {0.0f, 2.0f, {0.5f, 0.0f}}, {0.0f, 0.0f, fallback}, {3.0f, 1.0f, fallback},
               {nan, 1.0f, fallback},   {0.0f, infinity, fallback}};
  for (const auto& c : cases)
  {
    const glm::vec2 scaleBias = EyeAdaptation::histogramScaleBias(c.min, c.max);
    EXPECT_NEAR(scaleBias.x, c.scaleBias.x, 1e-6f) << c.min << " to " << c.max;
    EXPECT_NEAR(scaleBias.y, c.scaleBias.y, 1e-6f) << c.min << " to " << c.max;
  }
}

TEST(MotionBlurPassTest, GroupCountsAndImageSizesFollowTheBackbuffer)
{
  EXPECT_EQ(MotionBlur::halfSize({1920u, 1080u}), glm::uvec2(960u, 540u));
  EXPECT_EQ(MotionBlur::tileCount({1920u, 1080u}), glm::uvec2(60u, 33u));
  EXPECT_EQ(MotionBlur::halfResolutionGroupCount({1920u, 1080u}), glm::uvec3(120u, 68u, 1u));
  EXPECT_EQ(MotionBlur::tileMaxHorzGroupCount({1920u, 1080u}), glm::uvec3(8u, 135u, 1u));
  EXPECT_EQ(MotionBlur::tileGroupCount({1920u, 1080u}), glm::uvec3(8u, 5u, 1u));
  // One 8-texel group per 16 back-buffer pixels, rounded up.
  for (const auto& [width, groups] : {std::pair{16u, 1u}, {17u, 1u}, {18u, 2u}, {33u, 2u}, {34u, 3u}})
    EXPECT_EQ(MotionBlur::halfResolutionGroupCount({width, 64u}).x, groups) << width;
  for (const glm::uvec2 tiny : {glm::uvec2(1u), glm::uvec2(3u)})
  {
    EXPECT_EQ(MotionBlur::halfSize(tiny), glm::uvec2(1u));
    EXPECT_EQ(MotionBlur::tileCount(tiny), glm::uvec2(1u));
    EXPECT_EQ(MotionBlur::halfResolutionGroupCount(tiny), glm::uvec3(1u));
    EXPECT_EQ(MotionBlur::tileMaxHorzGroupCount(tiny), glm::uvec3(1u));
    EXPECT_EQ(MotionBlur::tileGroupCount(tiny), glm::uvec3(1u));
  }
}

TEST(MotionBlurPassTest, TheFrameRateIsLimitedToZeroTo120)
{
  for (const auto& [deltaTime, fps] : {std::pair{0.0f, 120.0f}, {0.0625f, 16.0f}, {0.125f, 8.0f}, {-0.5f, 0.0f}, {0.001f, 120.0f}})
    EXPECT_FLOAT_EQ(MotionBlur::framesPerSecond(deltaTime), fps) << deltaTime;
}

TEST(LensflaresPassTest, GroupCountsAndImageSizesFollowTheBackbuffer)
{
  const struct
  {
    glm::uvec2 backbuffer;
    glm::uvec2 size;
    glm::uvec3 tiles;
    glm::uvec3 blurX;
    glm::uvec3 blurY;
  } cases[] = {{{1920u, 1080u}, {480u, 270u}, {60u, 34u, 1u}, {5u, 270u, 1u}, {3u, 480u, 1u}},
               {{1366u, 768u}, {341u, 192u}, {43u, 24u, 1u}, {3u, 192u, 1u}, {2u, 341u, 1u}},
               {{456u, 8u}, {114u, 2u}, {15u, 1u, 1u}, {1u, 2u, 1u}, {1u, 114u, 1u}},
               {{460u, 8u}, {115u, 2u}, {15u, 1u, 1u}, {2u, 2u, 1u}, {1u, 115u, 1u}},
               {{3u, 3u}, {1u, 1u}, {1u, 1u, 1u}, {1u, 1u, 1u}, {1u, 1u, 1u}},
               {{1u, 1u}, {1u, 1u}, {1u, 1u, 1u}, {1u, 1u, 1u}, {1u, 1u, 1u}}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.backbuffer.x << " x " << c.backbuffer.y);
    EXPECT_EQ(Lensflares::quarterSize(c.backbuffer), c.size);
    EXPECT_EQ(Lensflares::tileGroupCount(c.backbuffer), c.tiles);
    EXPECT_EQ(Lensflares::blurXGroupCount(c.backbuffer), c.blurX);
    EXPECT_EQ(Lensflares::blurYGroupCount(c.backbuffer), c.blurY);
  }
}

// The streak program's invocation i of a row takes the texels first + k * step, k = 0..3, with
// first = (i / step) * 4 * step + i % step: with whole steps every texel of every row of every
// width falls to an invocation the count dispatches, and the count's rows cover the image's.
// Other steps, or images of two sizes, get one invocation a texel.
TEST(LensflaresPassTest, TheStreakGroupCountsReachEveryTexelOfTheirRuns)
{
  using Lensflares::streakGroupCount;
  for (uint32_t width = 1u; width <= 300u; ++width)
    for (const int32_t step : {0, 1, -1, 4, -4, 16, -16, 64, -64, int32_t(width), -int32_t(width)})
    {
      SCOPED_TRACE(testing::Message() << "width " << width << ", step " << step);
      const glm::uvec2 size(width, 45u);
      const glm::uvec3 groups = streakGroupCount(size, size, float(step));
      ASSERT_EQ(groups.y, 6u);
      ASSERT_EQ(groups.z, 1u);
      const uint32_t spacing = std::max(uint32_t(std::abs(step)), 1u);
      uint32_t needed = 0u;
      for (uint32_t x = 0u; x < width; ++x)
        needed = std::max(needed, (x / (4u * spacing)) * spacing + x % spacing + 1u);
      EXPECT_GE(groups.x * 8u, needed);
      // About a quarter of the invocations: at most the last tile's unused ones and the last group's.
      EXPECT_LE(groups.x * 8u, needed + spacing + 7u);
    }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const struct
  {
    glm::uvec2 output;
    glm::uvec2 input;
    float step;
    glm::uvec3 groups;
  } cases[] = {{{180u, 101u}, {180u, 101u}, 1.0f, {6u, 13u, 1u}},       {{180u, 101u}, {180u, 101u}, -64.0f, {8u, 13u, 1u}},
               {{180u, 101u}, {180u, 101u}, 1.0005f, {6u, 13u, 1u}},    {{180u, 101u}, {180u, 101u}, 1.002f, {23u, 13u, 1u}},
               {{180u, 101u}, {180u, 101u}, 1.5f, {23u, 13u, 1u}},      {{180u, 101u}, {180u, 101u}, 181.0f, {23u, 13u, 1u}},
               {{180u, 101u}, {180u, 101u}, nan, {23u, 13u, 1u}},       {{180u, 101u}, {180u, 101u}, -infinity, {23u, 13u, 1u}},
               {{180u, 101u}, {90u, 50u}, 1.0f, {23u, 13u, 1u}},        {{0u, 0u}, {0u, 0u}, 1.0f, {1u, 1u, 1u}}};
  for (const auto& c : cases)
    EXPECT_EQ(streakGroupCount(c.output, c.input, c.step), c.groups)
        << c.output.x << " x " << c.output.y << " from " << c.input.x << " x " << c.input.y << ", step " << c.step;
}

// Sample s of pass p: half the mix of the first tint towards the sample's tint, times 0.96^(s 4^p).
TEST(LensflaresPassTest, TheStreakTablesFollowTheFillRuleForEveryMixFactor)
{
  using Lensflares::Internal::g_StreakPassParams;
  using Lensflares::Internal::g_StreakSampleColors;
  const struct
  {
    float mix;
    glm::vec3 pass0Sample0;
    glm::vec3 pass0Sample2;
    glm::vec3 pass2Sample2;
    glm::vec3 pass3Sample0;
  } cases[] = {
      {0.0f, glm::vec3(0.5f), glm::vec3(0.5f * 0.9216f), glm::vec3(0.5f * 0.270819f), glm::vec3(0.5f)},
      {0.5f, {0.3f, 0.325f, 0.4875f}, 0.9216f * glm::vec3(0.275f, 0.3f, 0.475f), 0.270819f * glm::vec3(0.255f, 0.275f, 0.4975f),
       glm::vec3(0.5f)},
      {1.0f, {0.1f, 0.15f, 0.475f}, 0.9216f * glm::vec3(0.05f, 0.1f, 0.45f), 0.270819f * glm::vec3(0.01f, 0.05f, 0.495f),
       glm::vec3(0.5f)},
  };
  const auto expectNear = [](const glm::vec4& p_Actual, const glm::vec3& p_Expected) {
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(p_Actual[i], p_Expected[i], 1e-5f) << "component " << i;
    EXPECT_EQ(p_Actual.w, 0.0f);
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "mix " << c.mix);
    Lensflares::fillStreakTables(c.mix);
    expectNear(g_StreakSampleColors[0][0], c.pass0Sample0);
    expectNear(g_StreakSampleColors[0][2], c.pass0Sample2);
    expectNear(g_StreakSampleColors[2][2], c.pass2Sample2);
    expectNear(g_StreakSampleColors[3][0], c.pass3Sample0);
    for (uint32_t pass = 0u; pass < Lensflares::kStreakPassCount; ++pass)
      EXPECT_EQ(g_StreakPassParams[pass], glm::vec4(1.0f, 0.0f, std::pow(4.0f, float(pass)), 0.0f));
  }
}

// The tables are refilled only when the factor compares less or greater than the last one.
TEST(LensflaresPassTest, TheStreakTablesAreRefilledOnlyWhenTheMixFactorChanges)
{
  Lensflares::Internal::g_StreakLastMixFactor = -1.0f;
  const struct
  {
    float mix;
    bool refilled;
  } steps[] = {{0.25f, true}, {0.25f, false}, {0.5f, true}, {std::numeric_limits<float>::quiet_NaN(), false}, {0.5f, false},
               {-1.0f, true}};
  for (const auto& step : steps)
    EXPECT_EQ(Lensflares::refreshStreakTables(step.mix), step.refilled) << step.mix;
  EXPECT_EQ(Lensflares::Internal::g_StreakLastMixFactor, -1.0f);
}
} // namespace
