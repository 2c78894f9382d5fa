/*
 * Refreshes the CPU-side block of per-frame uniform parameters in
 * UniformManager::ms_UniformParameterData. updateCachedPerFrameUniformBufferData runs one writer
 * per topic; these take their values from g_FrameParameters, g_FrameUniformInputs, the settings
 * and the renderer's counters, and store them at offsets looked up by parameter name. The block
 * also serves as memory of the last frame: previous time and previous resolution scale are read
 * from it before being overwritten, so the update belongs exactly once in each frame. Where a
 * probe or projector image is missing, some parameters deliberately keep their last values.
 */
#include "TesselRendererUniformManager.h"

#include "TesselRendererDebugViewsUi.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSkyModel.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererUniformParameterLayout.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Tessel::Renderer
{
namespace
{
constexpr uint32_t kFrameValuesProfileColor = 0x3F7FBFu;
constexpr uint32_t kNoImage = 0xFFFFFFFFu;
// An image of this quality level is not loaded yet and must not be projected.
constexpr uint8_t kUnloadedQualityLevel = 1u;
// The sky's irradiance estimate: its directions, and 4 pi over their count.
constexpr size_t kSkyEstimateDirectionCount = 64u;
// 12.566371 / 64 = 0.19634955, so a different direction count needs a different weight.
constexpr float kSkyEstimateWeight = 0.19634955f;

// The vector's components as stored, float or integer bits alike.
void writeUintVector(uint32_t p_Offset, const glm::uvec4& p_Value)
{
  UniformManager::writeParameter(p_Offset, p_Value);
}

// Looks at the reference's own fields and not at the resource. A reference that passes can still
// be stale, which is why callers go on to checkRef or isAlive.
bool isAbsent(Resources::Ref p_Ref)
{
  return p_Ref.d.id == Resources::kInvalidId || p_Ref.d.generationId == 0xFFFFu || p_Ref.d.typeId == 0xFFFFu;
}

void writeSceneInputs(const FrameParameters& p_Parameters, const FrameUniformInputs& p_Inputs)
{
  using namespace UniformLayout;
  UniformManager::writeParameter(offsetOf("PlayerWorldPosition"), glm::vec4(p_Parameters.playerWorldPosition, 0.0f));
  UniformManager::writeParameter(offsetOf("NanoTornadoWorldPosition"), glm::vec4(p_Parameters.nanoTornadoWorldPosition, 0.0f));
  UniformManager::writeParameter(offsetOf("LightingWeights0"), p_Parameters.lightingWeights0);
  UniformManager::writeParameter(offsetOf("LightingWeights1"), p_Parameters.lightingWeights1);
  UniformManager::writeParameter(offsetOf("IrradianceGridWorldPosition"), glm::vec4(p_Inputs.irradianceGridWorldPosition, 0.0f));
  UniformManager::writeParameter(offsetOf("IrradianceGridHalfExtents"), glm::vec4(p_Inputs.irradianceGridHalfExtents, 0.0f));
  writeUintVector(offsetOf("IrradianceGridResolution"), glm::uvec4(p_Inputs.irradianceGridResolution, p_Parameters.irradianceGridResolutionW));
}

// A configuration reload zeroes x for exactly one frame; a reload while particles were off
// zeroes it again in the first frame with particles on.
void writeTemporalParameters(const FrameParameters& p_Parameters)
{
  // Works on a copy, so the configured value returns by itself in the next frame.
  glm::vec4 temporal = p_Parameters.temporalParameters;
  // This flag is read here but cleared at the end of the whole update, unlike the particle flag
  // below, which is cleared where it is used.
  if (UniformManager::ms_HistoryResetPending)
    temporal.x = 0.0f;
  // While particles are off the flag stays pending, so the reset is not spent on a frame that
  // draws none.
  if (UniformManager::ms_ParticleHistoryResetPending && UniformManager::ms_ParticleSystemEnabled)
  {
    temporal.x = 0.0f;
    UniformManager::ms_ParticleHistoryResetPending = false;
  }
  UniformManager::writeParameter(UniformLayout::offsetOf("TemporalParameters"), temporal);
}

void writeSun(const FrameParameters& p_Parameters)
{
  using namespace UniformLayout;
  // The direction must not have zero length, since normalizing it would divide by zero; writeSky
  // has the same need.
  UniformManager::writeParameter(offsetOf("DirectionalLightDirWS"), glm::vec4(glm::normalize(p_Parameters.directionalLightDirection), p_Parameters.directionalLightDirW));
  const glm::vec3 color = p_Parameters.directionalLightColor;
  // The colour is squared channel by channel, so 0.5 goes out as 0.25, while the intensity in w is
  // passed on unchanged.
  UniformManager::writeParameter(offsetOf("DirectionalLightColorAndIntensity"), glm::vec4(color * color, p_Parameters.directionalLightIntensity));
}

// An orthographic projection of the scene from the projector's position along the sun.
glm::mat4 projectorViewProjection(const FrameParameters& p_Parameters)
{
  // The eye stands one direction vector away from the projector and looks back at it. With z as
  // the up vector, a light direction parallel to z would leave the view without a defined sideways
  // axis.
  const glm::vec3 eye = p_Parameters.projectorPosition + p_Parameters.directionalLightDirection;
  const glm::mat4 view = glm::lookAtRH(eye, p_Parameters.projectorPosition, glm::vec3(0.0f, 0.0f, 1.0f));
  const glm::vec3 extents = p_Parameters.projectorExtents;
  glm::mat4 projection(0.0f);
  // Extents act as half sizes: view x from -extents.x to extents.x fills -1 to 1. The projector's
  // z extent covers the view's vertical axis and its y extent the depth.
  projection[0][0] = 1.0f / extents.x;
  projection[1][1] = 1.0f / extents.z;
  // With the 0.5 offset below, view z from -extents.y to extents.y becomes 0 to 1. For an extent
  // of 10, z = -10 gives -0.5 + 0.5 = 0 and z = 10 gives 1. A right-handed view looks along
  // negative z, so nearer points get the larger depth.
  projection[2][2] = 1.0f / (2.0f * extents.y);
  projection[3][2] = 0.5f;
  projection[3][3] = 1.0f;
  return projection * view;
}

void writeProjector(const FrameParameters& p_Parameters)
{
  using namespace UniformLayout;
  const Resources::Ref image = p_Parameters.projectorImage;
  bool present = !isAbsent(image);
  // checkRef must pass before the quality level is fetched through the reference, and the
  // short-circuit keeps that order.
  if (present)
    present = Resources::Image::checkRef(image) &&
              SOA_RES(Resources::Image, descQualityLevel, image) != kUnloadedQualityLevel;
  // Starts from the stored vector so that components not set below survive: z and w in both cases,
  // and y too when there is no image.
  glm::uvec4 params = UniformManager::readParameter<glm::uvec4>(offsetOf("DirectionalLightProjectorParams"));
  if (!present)
  {
    // Transform and matrix keep their last values.
    params.x = kNoImage;
    writeUintVector(offsetOf("DirectionalLightProjectorParams"), params);
    return;
  }
  params.x = image.d.id;
  // The float travels as raw bits because the vector is written as integers beside the image id.
  params.y = glm::floatBitsToUint(p_Parameters.projectorParamsY);
  writeUintVector(offsetOf("DirectionalLightProjectorParams"), params);
  UniformManager::writeParameter(offsetOf("DirectionalLightProjectorTransform"), p_Parameters.projectorTransform);
  UniformManager::writeParameter(offsetOf("DirectionalLightProjectorViewProjMatrix"), projectorViewProjection(p_Parameters));
}

// The sky's directions for its irradiance estimate, made once from the C library's generator:
// each 32-bit number takes four bytes of rand() mod 255, the first byte lowest.
const Foundation::Vector<glm::vec3>& skyEstimateDirections()
{
  // Filled by the first call and returned unchanged afterwards, so the estimate uses the same
  // directions each frame. That first call draws 64 * 2 * 4 = 512 values from rand(), and the set
  // therefore depends on the generator's state at that moment.
  static Foundation::Vector<glm::vec3> s_Directions;
  const auto randomWord = []
  {
    uint32_t word = 0u;
    for (uint32_t byte = 0u; byte < 4u; ++byte)
      word |= uint32_t(rand() % 255) << (8u * byte);
    return word;
  };
  while (s_Directions.size() < kSkyEstimateDirectionCount)
  {
    // Two separate statements fix which word is drawn first; inside one expression the order could
    // differ between compilers.
    const float r1 = float(randomWord());
    const float r2 = float(randomWord());
    // 2.3283064e-10 is about 1 / 2^32 and brings the word to 0 to 1, hence z to -1 to 1. The
    // factor for phi is 2 pi / 2^32. Even steps in z and in angle cover the sphere evenly by area.
    const float z = 2.0f * (r1 * 2.3283064e-10f) - 1.0f;
    const float phi = r2 * 1.4629181e-9f;
    const float ring = std::sqrt(1.0f - z * z);
    s_Directions.push_back(glm::vec3(ring * std::cos(phi), ring * std::sin(phi), z));
  }
  return s_Directions;
}

// The sky model's radiance towards p_Direction for one channel: the distribution of its nine
// coefficients A to I times the channel's scaled radiance.
float skyRadiance(const float* p_Config, float p_Radiance, const glm::vec3& p_Direction, const glm::vec3& p_Sun)
{
  // y is up. Directions at or below the horizon take the value just above it, which also keeps the
  // square root and the division below defined.
  const float cosTheta = std::max(p_Direction.y, 0.0001f);
  // Directions more than a quarter turn away from the sun all use the value for a right angle to
  // it.
  const float cosGamma = std::max(glm::dot(p_Direction, p_Sun), 0.0001f);
  const float gamma = std::acos(cosGamma);
  const float mie = (1.0f + cosGamma * cosGamma) /
                    std::pow(1.0f + p_Config[8] * p_Config[8] - 2.0f * p_Config[8] * cosGamma, 1.5f);
  // The first factor depends on the height above the horizon, the second mainly on the angle to
  // the sun. The added 0.01 bounds the exponent: at the smallest cosTheta the divisor is 0.0101.
  return (1.0f + p_Config[0] * std::exp(p_Config[1] / (cosTheta + 0.01f))) *
         (p_Config[2] + p_Config[3] * std::exp(p_Config[4] * gamma) + p_Config[5] * cosGamma * cosGamma +
          p_Config[6] * mie + p_Config[7] * std::sqrt(cosTheta)) *
         p_Radiance;
}

// The sky's irradiance in nine spherical-harmonics coefficients per channel: the global probe's
// when there is one, else the sky model integrated over the fixed directions. A global probe
// without coefficients yet leaves the last values.
void writeSkyIrradiance(const float* p_Configs, const glm::vec3& p_Radiances, const glm::vec3& p_Sun)
{
  uint8_t* const target = UniformManager::ms_UniformParameterData + UniformLayout::offsetOf("SkyModelSH");
  static const Foundation::Name kGlobalProbeName("ip_global");
  const auto& probes = Resources::IrradianceProbe::ms_NameResourceMap;
  const auto probe = probes.find(kGlobalProbeName.m_Hash);
  // Must start at zero because the estimate below adds to it.
  Rendering::IBL::SHCoefficients coefficients = {};
  if (probe != probes.end() && !isAbsent(probe->second))
  {
    if (Resources::IrradianceProbe::checkRef(probe->second) &&
        Rendering::IBL::findIrradianceCoefficients(probe->second, coefficients))
      Rendering::IBL::packIrradianceSH(coefficients, target);
    // An existing probe ends the function even when it delivered nothing, so the sky model does
    // not step in for a probe that is still waiting for its coefficients.
    return;
  }
  for (const glm::vec3& w : skyEstimateDirections())
  {
    // The first nine real spherical harmonics at this direction: one constant, three linear in the
    // order y, z, x, and five quadratic terms.
    const float basis[9] = {0.282095f,
                            0.488603f * w.y,
                            0.488603f * w.z,
                            0.488603f * w.x,
                            1.092548f * w.x * w.y,
                            1.092548f * w.y * w.z,
                            0.315392f * (3.0f * w.z * w.z - 1.0f),
                            1.092548f * w.x * w.z,
                            0.546274f * (w.x * w.x - w.y * w.y)};
    for (uint32_t channel = 0u; channel < Sky::kChannelCount; ++channel)
    {
      // The coefficients lie nine per channel, so channel 2 starts at index 18. Downward
      // directions take part too, with the horizon's height term.
      const float radiance =
          skyRadiance(p_Configs + channel * Sky::kConfigurationCount, p_Radiances[int(channel)], w, p_Sun);
      for (uint32_t n = 0u; n < 9u; ++n)
        coefficients.values[3u * n + channel] += radiance * basis[n];
    }
  }
  // Turns the sums into integrals over the sphere, as mean value times 4 pi. 27 is nine
  // coefficients for three channels.
  for (uint32_t i = 0u; i < 27u; ++i)
    coefficients.values[i] *= kSkyEstimateWeight;
  Rendering::IBL::packIrradianceSH(coefficients, target);
}

// The sky model's state for the sun's elevation, packed for the sky shader: the 27 distribution
// coefficients channel by channel, then the radiances scaled by the frame's per-channel factors;
// then the sky's irradiance.
void writeSky(const FrameParameters& p_Parameters)
{
  using namespace UniformLayout;
  const glm::vec3 sun = glm::normalize(p_Parameters.directionalLightDirection);
  Sky::HosekWilkieSkyState state;
  Sky::initHosekWilkieSkyState(&state, double(p_Parameters.skyTurbidity), double(p_Parameters.skyGroundAlbedo),
                               Sky::solarElevation(sun.y));
  // 27 values are filled and the 28th stays zero, which rounds the block up to seven
  // four-component vectors, 28 * 4 = 112 bytes.
  float configs[28] = {};
  for (uint32_t channel = 0u; channel < Sky::kChannelCount; ++channel)
    for (uint32_t i = 0u; i < Sky::kConfigurationCount; ++i)
      configs[channel * Sky::kConfigurationCount + i] = float(state.configs[channel][i]);
  static_assert(sizeof(configs) == 112u, "the size of \"SkyModelConfig\"");
  memcpy(UniformManager::ms_UniformParameterData + offsetOf("SkyModelConfig"), configs, sizeof(configs));
  glm::vec3 scaled;
  for (uint32_t channel = 0u; channel < Sky::kChannelCount; ++channel)
    scaled[int(channel)] = float(state.radiances[channel] * double(p_Parameters.skyRadianceScale[int(channel)]));
  UniformManager::writeParameter(offsetOf("SkyModelRadiances"), glm::vec4(scaled, p_Parameters.skyRadiancesW));
  writeSkyIrradiance(configs, scaled, sun);
}

void writeFrameParameters(const FrameUniformInputs& p_Inputs)
{
  using namespace UniformLayout;
  // Must run before the write below, while x still holds the last frame's scaled time. Reading the
  // vector as floats is fine for x alone, as z and w hold integers.
  const float previousTime = UniformManager::readParameter<glm::vec4>(offsetOf("FrameParameters0")).x;
  // The frame's own count, which the particle system's steps outside the frame advance too, so
  // that the count and the frame slot beside it agree.
  glm::uvec4 frame(glm::floatBitsToUint(p_Inputs.scaledTime), glm::floatBitsToUint(previousTime), System::ms_FrameCounter,
                   System::ms_FrameBufferIndex);
  writeUintVector(offsetOf("FrameParameters0"), frame);
  writeUintVector(offsetOf("FrameParameters1"), glm::uvec4(glm::floatBitsToUint(RenderPasses::TemporalAA::ms_MipBias),
                                                           Settings::isSssEnabled() ? 1u : 0u, 0u, 0u));
  // The remainder makes the sample sequence repeat after kHaltonSampleCount frames and keeps the
  // index in range.
  const glm::vec3& halton = UniformManager::ms_HaltonSamples[System::ms_FrameCounter % UniformManager::kHaltonSampleCount];
  UniformManager::writeParameter(offsetOf("HaltonSamples"), glm::vec4(halton, 0.0f));
}

// The global background probe's irradiance; a probe that has died is forgotten and the last
// values stay, as they do while the probe has no coefficients yet.
void writeGlobalBackgroundIrradiance(FrameParameters& p_Parameters)
{
  // Taken by reference so that clearing a dead probe changes the stored parameters; later frames
  // then leave at the first test.
  Resources::Ref& probe = p_Parameters.globalBackgroundProbe;
  if (isAbsent(probe))
    return;
  if (!Resources::IrradianceProbe::isAlive(probe))
  {
    probe = Resources::Ref();
    return;
  }
  Rendering::IBL::SHCoefficients coefficients;
  if (Resources::IrradianceProbe::checkRef(probe) && Rendering::IBL::findIrradianceCoefficients(probe, coefficients))
    Rendering::IBL::packIrradianceSH(coefficients,
                                     UniformManager::ms_UniformParameterData + UniformLayout::offsetOf("GlobalBackgroundSH"));
}

void writeVolumetrics(const FrameParameters& p_Parameters)
{
  using namespace UniformLayout;
  const Settings::VolumetricsSettings& volumetrics = Settings::getVolumetricsSettings();
  const glm::vec3 resolution(volumetrics.volumeResolution);
  // x and y are one cell's width in a range from -1 to 1, z is one slice's share of the depth.
  // Each resolution component must be non-zero.
  UniformManager::writeParameter(offsetOf("VolumetricsParameters0"),
             glm::vec4(2.0f / resolution.x, 2.0f / resolution.y, 1.0f / resolution.z, resolution.z));
  writeUintVector(offsetOf("VolumetricsParameters1"), glm::uvec4(glm::uvec3(resolution), 0u));
  const float exponent = volumetrics.depthExponent;
  // Carries the exponent with its reciprocal, so the exponent must not be 0.
  UniformManager::writeParameter(offsetOf("VolumetricsParameters2"),
             glm::vec4(exponent, 1.0f / exponent, volumetrics.depthRange, p_Parameters.volumetricsParameters2W));
}

void writeDynamicResolution()
{
  using namespace UniformLayout;
  const glm::vec2 scale = Rendering::DynamicResolution::g_CurrentScale;
  // Must be read before either write. If the scale goes from 1.0 to 0.8, the previous parameter
  // receives 1.0 in x and y, and the current one holds 0.8, 0.8, 1.0, 1.0.
  const glm::vec4 previous = UniformManager::readParameter<glm::vec4>(offsetOf("DynamicResolutionParams"));
  UniformManager::writeParameter(offsetOf("PreviousDynamicResolutionParams"), previous);
  UniformManager::writeParameter(offsetOf("DynamicResolutionParams"), glm::vec4(scale.x, scale.y, previous.x, previous.y));
}

void writePostProcessing(const FrameParameters& p_Parameters)
{
  using namespace UniformLayout;
  UniformManager::writeParameter(kBloomSceneValuesOffset, glm::vec4(p_Parameters.bloomSceneValues0, 0.0f, 0.0f));
  // The second vector sits 16 bytes, one four-component float vector, after the first; the eye
  // adaptation values below follow the same pattern.
  UniformManager::writeParameter(kBloomSceneValuesOffset + 16u, p_Parameters.bloomSceneValues1);
  UniformManager::writeParameter(offsetOf("HbaoParameters0"), p_Parameters.hbaoParameters);
  UniformManager::writeParameter(offsetOf("ToneMappingParameters"), p_Parameters.toneMappingParameters);
  UniformManager::writeParameter(kEyeAdaptationSceneValuesOffset, p_Parameters.eyeAdaptationSceneValues0);
  UniformManager::writeParameter(kEyeAdaptationSceneValuesOffset + 16u, glm::vec4(p_Parameters.eyeAdaptationSceneValues1, 0.0f));
  // The 23 colour vectors lie back to back from "ChromaShiftParameters".
  memcpy(UniformManager::ms_UniformParameterData + offsetOf("ChromaShiftParameters"), p_Parameters.colorGrading,
         sizeof(p_Parameters.colorGrading));
  UniformManager::writeParameter(offsetOf("LensflareParams0"), p_Parameters.lensflareParams);
  UniformManager::writeParameter(offsetOf("LensghostParams0"), p_Parameters.lensghostParams);
  UniformManager::writeParameter(offsetOf("VignetteParameters"), p_Parameters.vignetteParameters);
  writeUintVector(offsetOf("ParameterIndex"), glm::uvec4(p_Parameters.parameterIndex, 0u, 0u, 0u));
  writeUintVector(offsetOf("DebugViewMode"), glm::uvec4(uint32_t(DebugViews::Internal::g_DebugViewMode), 0u, 0u, 0u));
  const glm::vec2 backbuffer(Settings::getBackbufferSize());
  // Reciprocal size in x and y, size in z and w: a width of 1920 gives 1/1920 in x. Both
  // dimensions must be non-zero.
  UniformManager::writeParameter(offsetOf("BackbufferSize"), glm::vec4(1.0f / backbuffer.x, 1.0f / backbuffer.y, backbuffer.x, backbuffer.y));
}

void writeVolumetricClouds(FrameParameters& p_Parameters)
{
  using namespace UniformLayout;
  static const Foundation::Name kNoiseImages[] = {Foundation::Name("renderer_noise_3d"), Foundation::Name("renderer_noise_curl"),
                                                  Foundation::Name("renderer_noise_3d_worley")};
  // The position in kNoiseImages fixes the shader component: x the 3D noise, y the curl noise, z
  // the Worley noise. The lookup by name is repeated each frame and its ids are stored back into
  // the parameters.
  for (uint32_t i = 0u; i < 3u; ++i)
    p_Parameters.volumetricCloudsParams0[i] = Resources::Image::findByName(kNoiseImages[i]).d.id;
  writeUintVector(offsetOf("VolumetricCloudsParams0"), glm::uvec4(p_Parameters.volumetricCloudsParams0, p_Parameters.volumetricCloudsParams0W));
  writeUintVector(offsetOf("VolumetricCloudsParams1"), p_Parameters.volumetricCloudsParams1);
  writeUintVector(offsetOf("VolumetricCloudsParams2"), p_Parameters.volumetricCloudsParams2);
  writeUintVector(offsetOf("VolumetricCloudsParams3"), p_Parameters.volumetricCloudsParams3);
}

// The sharpening pass's constants for a sharpness of 0.5 at full resolution.
void writeSharpeningConstants()
{
  using namespace UniformLayout;
  UniformManager::writeParameter(offsetOf("CASParams0"), glm::vec4(1.0f, 1.0f, 0.5f, 0.5f));
  // The second value is half the first, and the third is one and a half times the first.
  UniformManager::writeParameter(offsetOf("CASParams1"), glm::vec4(0.7507507f, 0.37537536f, 1.1261262f, 0.0f));
  // Repeats those three numbers as 16-bit floats. Multiplying by 65536 moves a half into the upper
  // 16 bits, so w holds the second value in its lower half and the third in its upper half.
  writeUintVector(offsetOf("CASParams2"),
                  glm::uvec4(glm::floatBitsToUint(8.0f), 0u, glm::packHalf1x16(0.7507507f),
                             glm::packHalf1x16(0.37537536f) + 65536u * glm::packHalf1x16(1.1261262f)));
}
} // namespace

void UniformManager::updateCachedPerFrameUniformBufferData()
{
  TESSELR_PROFILE_SCOPE("UniformManager", "updateCachedPerFrameUniformBufferData", kFrameValuesProfileColor);
  // Not const, because the background probe and cloud writers change the stored parameters.
  FrameParameters& parameters = g_FrameParameters;
  const FrameUniformInputs& inputs = g_FrameUniformInputs;
  writeSceneInputs(parameters, inputs);
  writeTemporalParameters(parameters);
  writeSun(parameters);
  writeSky(parameters);
  writeProjector(parameters);
  writeFrameParameters(inputs);
  writeGlobalBackgroundIrradiance(parameters);
  writeVolumetrics(parameters);
  writeDynamicResolution();
  writePostProcessing(parameters);
  writeVolumetricClouds(parameters);
  writeSharpeningConstants();
  // Cleared only after writeTemporalParameters has seen it; clearing it before that call would
  // lose the history reset.
  ms_HistoryResetPending = false;
}
} // namespace Tessel::Renderer
