/*
 * Checks the image-based-lighting filters against inputs whose answers can be worked out by hand.
 * Synthetic cubes built from a radiance function go through the spherical-harmonics projection and
 * the GGX prefilter, and the results are compared with closed-form values or with the source
 * colour. Face selection and the packing of coefficients are tested directly on small literal
 * inputs. Where output could go unwritten, buffers and variables first get values that no correct
 * result would contain, so a skipped write fails the test.
 */
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererTextureFile.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>
#include <vulkan/vulkan.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::Rendering;
using Textures::Target;
using Textures::Texture;

namespace
{
// Evaluates p_Radiance at the direction of each texel, separately on each level. Lower levels are
// therefore point samples of the function and not averages of level 0, which makes no difference
// for a constant colour.
Texture makeCube(uint32_t p_Size, uint32_t p_Levels, const std::function<glm::vec3(const glm::vec3&)>& p_Radiance)
{
  Texture cube(Target::kCube, VK_FORMAT_R32G32B32A32_SFLOAT, glm::uvec3(p_Size, p_Size, 1u), 1u, 6u, p_Levels);
  for (uint32_t face = 0u; face < 6u; ++face)
    for (uint32_t level = 0u; level < p_Levels; ++level)
    {
      const uint32_t size = cube.extent(level).x;
      auto* texels = reinterpret_cast<float*>(cube.data(0u, face, level));
      for (uint32_t y = 0u; y < size; ++y)
        for (uint32_t x = 0u; x < size; ++x)
        {
          const glm::vec3 value = p_Radiance(IBL::Internal::texelDirection(face, x, y, size, size));
          // Rows are tightly packed with four floats per texel: on a 16-wide level, x = 3 and y =
          // 2 start at float (2 * 16 + 3) * 4 = 140.
          float* texel = texels + (size_t(y) * size + x) * 4u;
          texel[0] = value.x;
          texel[1] = value.y;
          texel[2] = value.z;
          texel[3] = 1.0f;
        }
    }
  return cube;
}
} // namespace

TEST(IblFilteringTest, ConstantCubeProjectsToTheConstantTermOnly)
{
  const Texture cube = makeCube(16u, 1u, [](const glm::vec3&) { return glm::vec3(1.0f, 2.0f, 0.5f); });
  const IBL::SHCoefficients sh = IBL::projectToSH(cube);
  // The constant basis function is 0.282095, and its integral over the whole sphere is 0.282095 *
  // 4pi = 3.5449. Green and blue scale that by 2 and 0.5, so green's tolerance doubles too.
  EXPECT_NEAR(sh.values[0], 3.5449f, 1e-3f);
  EXPECT_NEAR(sh.values[1], 2.0f * 3.5449f, 2e-3f);
  EXPECT_NEAR(sh.values[2], 0.5f * 3.5449f, 1e-3f);
  // The higher basis functions integrate to zero over the sphere, so anything left here comes from
  // uneven texel weights or wrong directions.
  for (uint32_t i = 3u; i < 28u; ++i)
    EXPECT_NEAR(sh.values[i], 0.0f, 1e-4f) << i;
}

TEST(IblFilteringTest, GradientProjectsOntoItsLinearBandWithTheWindow)
{
  // Radiance = the direction's y: only coefficient 1 (0.488603 y) carries it. Its exact
  // projection is 0.488603 * 4pi/3, scaled by the window weight of k = 1.
  const Texture cube = makeCube(32u, 1u, [](const glm::vec3& p_D) { return glm::vec3(p_D.y, 0.0f, 0.0f); });
  const IBL::SHCoefficients sh = IBL::projectToSH(cube);
  // The angle is pi / 7, which gives a weight of about 0.9505 and an expected coefficient of
  // 2.0467 * 0.9505 = 1.945.
  const float window = (std::cos(0.44879895f) + 1.0f) * 0.5f;
  // Coefficients are stored as RGB triples, so index 3 is the red channel of coefficient 1.
  EXPECT_NEAR(sh.values[3], 0.488603f * 4.18879f * window, 5e-3f);
  for (uint32_t k = 0u; k < 9u; ++k)
  {
    if (k == 1u)
      continue;
    EXPECT_NEAR(sh.values[3u * k], 0.0f, 2e-3f) << k;
  }
  // Coefficients 7 and 8 are always cut and position 27 stays 0.
  for (uint32_t i = 21u; i < 28u; ++i)
    EXPECT_EQ(sh.values[i], 0.0f) << i;
}

