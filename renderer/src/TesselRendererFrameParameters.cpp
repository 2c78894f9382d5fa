/*
 * Gives each frame parameter set here a starting value, so that g_FrameParameters is usable before
 * anything else writes to it. The constructor delegates the sun, projector and sky fields to two
 * helpers and assigns the remaining ones itself.
 */
#include "TesselRendererFrameParameters.h"

namespace Tessel::Renderer
{
namespace
{
// Indices into colorGrading of the vectors whose defaults are not zero.
constexpr uint32_t kChromaShiftParameters = 0u;
// The defaults of these three vectors form an identity: each one has a single 1 in its own
// channel, so red, green and blue start unmixed.
constexpr uint32_t kColorMixerRed = 4u;
constexpr uint32_t kColorMixerGreen = 5u;
constexpr uint32_t kColorMixerBlue = 6u;
// The highest index used here, so colorGrading needs at least 23 elements.
constexpr uint32_t kPostCombineParameters = 22u;
} // namespace

// The constructor runs during static initialisation, so it should not rely on globals from other
// source files.
FrameParameters g_FrameParameters;

FrameParameters::FrameParameters()
{
  initSunAndProjectorDefaults();
  initSkyDefaults();
  playerWorldPosition = glm::vec3(0.0f);
  nanoTornadoWorldPosition = glm::vec3(0.0f);
  lightingWeights0 = glm::vec4(1.0f);
  lightingWeights1 = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
  temporalParameters = glm::vec4(1.0f);
  irradianceGridResolutionW = 7u;
  globalBackgroundProbe = Resources::Ref();
  volumetricsParameters2W = 1.0f;
  bloomSceneValues0 = glm::vec2(20.0f, 1.0f);
  bloomSceneValues1 = glm::vec4(1.0f, 1.0f, 1.0f, 1.1f);
  hbaoParameters = glm::vec4(300.0f, 1.75f, 0.005f, 0.0f);
  toneMappingParameters = glm::vec4(2.5f, 1.3f, 0.5f, 0.0f);
  // Clearing has to come before the indexed assignments below, which it would otherwise wipe out.
  for (glm::vec4& vector : colorGrading)
    vector = glm::vec4(0.0f);
  colorGrading[kChromaShiftParameters] = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
  colorGrading[kColorMixerRed] = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
  colorGrading[kColorMixerGreen] = glm::vec4(0.0f, 1.0f, 0.0f, 0.0f);
  colorGrading[kColorMixerBlue] = glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);
  colorGrading[kPostCombineParameters] = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
  lensflareParams = glm::vec4(0.0f);
  lensghostParams = glm::vec4(0.0f);
  vignetteParameters = glm::vec4(0.0f);
  parameterIndex = 0u;
  volumetricCloudsParams0 = glm::uvec3(0u);
  volumetricCloudsParams0W = 0u;
  // The third component starts at the largest 32-bit value, unlike its zeroed neighbours.
  volumetricCloudsParams1 = glm::uvec4(0u, 0u, 0xFFFFFFFFu, 0u);
  volumetricCloudsParams2 = glm::uvec4(0u);
  volumetricCloudsParams3 = glm::uvec4(0u);
  // The minimum has to stay below the maximum; the default range spans 12 units.
  histogramRangeMin = -8.0f;
  histogramRangeMax = 4.0f;
  eyeAdaptationSceneValues0 = glm::vec4(0.8f, 0.98f, 0.0f, 1.0f);
  eyeAdaptationSceneValues1 = glm::vec3(3.0f, 1.0f, 1.0f);
}

void FrameParameters::initSunAndProjectorDefaults()
{
  // The unit direction along (1, 1, 1).
  directionalLightDirection = glm::vec3(0.5773503f);
  directionalLightDirW = 1.0f;
  directionalLightColor = glm::vec3(1.0f, 0.9f, 0.9f);
  directionalLightIntensity = 10.0f;
  projectorParamsY = 1.0f;
  projectorTransform = glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
  projectorImage = Resources::Ref();
  projectorPosition = glm::vec3(0.0f);
  projectorExtents = glm::vec3(10000.0f);
}

void FrameParameters::initSkyDefaults()
{
  skyRadianceScale = glm::vec3(0.1f);
  skyTurbidity = 5.0f;
  skyGroundAlbedo = 0.0f;
  skyRadiancesW = 0.0f;
}
} // namespace Tessel::Renderer
