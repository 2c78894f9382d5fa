/*
 * Pins down the default values of FrameParameters bit by bit and checks that its two partial
 * initialisers keep to their own members. Both the actual members and the expected literals are
 * turned into vectors of 32-bit words, so one table can hold floats, integers and resource
 * handles. The first test walks that table over a freshly constructed object; the second dirties
 * an object, then runs the sun and sky initialisers in turn and looks at what changed and what
 * stayed.
 */
#include "TesselRendererFrameParameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

using namespace Tessel::Renderer;

namespace
{
// A member's 32-bit words as stored, so that float and integer members compare alike.
template <typename T>
std::vector<uint32_t> wordsOf(const T& p_Member)
{
  // Without this, a size such as 6 bytes would give one word by integer division and the memcpy
  // below would write past it.
  static_assert(sizeof(T) % 4u == 0u, "members are made of 32-bit words");
  std::vector<uint32_t> words(sizeof(T) / 4u);
  memcpy(words.data(), &p_Member, sizeof(T));
  return words;
}

// Gives the bit patterns of the values, e.g. 1.0f becomes 0x3F800000. Comparing these is stricter
// than comparing floats: -0.0f does not match 0.0f, and a default that is off by its last bit
// fails.
std::vector<uint32_t> floats(std::initializer_list<float> p_Values)
{
  std::vector<uint32_t> words;
  for (float value : p_Values)
  {
    uint32_t word;
    memcpy(&word, &value, sizeof(word));
    words.push_back(word);
  }
  return words;
}

// For members whose expected words are integers or are best written as raw bits: 0xFFFFFFFF read
// as a float would be a NaN, which equals nothing, yet as a word it compares normally.
std::vector<uint32_t> uints(std::initializer_list<uint32_t> p_Values)
{
  return std::vector<uint32_t>(p_Values);
}

// One line of the defaults table. The vectors compare by length as well as content, so a member
// that grows from three to four words fails even if the first three agree.
struct DefaultRow
{
  const char* member;
  std::vector<uint32_t> actual;
  std::vector<uint32_t> expected;
};
} // namespace