TEST(IblFilteringTest, PrefilteringAConstantCubeStaysConstantOnEveryLevel)
{
  const glm::vec3 colour(0.25f, 1.0f, 4.0f);
  const Texture source = makeCube(32u, 6u, [&](const glm::vec3&) { return colour; });
  // 48 is no multiple of 32: every texel, also those past the last whole tile, must be written.
  for (uint32_t size : {32u, 48u, 1u})
  {
    SCOPED_TRACE(size);
    uint32_t levels = 1u;
    // Counts the full mip chain with halves rounded down: 48, 24, 12, 6, 3, 1 gives 6 levels, as
    // 32 does, and size 1 gives a single level.
    for (uint32_t s = size; s > 1u; s >>= 1u)
      ++levels;
    Texture destination(Target::kCube, VK_FORMAT_R32G32B32A32_SFLOAT, glm::uvec3(size, size, 1u), 1u, 6u, levels);
    // Sentinel values show texels that were never written.
    auto* all = reinterpret_cast<float*>(destination.data());
    std::fill(all, all + destination.size() / sizeof(float), -1.0f);
    // A weighted average of one colour is that colour at any roughness, so a deviation points to
    // weights that are not normalised or to a texel left out.
    IBL::preFilterGGX(source, destination, IBL::kSampleCountsPerMipLevel, 9u, IBL::kMinRoughness);
    for (uint32_t face = 0u; face < 6u; ++face)
      for (uint32_t level = 0u; level < levels; ++level)
      {
        const uint32_t levelSize = destination.extent(level).x;
        const auto* texels = reinterpret_cast<const float*>(destination.data(0u, face, level));
        for (uint32_t i = 0u; i < levelSize * levelSize; ++i)
        {
          // ASSERT ends the test at the first bad texel, which keeps one fault from printing
          // thousands of failures.
          ASSERT_NEAR(texels[i * 4u], colour.x, 1e-4f) << face << " " << level << " " << i;
          ASSERT_NEAR(texels[i * 4u + 1u], colour.y, 1e-4f);
          ASSERT_NEAR(texels[i * 4u + 2u], colour.z, 1e-4f);
          ASSERT_EQ(texels[i * 4u + 3u], 1.0f);
        }
      }
  }
}

TEST(IblFilteringTest, PrefilteringLevelZeroKeepsADirectionalPattern)
{
  // A bright +x hemisphere and a dark -x one: level 0 (roughness 0.05) stays sharp, so face 0
  // stays bright and face 1 dark.
  const Texture source = makeCube(32u, 6u, [](const glm::vec3& p_D) { return glm::vec3(p_D.x > 0.0f ? 1.0f : 0.0f); });
  Texture destination(Target::kCube, VK_FORMAT_R32G32B32A32_SFLOAT, glm::uvec3(32u, 32u, 1u), 1u, 6u, 6u);
  IBL::preFilterGGX(source, destination, IBL::kSampleCountsPerMipLevel, 9u, IBL::kMinRoughness);
  const Textures::CubeSampler sampler(destination);
  uint32_t face = 0u;
  float s = 0.0f;
  float t = 0.0f;
  IBL::Internal::selectFace(glm::vec3(1.0f, 0.0f, 0.0f), face, s, t);
  // The centre of face 0 looks along +x, 90 degrees away from the border at x = 0, so a narrow
  // lobe there gathers bright texels only. Swapped faces would fail both checks.
  EXPECT_GT(sampler.textureLod(face, s, t, 0.0f).x, 0.95f);
  IBL::Internal::selectFace(glm::vec3(-1.0f, 0.0f, 0.0f), face, s, t);
  EXPECT_LT(sampler.textureLod(face, s, t, 0.0f).x, 0.05f);
}

