// The volumetrics and refraction passes without a GPU: the description keys, the group counts for
// volume and back-buffer sizes (the small edge sizes among them), the jitter and the per-instance
// blocks of a first and a later frame, the blur widths' ratios and the blur's weights.

#include "TesselRendererRenderPassRefraction.h"
#include "TesselRendererRenderPassVolumetrics.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererUniformParameterLayout.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstddef>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
namespace Volumetrics = RenderPasses::Volumetrics;
namespace Refraction = RenderPasses::Refraction;

namespace
{
// A description is accepted only when both names are present as text. A number in place of a name
// gives the same error as a missing one, and the error names the pass as far as it is known.
TEST(VolumetricsPassTest, TheDescriptionNeedsBothNames)
{
  struct Case
  {
    const char* description;
    bool accepted;
    const char* error;
  };
  // A null error means that the case checks no message: the accepted description, and the array,
  // for which only the refusal matters.
  const Case cases[] = {
      {R"({"type": "RenderPassVolumetrics", "name": "Fog", "shadowRenderPassName": "Sun"})", true, nullptr},
      {R"({"type": "RenderPassVolumetrics", "shadowRenderPassName": "Sun"})", false,
       "Volumetrics pass '<unnamed>' has no text \"name\""},
      {R"({"type": "RenderPassVolumetrics", "name": "Fog"})", false, "Volumetrics pass 'Fog' has no text \"shadowRenderPassName\""},
      {R"({"type": "RenderPassVolumetrics", "name": "Fog", "shadowRenderPassName": 3})", false,
       "Volumetrics pass 'Fog' has no text \"shadowRenderPassName\""},
      {R"([1, 2])", false, nullptr},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.description);
    // A fresh capture for each case, so that the count of 1 below cannot include a message from an
    // earlier case.
    Testing::LogCapture log;
    Foundation::JsonDocument document;
    document.Parse(c.description);
    Volumetrics::VolumetricsDescription description;
    EXPECT_EQ(Volumetrics::readDescription(&document, description), c.accepted);
    if (c.error != nullptr)
    {
      EXPECT_EQ(log.count(c.error, Logging::kError), 1u);
    }
    if (c.accepted)
    {
      EXPECT_STREQ(description.name.c_str(), "Fog");
      EXPECT_STREQ(description.shadowRenderPassName.c_str(), "Sun");
    }
  }
  // A null document is refused by the return value, without being read.
  Volumetrics::VolumetricsDescription none;
  EXPECT_FALSE(Volumetrics::readDescription(nullptr, none));
}

TEST(VolumetricsPassTest, GroupCountsCoverEveryCellOfTheVolume)
{
  struct Case
  {
    glm::uvec3 resolution;
    glm::uvec3 accumulation;
    glm::uvec3 scatter;
  };
  // The accumulation counts are the resolution divided by 4 on each axis and rounded up: 90 / 4 =
  // 22.5 gives 23, and 129 / 4 gives 33. The scatter counts divide x and y by 8, so 90 gives 12,
  // and z stays at one group whatever the depth. Rounding down would leave the cells at the far
  // edges without a group.
  const Case cases[] = {
      {{160u, 90u, 128u}, {40u, 23u, 32u}, {20u, 12u, 1u}},
      {{161u, 91u, 129u}, {41u, 23u, 33u}, {21u, 12u, 1u}},
      {{64u, 36u, 32u}, {16u, 9u, 8u}, {8u, 5u, 1u}},
      {{1u, 1u, 1u}, {1u, 1u, 1u}, {1u, 1u, 1u}},
      {{4u, 8u, 5u}, {1u, 2u, 2u}, {1u, 1u, 1u}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.resolution.x << " x " << c.resolution.y << " x " << c.resolution.z);
    EXPECT_EQ(Volumetrics::accumulationGroupCount(c.resolution), c.accumulation);
    EXPECT_EQ(Volumetrics::scatterGroupCount(c.resolution), c.scatter);
  }
}

TEST(VolumetricsPassTest, TheJitterMovesSamplesByUpToHalfACell)
{
  struct Case
  {
    glm::vec3 halton;
    glm::uvec3 resolution;
    glm::vec4 jitter;
  };
  // The jitter is (halton - 0.5) / resolution for each axis: 0.5 / 160 = 0.003125 in x and -0.5 /
  // 90 = -0.0055556 in y. A sample of 0.5 is the middle of the cell and gives no shift. w stays 0
  // here; buildAccumulationBlock uses it for its history mark.
  const Case cases[] = {
      {{0.5f, 0.5f, 0.5f}, {160u, 90u, 128u}, {0.0f, 0.0f, 0.0f, 0.0f}},
      {{1.0f, 0.0f, 1.0f}, {160u, 90u, 64u}, {0.003125f, -0.0055556f, 0.0078125f, 0.0f}},
      {{0.0f, 1.0f, 0.0f}, {1u, 1u, 1u}, {-0.5f, 0.5f, -0.5f, 0.0f}},
  };
  for (const Case& c : cases)
  {
    const glm::vec4 jitter = Volumetrics::computeJitter(c.halton, c.resolution);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(jitter[i], c.jitter[i], 1e-6f) << "component " << i;
  }
}