TEST(FrameParametersTest, DefaultsOfEveryMember)
{
  const FrameParameters p;
  // A default-constructed handle is the expected value for the image and probe members, so its bit
  // layout is not spelled out here.
  const std::vector<uint32_t> invalidRef = wordsOf(Resources::Ref());
  const DefaultRow rows[] = {
      {"directionalLightDirection", wordsOf(p.directionalLightDirection), floats({0.5773503f, 0.5773503f, 0.5773503f})},
      {"directionalLightDirW", wordsOf(p.directionalLightDirW), floats({1.0f})},
      {"directionalLightColor", wordsOf(p.directionalLightColor), floats({1.0f, 0.9f, 0.9f})},
      {"directionalLightIntensity", wordsOf(p.directionalLightIntensity), floats({10.0f})},
      {"projectorParamsY", wordsOf(p.projectorParamsY), floats({1.0f})},
      {"projectorTransform", wordsOf(p.projectorTransform), floats({1.0f, 1.0f, 0.0f, 0.0f})},
      {"projectorImage", wordsOf(p.projectorImage), invalidRef},
      {"projectorPosition", wordsOf(p.projectorPosition), floats({0.0f, 0.0f, 0.0f})},
      {"projectorExtents", wordsOf(p.projectorExtents), floats({10000.0f, 10000.0f, 10000.0f})},
      {"skyRadianceScale", wordsOf(p.skyRadianceScale), floats({0.1f, 0.1f, 0.1f})},
      {"skyTurbidity", wordsOf(p.skyTurbidity), floats({5.0f})},
      {"skyGroundAlbedo", wordsOf(p.skyGroundAlbedo), floats({0.0f})},
      {"skyRadiancesW", wordsOf(p.skyRadiancesW), floats({0.0f})},
      {"playerWorldPosition", wordsOf(p.playerWorldPosition), floats({0.0f, 0.0f, 0.0f})},
      {"nanoTornadoWorldPosition", wordsOf(p.nanoTornadoWorldPosition), floats({0.0f, 0.0f, 0.0f})},
      {"lightingWeights0", wordsOf(p.lightingWeights0), floats({1.0f, 1.0f, 1.0f, 1.0f})},
      {"lightingWeights1", wordsOf(p.lightingWeights1), floats({1.0f, 1.0f, 1.0f, 0.0f})},
      {"temporalParameters", wordsOf(p.temporalParameters), floats({1.0f, 1.0f, 1.0f, 1.0f})},
      {"irradianceGridResolutionW", wordsOf(p.irradianceGridResolutionW), uints({7u})},
      {"globalBackgroundProbe", wordsOf(p.globalBackgroundProbe), invalidRef},
      {"volumetricsParameters2W", wordsOf(p.volumetricsParameters2W), floats({1.0f})},
      {"bloomSceneValues0", wordsOf(p.bloomSceneValues0), floats({20.0f, 1.0f})},
      {"bloomSceneValues1", wordsOf(p.bloomSceneValues1), floats({1.0f, 1.0f, 1.0f, 1.1f})},
      {"hbaoParameters", wordsOf(p.hbaoParameters), floats({300.0f, 1.75f, 0.005f, 0.0f})},
      {"toneMappingParameters", wordsOf(p.toneMappingParameters), floats({2.5f, 1.3f, 0.5f, 0.0f})},
      {"ChromaShiftParameters", wordsOf(p.colorGrading[0]), floats({1.0f, 0.0f, 0.0f, 1.0f})},
      {"colorMixerRed", wordsOf(p.colorGrading[4]), floats({1.0f, 0.0f, 0.0f, 0.0f})},
      {"colorMixerGreen", wordsOf(p.colorGrading[5]), floats({0.0f, 1.0f, 0.0f, 0.0f})},
      {"colorMixerBlue", wordsOf(p.colorGrading[6]), floats({0.0f, 0.0f, 1.0f, 0.0f})},
      {"PostCombineParameters", wordsOf(p.colorGrading[22]), floats({1.0f, 0.0f, 0.0f, 0.0f})},
      {"lensflareParams", wordsOf(p.lensflareParams), floats({0.0f, 0.0f, 0.0f, 0.0f})},
      {"lensghostParams", wordsOf(p.lensghostParams), floats({0.0f, 0.0f, 0.0f, 0.0f})},
      {"vignetteParameters", wordsOf(p.vignetteParameters), floats({0.0f, 0.0f, 0.0f, 0.0f})},
      {"parameterIndex", wordsOf(p.parameterIndex), uints({0u})},
      {"volumetricCloudsParams0", wordsOf(p.volumetricCloudsParams0), uints({0u, 0u, 0u})},
      {"volumetricCloudsParams0W", wordsOf(p.volumetricCloudsParams0W), uints({0u})},
      {"volumetricCloudsParams1", wordsOf(p.volumetricCloudsParams1), uints({0u, 0u, 0xFFFFFFFFu, 0u})},
      {"volumetricCloudsParams2", wordsOf(p.volumetricCloudsParams2), uints({0u, 0u, 0u, 0u})},
      {"volumetricCloudsParams3", wordsOf(p.volumetricCloudsParams3), uints({0u, 0u, 0u, 0u})},
      {"histogramRangeMin", wordsOf(p.histogramRangeMin), floats({-8.0f})},
      {"histogramRangeMax", wordsOf(p.histogramRangeMax), floats({4.0f})},
      {"eyeAdaptationSceneValues0", wordsOf(p.eyeAdaptationSceneValues0), floats({0.8f, 0.98f, 0.0f, 1.0f})},
      {"eyeAdaptationSceneValues1", wordsOf(p.eyeAdaptationSceneValues1), floats({3.0f, 1.0f, 1.0f})},
  };
  // EXPECT rather than ASSERT lets the loop go on, so one run reports each wrong member by name.
  for (const DefaultRow& row : rows)
    EXPECT_EQ(row.actual, row.expected) << row.member;

  // The colour grading vectors not listed above start at zero.
  for (uint32_t i : {1u, 2u, 3u, 7u, 14u, 21u})
    EXPECT_EQ(wordsOf(p.colorGrading[i]), floats({0.0f, 0.0f, 0.0f, 0.0f})) << "colorGrading " << i;
}

TEST(FrameParametersTest, PartialInitialisersWriteOnlyTheirOwnMembers)
{
  // Each member set below gets a value unlike its default, so that a later match with the default
  // can only come from an initialiser.
  FrameParameters p;
  p.directionalLightIntensity = 99.0f;
  p.projectorImage = Resources::Ref(3u, 1u, 0u);
  p.projectorExtents = glm::vec3(1.0f);
  p.skyRadianceScale = glm::vec3(2.0f);
  p.skyTurbidity = 99.0f;
  p.skyRadiancesW = 4.0f;
  p.playerWorldPosition = glm::vec3(5.0f);

  p.initSunAndProjectorDefaults();
  EXPECT_EQ(p.directionalLightIntensity, 10.0f);
  EXPECT_FALSE(p.projectorImage.isValid());
  EXPECT_EQ(p.projectorExtents, glm::vec3(10000.0f));
  // Still the 99 set above; 5 here would mean the first initialiser had reached into the sky
  // members.
  EXPECT_EQ(p.skyTurbidity, 99.0f) << "the sky is the other initialiser's";

  p.initSkyDefaults();
  EXPECT_EQ(p.skyRadianceScale, glm::vec3(0.1f));
  EXPECT_EQ(p.skyTurbidity, 5.0f);
  EXPECT_EQ(p.skyRadiancesW, 0.0f);
  EXPECT_EQ(p.playerWorldPosition, glm::vec3(5.0f)) << "members after the sky stay";
}
