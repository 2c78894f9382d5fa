#include "TesselRendererUniformManager.h"

#include "TesselRendererProfiler.h"
#include "TesselRendererResourceStatistics.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSceneParameters.h"
#include "TesselRendererSettings.h"
#include "TesselRendererUniformParameterLayout.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <cstring>

namespace Tessel::Renderer
{
namespace
{
constexpr uint32_t kFrameValuesProfileColor = 0x3F7FBFu;
constexpr uint32_t kNoImage = 0xFFFFFFFFu;
// An image of this quality level is not loaded yet and must not be projected.
constexpr uint8_t kUnloadedQualityLevel = 1u;

template <typename T>
void writeValue(uint32_t p_Offset, const T& p_Value)
{
  memcpy(UniformManager::ms_UniformParameterData + p_Offset, &p_Value, sizeof(T));
}

template <typename T>
T readValue(uint32_t p_Offset)
{
  T value;
  memcpy(&value, UniformManager::ms_UniformParameterData + p_Offset, sizeof(T));
  return value;
}

// The vector's components as stored, float or integer bits alike.
void writeUintVector(uint32_t p_Offset, const glm::uvec4& p_Value)
{
  writeValue(p_Offset, p_Value);
}

bool isAbsent(Resources::Ref p_Ref)
{
  return p_Ref.d.id == Resources::kInvalidId || p_Ref.d.generationId == 0xFFFFu || p_Ref.d.typeId == 0xFFFFu;
}

void writeSceneInputs(const SceneParameters& p_Scene, const FrameUniformInputs& p_Inputs)
{
  using namespace UniformLayout;
  writeValue(offsetOf("PlayerWorldPosition"), glm::vec4(p_Scene.playerWorldPosition, 0.0f));
  writeValue(offsetOf("NanoTornadoWorldPosition"), glm::vec4(p_Scene.nanoTornadoWorldPosition, 0.0f));
  writeValue(offsetOf("LightingWeights0"), p_Scene.lightingWeights0);
  writeValue(offsetOf("LightingWeights1"), p_Scene.lightingWeights1);
  writeValue(offsetOf("IrradianceGridWorldPosition"), glm::vec4(p_Inputs.irradianceGridWorldPosition, 0.0f));
  writeValue(offsetOf("IrradianceGridHalfExtents"), glm::vec4(p_Inputs.irradianceGridHalfExtents, 0.0f));
  writeUintVector(offsetOf("IrradianceGridResolution"), glm::uvec4(p_Inputs.irradianceGridResolution, p_Scene.irradianceGridResolutionW));
}

// A configuration reload zeroes x for exactly one frame; a reload while particles were off
// zeroes it again in the first frame with particles on.
void writeTemporalParameters(const SceneParameters& p_Scene)
{
  glm::vec4 temporal = p_Scene.temporalParameters;
  if (UniformManager::ms_HistoryResetPending)
    temporal.x = 0.0f;
  if (UniformManager::ms_ParticleHistoryResetPending && UniformManager::ms_ParticleSystemEnabled)
  {
    temporal.x = 0.0f;
    UniformManager::ms_ParticleHistoryResetPending = false;
  }
  writeValue(UniformLayout::offsetOf("TemporalParameters"), temporal);
}

void writeSun(const SceneParameters& p_Scene)
{
  using namespace UniformLayout;
  writeValue(offsetOf("DirectionalLightDirWS"), glm::vec4(glm::normalize(p_Scene.directionalLightDirection), p_Scene.directionalLightDirW));
  const glm::vec3 color = p_Scene.directionalLightColor;
  writeValue(offsetOf("DirectionalLightColorAndIntensity"), glm::vec4(color * color, p_Scene.directionalLightIntensity));
}

// An orthographic projection of the scene from the projector's position along the sun.
glm::mat4 projectorViewProjection(const SceneParameters& p_Scene)
{
  const glm::vec3 eye = p_Scene.projectorPosition + p_Scene.directionalLightDirection;
  const glm::mat4 view = glm::lookAtRH(eye, p_Scene.projectorPosition, glm::vec3(0.0f, 0.0f, 1.0f));
  const glm::vec3 extents = p_Scene.projectorExtents;
  glm::mat4 projection(0.0f);
  projection[0][0] = 1.0f / extents.x;
  projection[1][1] = 1.0f / extents.z;
  projection[2][2] = 1.0f / (2.0f * extents.y);
  projection[3][2] = 0.5f;
  projection[3][3] = 1.0f;
  return projection * view;
}

void writeProjector(const SceneParameters& p_Scene)
{
  using namespace UniformLayout;
  const Resources::Ref image = p_Scene.projectorImage;
  bool present = !isAbsent(image);
  if (present)
    present = Resources::Image::checkRef(image) &&
              SOA_RES(Resources::Image, descQualityLevel, image) != kUnloadedQualityLevel;
  glm::uvec4 params = readValue<glm::uvec4>(offsetOf("DirectionalLightProjectorParams"));
  if (!present)
  {
    // Transform and matrix keep their last values.
    params.x = kNoImage;
    writeUintVector(offsetOf("DirectionalLightProjectorParams"), params);
    return;
  }
  params.x = image.d.id;
  params.y = glm::floatBitsToUint(p_Scene.projectorParamsY);
  writeUintVector(offsetOf("DirectionalLightProjectorParams"), params);
  writeValue(offsetOf("DirectionalLightProjectorTransform"), p_Scene.projectorTransform);
  writeValue(offsetOf("DirectionalLightProjectorViewProjMatrix"), projectorViewProjection(p_Scene));
}

void writeFrameParameters(const FrameUniformInputs& p_Inputs)
{
  using namespace UniformLayout;
  const float previousTime = readValue<glm::vec4>(offsetOf("FrameParameters0")).x;
  glm::uvec4 frame(glm::floatBitsToUint(p_Inputs.scaledTime), glm::floatBitsToUint(previousTime), Statistics::ms_FrameCounter,
                   System::ms_CurrentBufferingIndex);
  writeUintVector(offsetOf("FrameParameters0"), frame);
  writeUintVector(offsetOf("FrameParameters1"),
                  glm::uvec4(glm::floatBitsToUint(p_Inputs.temporalAABias), p_Inputs.sssEnabled ? 1u : 0u, 0u, 0u));
  const glm::vec3& halton = UniformManager::ms_HaltonSamples[Statistics::ms_FrameCounter % UniformManager::kHaltonSampleCount];
  writeValue(offsetOf("HaltonSamples"), glm::vec4(halton, 0.0f));
}

void writeVolumetrics(const SceneParameters& p_Scene, const FrameUniformInputs& p_Inputs)
{
  using namespace UniformLayout;
  const glm::vec3 resolution(Settings::getVolumetricsSettings().volumeResolution);
  writeValue(offsetOf("VolumetricsParameters0"),
             glm::vec4(2.0f / resolution.x, 2.0f / resolution.y, 1.0f / resolution.z, resolution.z));
  writeUintVector(offsetOf("VolumetricsParameters1"), glm::uvec4(glm::uvec3(resolution), 0u));
  const float exponent = p_Inputs.volumetricsDepthExponent;
  writeValue(offsetOf("VolumetricsParameters2"),
             glm::vec4(exponent, 1.0f / exponent, p_Inputs.volumetricsDepthRange, p_Scene.volumetricsParameters2W));
}

void writeDynamicResolution(const FrameUniformInputs& p_Inputs)
{
  using namespace UniformLayout;
  const glm::vec4 previous = readValue<glm::vec4>(offsetOf("DynamicResolutionParams"));
  writeValue(offsetOf("PreviousDynamicResolutionParams"), previous);
  writeValue(offsetOf("DynamicResolutionParams"),
             glm::vec4(p_Inputs.dynamicResolutionScale.x, p_Inputs.dynamicResolutionScale.y, previous.x, previous.y));
}

void writePostProcessing(const SceneParameters& p_Scene)
{
  using namespace UniformLayout;
  writeValue(kBloomSceneValuesOffset, glm::vec4(p_Scene.bloomSceneValues0, 0.0f, 0.0f));
  writeValue(kBloomSceneValuesOffset + 16u, p_Scene.bloomSceneValues1);
  writeValue(offsetOf("HbaoParameters0"), p_Scene.hbaoParameters);
  writeValue(offsetOf("ToneMappingParameters"), p_Scene.toneMappingParameters);
  writeValue(kEyeAdaptationSceneValuesOffset, p_Scene.eyeAdaptationSceneValues0);
  writeValue(kEyeAdaptationSceneValuesOffset + 16u, glm::vec4(p_Scene.eyeAdaptationSceneValues1, 0.0f));
  // The 23 colour vectors lie back to back from "ChromaShiftParameters".
  memcpy(UniformManager::ms_UniformParameterData + offsetOf("ChromaShiftParameters"), p_Scene.colorGrading,
         sizeof(p_Scene.colorGrading));
  writeValue(offsetOf("LensflareParams0"), p_Scene.lensflareParams);
  writeValue(offsetOf("LensghostParams0"), p_Scene.lensghostParams);
  writeValue(offsetOf("VignetteParameters"), p_Scene.vignetteParameters);
  writeUintVector(offsetOf("ParameterIndex"), glm::uvec4(p_Scene.parameterIndex, 0u, 0u, 0u));
  const glm::vec2 backbuffer(Settings::getBackbufferSize());
  writeValue(offsetOf("BackbufferSize"), glm::vec4(1.0f / backbuffer.x, 1.0f / backbuffer.y, backbuffer.x, backbuffer.y));
}

void writeVolumetricClouds(SceneParameters& p_Scene)
{
  using namespace UniformLayout;
  static const Foundation::Name kNoiseImages[] = {Foundation::Name("renderer_noise_3d"), Foundation::Name("renderer_noise_curl"),
                                                  Foundation::Name("renderer_noise_3d_worley")};
  for (uint32_t i = 0u; i < 3u; ++i)
    p_Scene.volumetricCloudsParams0[i] = Resources::Image::findByName(kNoiseImages[i]).d.id;
  writeUintVector(offsetOf("VolumetricCloudsParams0"), glm::uvec4(p_Scene.volumetricCloudsParams0, p_Scene.volumetricCloudsParams0W));
  writeUintVector(offsetOf("VolumetricCloudsParams1"), p_Scene.volumetricCloudsParams1);
  writeUintVector(offsetOf("VolumetricCloudsParams2"), p_Scene.volumetricCloudsParams2);
  writeUintVector(offsetOf("VolumetricCloudsParams3"), p_Scene.volumetricCloudsParams3);
}

// The sharpening pass's constants for a sharpness of 0.5 at full resolution.
void writeSharpeningConstants()
{
  using namespace UniformLayout;
  writeValue(offsetOf("CASParams0"), glm::vec4(1.0f, 1.0f, 0.5f, 0.5f));
  writeValue(offsetOf("CASParams1"), glm::vec4(0.7507507f, 0.37537536f, 1.1261262f, 0.0f));
  writeUintVector(offsetOf("CASParams2"),
                  glm::uvec4(glm::floatBitsToUint(8.0f), 0u, glm::packHalf1x16(0.7507507f),
                             glm::packHalf1x16(0.37537536f) + 65536u * glm::packHalf1x16(1.1261262f)));
}
} // namespace

void UniformManager::updateCachedPerFrameUniformBufferData()
{
  TESSELR_PROFILE_SCOPE("UniformManager", "updateCachedPerFrameUniformBufferData", kFrameValuesProfileColor);
  SceneParameters& scene = g_SceneParameters;
  const FrameUniformInputs& inputs = g_FrameUniformInputs;
  writeSceneInputs(scene, inputs);
  writeTemporalParameters(scene);
  writeSun(scene);
  writeProjector(scene);
  writeFrameParameters(inputs);
  writeVolumetrics(scene, inputs);
  writeDynamicResolution(inputs);
  writePostProcessing(scene);
  writeVolumetricClouds(scene);
  writeSharpeningConstants();
  ms_HistoryResetPending = false;
}
} // namespace Tessel::Renderer
