#pragma once
// The host-written scene, lighting and post-processing inputs that the per-frame uniform values
// are computed from, and the frame state those values read besides it.

#include "TesselRendererResources.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Renderer
{
struct SceneParameters
{
  static constexpr uint32_t kColorGradingVectorCount = 23u;

  glm::vec3 directionalLightDirection = glm::vec3(0.57735f);
  float directionalLightDirW = 1.0f;
  glm::vec3 directionalLightColor = glm::vec3(1.0f, 0.9f, 0.9f);
  float directionalLightIntensity = 10.0f;
  float projectorParamsY = 1.0f;
  glm::vec4 projectorTransform = glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
  Resources::Ref projectorImage;
  glm::vec3 projectorPosition = glm::vec3(0.0f);
  glm::vec3 projectorExtents = glm::vec3(10000.0f);
  glm::vec3 skyRadianceScale = glm::vec3(0.1f);
  float skyTurbidity = 5.0f;
  float skyGroundAlbedo = 0.0f;
  float skyRadiancesW = 0.0f;
  glm::vec3 playerWorldPosition = glm::vec3(0.0f);
  glm::vec3 nanoTornadoWorldPosition = glm::vec3(0.0f);
  // Diffuse lighting, specular lighting, irradiance probes, specular probes.
  glm::vec4 lightingWeights0 = glm::vec4(1.0f);
  // x modulative point lights, z albedo factor, w the resource count overlay mode.
  glm::vec4 lightingWeights1 = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
  glm::vec4 temporalParameters = glm::vec4(1.0f);
  uint32_t irradianceGridResolutionW = 7u;
  Resources::Ref globalBackgroundProbe;
  float volumetricsParameters2W = 1.0f;
  glm::vec2 bloomSceneValues0 = glm::vec2(20.0f, 1.0f);
  glm::vec4 bloomSceneValues1 = glm::vec4(1.0f, 1.0f, 1.0f, 1.1f);
  glm::vec4 hbaoParameters = glm::vec4(300.0f, 1.75f, 0.005f, 0.0f);
  glm::vec4 toneMappingParameters = glm::vec4(2.5f, 1.3f, 0.5f, 0.0f);
  // "ChromaShiftParameters" to "PostCombineParameters", in the parameter block's order.
  glm::vec4 colorGrading[kColorGradingVectorCount] = {
      {1.0f, 0.0f, 0.0f, 1.0f}, {}, {}, {}, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
      {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {1.0f, 0.0f, 0.0f, 0.0f}};
  glm::vec4 lensflareParams = glm::vec4(0.0f);
  glm::vec4 lensghostParams = glm::vec4(0.0f);
  glm::vec4 vignetteParameters = glm::vec4(0.0f);
  uint32_t parameterIndex = 0u;
  // The noise image ids, written by the per-frame update.
  glm::uvec3 volumetricCloudsParams0 = glm::uvec3(0u);
  uint32_t volumetricCloudsParams0W = 0u;
  glm::uvec4 volumetricCloudsParams1 = glm::uvec4(0u, 0u, 0xFFFFFFFFu, 0u);
  glm::uvec4 volumetricCloudsParams2 = glm::uvec4(0u);
  glm::uvec4 volumetricCloudsParams3 = glm::uvec4(0u);
  glm::vec4 eyeAdaptationSceneValues0 = glm::vec4(0.8f, 0.98f, 0.0f, 1.0f);
  glm::vec3 eyeAdaptationSceneValues1 = glm::vec3(3.0f, 1.0f, 1.0f);
};

// The one instance the host writes and the per-frame update reads.
inline SceneParameters g_SceneParameters;

// What the per-frame values read of the frame, the settings and the irradiance grid. The frame
// fills it before the per-frame update; the values below are the defaults until it does.
struct FrameUniformInputs
{
  // Time scaled by the frame's time factor, summed over the frames.
  float scaledTime = 0.0f;
  // -1 while temporal anti-aliasing runs, 0 otherwise.
  float temporalAABias = 0.0f;
  bool sssEnabled = true;
  float volumetricsDepthExponent = 2.0f;
  float volumetricsDepthRange = 25000.0f;
  glm::vec2 dynamicResolutionScale = glm::vec2(1.0f);
  glm::vec3 irradianceGridWorldPosition = glm::vec3(0.0f);
  glm::uvec3 irradianceGridResolution = glm::uvec3(0u);
  glm::vec3 irradianceGridHalfExtents = glm::vec3(0.0f);
};
inline FrameUniformInputs g_FrameUniformInputs;
} // namespace Tessel::Renderer