// The first frame has no history: it takes the view's own matrix as last frame's and says so in
// jitter w; a later frame takes the matrix it is given. The per-frame values are copied whole,
// the two pairs that the parameter block keeps the other way round in the block's order.
TEST(VolumetricsPassTest, TheBlocksOfAFirstAndALaterFrame)
{
  using UniformLayout::offsetOf;
  // The block builders take these values from the UniformManager's shared parameters, so they have
  // to be written before the first build. Samples of 0.5 make the jitter's xyz zero, which leaves
  // w as the only part that can differ between the two frames.
  UniformManager::writeParameter(offsetOf("HaltonSamples"), glm::vec4(0.5f));
  // Different numbers in each component, here and in the next line, so that swapping the two
  // vectors or their components would show.
  UniformManager::writeParameter(offsetOf("DirectionalLightProjectorParams"), glm::vec4(1.0f, 2.0f, 3.0f, 4.0f));
  UniformManager::writeParameter(offsetOf("DirectionalLightProjectorTransform"), glm::vec4(5.0f, 6.0f, 7.0f, 8.0f));
  UniformManager::writeParameter(offsetOf("IrradianceGridHalfExtents"), glm::vec4(9.0f));
  UniformManager::writeParameter(offsetOf("IrradianceGridResolution"), glm::vec4(10.0f));
  UniformManager::writeParameter(offsetOf("VolumetricsParameters2"), glm::vec4(2.0f, 0.5f, 25000.0f, 1.0f));
  // Cascade i is a diagonal matrix of i + 1, so each can be told apart; checking the last one,
  // with 5 on its diagonal, shows that the copy reaches the end of the five written here.
  glm::mat4 cascades[5];
  for (int i = 0; i < 5; ++i)
    cascades[i] = glm::mat4(float(i + 1));
  UniformManager::writeParameter(offsetOf("PSSMViewProjectionMatrices"), cascades);

  Volumetrics::VolumetricsView view;
  view.viewProjection = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f));
  view.inverseViewProjection = glm::inverse(view.viewProjection);
  view.nearClip = 10.0f;
  view.farClip = 1000.0f;
  view.cameraPosition = glm::vec3(4.0f, 5.0f, 6.0f);
  // Near face 2 x 1, far face 20 x 10; the frustum's +y of normalised device coordinates is down
  // in view space.
  const float n[4][2] = {{1.0f, -0.5f}, {-1.0f, -0.5f}, {-1.0f, 0.5f}, {1.0f, 0.5f}};
  // Corners 0 to 3 are the near face and 4 to 7 the far face, in the same order round each face.
  // Corners 0 and 1 differ in x alone and 1 and 2 in y alone, which gives the near face its 2 x 1
  // and the far face, ten times as large, its 20 x 10.
  for (int i = 0; i < 4; ++i)
  {
    view.viewSpaceCorners[i] = glm::vec3(n[i][0], n[i][1], -10.0f);
    view.viewSpaceCorners[i + 4] = glm::vec3(10.0f * n[i][0], 10.0f * n[i][1], -1000.0f);
  }
  // Differs from the view's own matrix, so the checks can tell which of the two a block holds as
  // last frame's.
  const glm::mat4 lastFrame = glm::mat4(7.0f);
  const glm::uvec3 resolution(64u, 36u, 32u);

  // The third argument is the frame counter: 0 stands for no history, while the 5 used further
  // down is any later frame.
  const Volumetrics::VolumetricsAccumInstanceData first = Volumetrics::buildAccumulationBlock(view, lastFrame, 0u, resolution);
  EXPECT_EQ(first.previousViewProjection, view.viewProjection);
  EXPECT_EQ(first.jitter, glm::vec4(0.0f));
  const Volumetrics::VolumetricsAccumInstanceData later = Volumetrics::buildAccumulationBlock(view, lastFrame, 5u, resolution);
  EXPECT_EQ(later.previousViewProjection, lastFrame);
  EXPECT_EQ(later.jitter, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));

  EXPECT_EQ(later.nearFar, glm::vec4(10.0f, 1000.0f, 0.0f, 0.0f));
  EXPECT_EQ(later.nearFarWidthHeight, glm::vec4(2.0f, 1.0f, 20.0f, 10.0f));
  EXPECT_EQ(later.cameraPosition, glm::vec4(4.0f, 5.0f, 6.0f, 1.0f));
  EXPECT_EQ(later.directionalLightProjectorParams, glm::vec4(1.0f, 2.0f, 3.0f, 4.0f));
  EXPECT_EQ(later.directionalLightProjectorTransform, glm::vec4(5.0f, 6.0f, 7.0f, 8.0f));
  EXPECT_EQ(later.irradianceGridHalfExtents, glm::vec4(9.0f));
  EXPECT_EQ(later.irradianceGridResolution, glm::vec4(10.0f));
  EXPECT_EQ(later.pssmViewProjectionMatrices[4], cascades[4]);
  // Where the programs read them.
  EXPECT_EQ(offsetof(Volumetrics::VolumetricsAccumInstanceData, jitter), 192u);
  // These byte offsets are shared with the shader programs. Adding, removing or resizing a member
  // moves the ones after it, and the programs would then read the wrong values without any compile
  // error on this side.
  EXPECT_EQ(offsetof(Volumetrics::VolumetricsAccumInstanceData, volumetricsParameters0), 448u);
  EXPECT_EQ(offsetof(Volumetrics::VolumetricsAccumInstanceData, pssmViewProjectionMatrices), 496u);
  EXPECT_EQ(offsetof(Volumetrics::VolumetricsAccumInstanceData, shadowParameters0), 1840u);
  EXPECT_EQ(offsetof(Volumetrics::VolumetricsAccumInstanceData, temporalParameters), 1920u);

  // The scatter block is built from a finished accumulation block rather than from the view, so
  // both hold the same camera and clip distances.
  const Volumetrics::VolumetricsScatterInstanceData scatter = Volumetrics::buildScatterBlock(later);
  EXPECT_EQ(scatter.inverseViewProjection, later.inverseViewProjection);
  EXPECT_EQ(scatter.cameraPosition, later.cameraPosition);
  EXPECT_EQ(scatter.volumetricsParameters2, glm::vec4(2.0f, 0.5f, 25000.0f, 1.0f));
  EXPECT_EQ(scatter.nearFar, later.nearFar);
}