TEST(IblFilteringTest, FaceSelectionPrefersZThenY)
{
  struct Case
  {
    glm::vec3 direction;
    uint32_t face;
    float s;
    float t;
  };
  // The rows with equal magnitudes settle the ties: (1, 1, 1) goes to face 4 because z wins, and
  // (1, -1, 0.5) to face 3 because y beats x. In the last row x is largest, so s = (0.5 + 1) / 2 =
  // 0.75 comes from -z and t = (-0.5 + 1) / 2 = 0.25 from -y.
  const Case cases[] = {
      {{1.0f, 0.0f, 0.0f}, 0u, 0.5f, 0.5f},   {{-1.0f, 0.0f, 0.0f}, 1u, 0.5f, 0.5f}, {{0.0f, 1.0f, 0.0f}, 2u, 0.5f, 0.5f},
      {{0.0f, -1.0f, 0.0f}, 3u, 0.5f, 0.5f},  {{0.0f, 0.0f, 1.0f}, 4u, 0.5f, 0.5f},  {{0.0f, 0.0f, -1.0f}, 5u, 0.5f, 0.5f},
      {{1.0f, 1.0f, 1.0f}, 4u, 1.0f, 0.0f},   {{1.0f, 1.0f, -1.0f}, 5u, 0.0f, 0.0f}, {{1.0f, -1.0f, 0.5f}, 3u, 1.0f, 0.25f},
      {{1.0f, 0.5f, -0.5f}, 0u, 0.75f, 0.25f},
  };
  for (const Case& c : cases)
  {
    uint32_t face = 99u;
    float s = -1.0f;
    float t = -1.0f;
    IBL::Internal::selectFace(c.direction, face, s, t);
    EXPECT_EQ(face, c.face) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    EXPECT_FLOAT_EQ(s, c.s);
    EXPECT_FLOAT_EQ(t, c.t);
  }
}

TEST(IblFilteringTest, PackingWritesDirectionsAndHalfLengthsOnly)
{
  // x lands in the lowest byte. Components map from -1..1 to 0..255, so 1 becomes 0xFF and 0
  // becomes 0x80, while vectors too short to normalise, and NaN, give 0x7F in all four bytes.
  const IBL::Internal::PackedVector unit = IBL::Internal::packNormalizedRGBA8(glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(unit.word, 0x808080FFu);
  EXPECT_FLOAT_EQ(unit.length, 1.0f);
  EXPECT_EQ(IBL::Internal::packNormalizedRGBA8(glm::vec4(0.005f, 0.0f, 0.0f, 0.0f)).word, 0x7F7F7F7Fu);
  EXPECT_EQ(IBL::Internal::packNormalizedRGBA8(glm::vec4(NAN)).word, 0x7F7F7F7Fu);

  uint8_t packed[IBL::kPackedSHSizeInBytes];
  memset(packed, 0xAB, sizeof(packed));
  IBL::SHCoefficients zero = {};
  IBL::packIrradianceSH(zero, packed);
  for (uint32_t k = 0u; k < 7u; ++k)
  {
    // The bytes are copied out because a uint8_t array need not be aligned for wider reads.
    uint32_t word;
    memcpy(&word, packed + 4u * k, 4u);
    EXPECT_EQ(word, 0x7F7F7F7Fu);
    uint16_t half;
    memcpy(&half, packed + 32u + 2u * k, 2u);
    EXPECT_EQ(half, 0u);
  }
  // Caller-owned bytes stay untouched.
  for (uint32_t i : {28u, 29u, 30u, 31u, 46u, 47u})
    EXPECT_EQ(packed[i], 0xABu) << i;

  // The seventh vector ignores position 27; lengths are half floats.
  IBL::SHCoefficients sh = {};
  sh.values[0] = 0.0f;
  sh.values[1] = 0.0f;
  sh.values[2] = 2.0f; // vector 0 = (0, 0, 2, 0)
  sh.values[24] = 3.0f;
  // Were this value counted, vector 6 would have a length of about 100.04 and its x byte would
  // fall from 0xFF to about 0x83.
  sh.values[27] = 100.0f; // vector 6 = (3, 0, 0, 0)
  IBL::packIrradianceSH(sh, packed);
  uint32_t word;
  memcpy(&word, packed, 4u);
  EXPECT_EQ(word, 0x80FF8080u);
  uint16_t half;
  memcpy(&half, packed + 32u, 2u);
  // 2.0 is 0x4000 as a half float and 3.0 is 0x4200. Vector k has its word at byte 4k and its
  // length at 32 + 2k, so vector 6 is read at 24 and 44.
  EXPECT_EQ(half, 0x4000u);
  memcpy(&word, packed + 24u, 4u);
  EXPECT_EQ(word, 0x808080FFu);
  memcpy(&half, packed + 44u, 2u);
  EXPECT_EQ(half, 0x4200u);
}
