#pragma once
// The renderer-wide per-frame rendering parameters: the scene, lighting and post-processing
// inputs the host writes and the per-frame uniform values, the passes, the image-based lighting
// and the screenshots read. One instance for the process, filled with its defaults at start-up.

#include "TesselRendererResources.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Renderer
{
struct FrameParameters
{
  static constexpr uint32_t kColorGradingVectorCount = 23u;

  // Writes every default.
  FrameParameters();
  // The defaults of the sun and the projector, up to and including projectorExtents.
  void initSunAndProjectorDefaults();
  // The defaults of the sky: skyRadianceScale to skyRadiancesW.
  void initSkyDefaults();

  glm::vec3 directionalLightDirection = glm::vec3(0.0f);
  float directionalLightDirW = 0.0f;
  glm::vec3 directionalLightColor = glm::vec3(0.0f);
  float directionalLightIntensity = 0.0f;
  float projectorParamsY = 0.0f;
  glm::vec4 projectorTransform = glm::vec4(0.0f);
  Resources::Ref projectorImage;
  glm::vec3 projectorPosition = glm::vec3(0.0f);
  glm::vec3 projectorExtents = glm::vec3(0.0f);
  glm::vec3 skyRadianceScale = glm::vec3(0.0f);
  float skyTurbidity = 0.0f;
  float skyGroundAlbedo = 0.0f;
  float skyRadiancesW = 0.0f;
  // Returned by the renderer's Lua function "getPlayerPosition".
  glm::vec3 playerWorldPosition = glm::vec3(0.0f);
  glm::vec3 nanoTornadoWorldPosition = glm::vec3(0.0f);
  // Diffuse lighting, specular lighting, irradiance probes, specular probes.
  glm::vec4 lightingWeights0 = glm::vec4(0.0f);
  // x modulative point lights, z albedo factor, w the resource count overlay mode.
  glm::vec4 lightingWeights1 = glm::vec4(0.0f);
  glm::vec4 temporalParameters = glm::vec4(0.0f);
  uint32_t irradianceGridResolutionW = 0u;
  Resources::Ref globalBackgroundProbe;
  float volumetricsParameters2W = 0.0f;
  glm::vec2 bloomSceneValues0 = glm::vec2(0.0f);
  glm::vec4 bloomSceneValues1 = glm::vec4(0.0f);
  glm::vec4 hbaoParameters = glm::vec4(0.0f);
  glm::vec4 toneMappingParameters = glm::vec4(0.0f);
  // "ChromaShiftParameters" to "PostCombineParameters", in the uniform parameter block's order.
  glm::vec4 colorGrading[kColorGradingVectorCount] = {};
  glm::vec4 lensflareParams = glm::vec4(0.0f);
  glm::vec4 lensghostParams = glm::vec4(0.0f);
  glm::vec4 vignetteParameters = glm::vec4(0.0f);
  uint32_t parameterIndex = 0u;
  // The noise image ids, written by the per-frame update.
  glm::uvec3 volumetricCloudsParams0 = glm::uvec3(0u);
  uint32_t volumetricCloudsParams0W = 0u;
  glm::uvec4 volumetricCloudsParams1 = glm::uvec4(0u);
  glm::uvec4 volumetricCloudsParams2 = glm::uvec4(0u);
  glm::uvec4 volumetricCloudsParams3 = glm::uvec4(0u);
  // The luminance range of the eye adaptation's histogram.
  float histogramRangeMin = 0.0f;
  float histogramRangeMax = 0.0f;
  glm::vec4 eyeAdaptationSceneValues0 = glm::vec4(0.0f);
  glm::vec3 eyeAdaptationSceneValues1 = glm::vec3(0.0f);
};

// The one instance the host writes and the renderer reads.
extern FrameParameters g_FrameParameters;

// What the per-frame uniform values read of the frame and the irradiance grid; those systems set
// them before the per-frame update.
struct FrameUniformInputs
{
  // Time scaled by the frame's time factor, summed over the frames.
  float scaledTime = 0.0f;
  glm::vec3 irradianceGridWorldPosition = glm::vec3(0.0f);
  glm::uvec3 irradianceGridResolution = glm::uvec3(0u);
  glm::vec3 irradianceGridHalfExtents = glm::vec3(0.0f);
};
inline FrameUniformInputs g_FrameUniformInputs;
} // namespace Tessel::Renderer