TEST(RefractionPassTest, GroupCountsForBackBufferSizes)
{
  struct Case
  {
    glm::uvec2 backbuffer;
    glm::uvec2 size;
    glm::uvec3 downsample;
    // Levels 0 to 3.
    glm::uvec3 blurX[4];
    glm::uvec3 blurY[4];
  };
  // Buffers are half the back buffer, rounded down, and downsampling takes one group per 8 x 8
  // texels, rounded up: 540 / 8 = 67.5 gives 68. The blurs count groups along the blurred
  // direction in x and the lines across it in y, so blurY has the width as its second number. A
  // blur group covers 108 to 119 texels by these counts: 540 fit in five groups, but 120 need two.
  const Case cases[] = {
      {{1920u, 1080u},
       {960u, 540u},
       {120u, 68u, 1u},
       {{9u, 540u, 1u}, {5u, 270u, 1u}, {3u, 135u, 1u}, {2u, 67u, 1u}},
       {{5u, 960u, 1u}, {3u, 480u, 1u}, {2u, 240u, 1u}, {1u, 120u, 1u}}},
      {{1921u, 1081u},
       {960u, 540u},
       {120u, 68u, 1u},
       {{9u, 540u, 1u}, {5u, 270u, 1u}, {3u, 135u, 1u}, {2u, 67u, 1u}},
       {{5u, 960u, 1u}, {3u, 480u, 1u}, {2u, 240u, 1u}, {1u, 120u, 1u}}},
      {{320u, 180u},
       {160u, 90u},
       {20u, 12u, 1u},
       {{2u, 90u, 1u}, {1u, 45u, 1u}, {1u, 22u, 1u}, {1u, 11u, 1u}},
       {{1u, 160u, 1u}, {1u, 80u, 1u}, {1u, 40u, 1u}, {1u, 20u, 1u}}},
      // Both halves below 8: buffers of 8 x 8, so that each of the four levels has a texel.
      {{12u, 2u},
       {8u, 8u},
       {1u, 1u, 1u},
       {{1u, 8u, 1u}, {1u, 4u, 1u}, {1u, 2u, 1u}, {1u, 1u, 1u}},
       {{1u, 8u, 1u}, {1u, 4u, 1u}, {1u, 2u, 1u}, {1u, 1u, 1u}}},
      {{1u, 1u}, {8u, 8u}, {1u, 1u, 1u}, {{1u, 8u, 1u}, {1u, 4u, 1u}, {1u, 2u, 1u}, {1u, 1u, 1u}},
       {{1u, 8u, 1u}, {1u, 4u, 1u}, {1u, 2u, 1u}, {1u, 1u, 1u}}},
      // One side long enough for four levels: plain halves.
      {{64u, 2u}, {32u, 1u}, {4u, 1u, 1u}, {{1u, 1u, 1u}, {1u, 1u, 1u}, {1u, 1u, 1u}, {1u, 1u, 1u}},
       {{1u, 32u, 1u}, {1u, 16u, 1u}, {1u, 8u, 1u}, {1u, 4u, 1u}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.backbuffer.x << " x " << c.backbuffer.y);
    const glm::uvec2 size = Refraction::bufferSize(c.backbuffer);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(Refraction::downsampleGroupCount(size), c.downsample);
    // The tables above hold four levels, so raising kMipLevelCount means extending them too, or
    // this loop reads past their end.
    for (uint32_t level = 0u; level < Refraction::kMipLevelCount; ++level)
    {
      EXPECT_EQ(Refraction::blurXGroupCount(size, level), c.blurX[level]) << "level " << level;
      EXPECT_EQ(Refraction::blurYGroupCount(size, level), c.blurY[level]) << "level " << level;
    }
  }
}

TEST(RefractionPassTest, TheHorizontalBlurRatioOfEachLevel)
{
  struct Case
  {
    uint32_t scaledWidth;
    uint32_t width;
    float ratios[3];
  };
  // The ratio is the scaled width at a level over that at the level before, each halved by a
  // shift: 500 at level 3 gives 62 / 125, because 125 halves to 62. The full width matters only
  // once a scaled width shifts to 0: for 4 of 6 at level 3 the mip's own width, 6 >> 3 held at 1,
  // is used over 1.
  const Case cases[] = {
      {960u, 960u, {0.5f, 0.5f, 0.5f}},
      {1001u, 1001u, {500.0f / 1001.0f, 250.0f / 500.0f, 125.0f / 250.0f}},
      {500u, 1001u, {250.0f / 500.0f, 125.0f / 250.0f, 62.0f / 125.0f}},
      // Scaled widths that shift to 0 take the mips' own widths, never 0 or 0 / 0.
      {4u, 6u, {2.0f / 4.0f, 1.0f / 2.0f, 1.0f / 1.0f}},
      {0u, 6u, {3.0f / 6.0f, 1.0f / 3.0f, 1.0f / 1.0f}},
      {0u, 0u, {1.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases)
    for (uint32_t level = 1u; level <= 3u; ++level)
    {
      const float ratio = Refraction::blurWidthRatio(c.scaledWidth, c.width, level);
      EXPECT_TRUE(std::isfinite(ratio));
      EXPECT_FLOAT_EQ(ratio, c.ratios[level - 1u]) << c.scaledWidth << " of " << c.width << ", level " << level;
    }
}

// The blur programs' weights, read from their shared source: a Gaussian that keeps brightness.
TEST(RefractionPassTest, TheBlurWeightsFallOffAndSumToOne)
{
  std::ifstream file("assets/shaders/vulkan/separable_blur_groups.glsl");
  ASSERT_TRUE(file.good()) << "run from the data directory";
  std::stringstream text;
  text << file.rdbuf();
  // Kept in a named string because the match holds iterators into it, which have to stay valid
  // until the list is taken out.
  const std::string source = text.str();
  std::smatch match;
  // Captures what stands between the parentheses of the array's initialiser, up to the first
  // closing one. The weights therefore have to be plain numbers there: a nested expression would
  // cut the list short.
  ASSERT_TRUE(std::regex_search(source, match, std::regex(R"(kBlurWeights\[[^\]]*\]\s*=\s*float\[\]\(([^)]*)\))")));
  std::vector<float> weights;
  std::stringstream list(std::regex_replace(match[1].str(), std::regex(","), " "));
  // Reads until something is not a number. A list that ends early because of that shows up in the
  // size check that follows.
  for (float weight = 0.0f; list >> weight;)
    weights.push_back(weight);
  ASSERT_EQ(weights.size(), 8u) << "the centre and 7 taps on either side";
  // The centre weight counts once and each other weight twice, for its taps on both sides: 1 + 2 *
  // 7 = 15 taps in all.
  float sum = weights[0];
  for (size_t tap = 1u; tap < weights.size(); ++tap)
  {
    EXPECT_LT(weights[tap], weights[tap - 1u]) << "tap " << tap;
    EXPECT_GT(weights[tap], 0.0f) << "tap " << tap;
    sum += 2.0f * weights[tap];
  }
  // The tolerance allows for weights written with a limited number of decimals. A sum off by more
  // would brighten or darken the picture with each blur, and the error would grow from mip to mip.
  EXPECT_NEAR(sum, 1.0f, 1e-5f);
}
} // namespace
