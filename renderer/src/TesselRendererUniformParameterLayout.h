#pragma once
// The layout of the uniform parameter block, known at compile time to the code that writes it.

#include "TesselRendererUniformManager.h"

#include <cstdint>

namespace Tessel::Renderer::UniformLayout
{
// Offsets and sizes in the parameter block; every stretch starts on a 16-byte boundary so that
// buffers assembled from them in any order keep vectors and matrices aligned. The previous
// inverse projection (704) and the bloom and eye-adaptation scene values (2976, 3040) are part
// of the block but have no name.
inline constexpr UniformParameterDescription kUniformParameters[] = {
    {"ViewMatrix", 0, 64},
    {"InverseViewMatrix", 64, 64},
    {"ProjectionMatrix", 128, 64},
    {"ProjectionNoJitterMatrix", 192, 64},
    {"InverseProjectionMatrix", 256, 64},
    {"InverseProjectionNoJitterMatrix", 320, 64},
    {"ViewProjectionMatrix", 384, 64},
    {"InverseViewProjectionMatrix", 448, 64},
    {"ViewProjectionNoJitterMatrix", 512, 64},
    {"PrevViewMatrix", 576, 64},
    {"PrevViewProjectionMatrix", 640, 64},
    {"PrevViewProjectionNoJitterMatrix", 768, 64},
    {"ReprojectViewProjectionMatrix", 832, 64},
    {"PlayerWorldPosition", 896, 16},
    {"NanoTornadoWorldPosition", 912, 16},
    {"CameraPositionWS", 928, 16},
    {"NearFar", 944, 16},
    {"NearFarWidthHeight", 960, 16},
    {"DirectionalLightDirWS", 976, 16},
    {"DirectionalLightColorAndIntensity", 992, 16},
    {"DirectionalLightProjectorTransform", 1008, 16},
    {"DirectionalLightProjectorParams", 1024, 16},
    {"DirectionalLightProjectorViewProjMatrix", 1040, 64},
    {"LightingWeights0", 1104, 16},
    {"LightingWeights1", 1120, 16},
    {"TemporalParameters", 1136, 16},
    {"IrradianceGridWorldPosition", 1152, 16},
    {"IrradianceGridResolution", 1168, 16},
    {"IrradianceGridHalfExtents", 1184, 16},
    {"GlobalBackgroundSH", 1200, 48},
    {"SkyModelConfig", 1248, 112},
    {"SkyModelRadiances", 1360, 16},
    {"SkyModelSH", 1376, 48},
    {"LimbHighlightingParameters", 1424, 16},
    {"HaltonSamples", 1440, 16},
    {"FrameParameters0", 1456, 16},
    {"FrameParameters1", 1472, 16},
    {"ProjectionOffsets", 1488, 16},
    {"VolumetricsParameters0", 1504, 16},
    {"VolumetricsParameters1", 1520, 16},
    {"VolumetricsParameters2", 1536, 16},
    {"PSSMViewProjectionMatrices", 1552, 320},
    {"ShadowParameters0", 1872, 16},
    {"LocalLightViewProjectionMatrices", 1888, 1024},
    {"DynamicResolutionParams", 2912, 16},
    {"PreviousDynamicResolutionParams", 2928, 16},
    {"ViewportSize", 2944, 16},
    {"BackbufferSize", 2960, 16},
    {"HbaoParameters0", 3008, 16},
    // x: the debug view number (0: none), as a signed integer; y, z, w are 0.
    {"DebugViewMode", 3024, 16},
    {"ToneMappingParameters", 3072, 16},
    {"ChromaShiftParameters", 3088, 16},
    {"ColorParams0", 3104, 16},
    {"ColorParams1", 3120, 16},
    {"ColorParamsUInt0", 3136, 16},
    {"colorMixerRed", 3152, 16},
    {"colorMixerGreen", 3168, 16},
    {"colorMixerBlue", 3184, 16},
    {"colorShadowsSaturation", 3200, 16},
    {"colorShadowsContrast", 3216, 16},
    {"colorShadowsGamma", 3232, 16},
    {"colorShadowsGain", 3248, 16},
    {"colorShadowsOffset", 3264, 16},
    {"colorMidtonesSaturation", 3280, 16},
    {"colorMidtonesContrast", 3296, 16},
    {"colorMidtonesGamma", 3312, 16},
    {"colorMidtonesGain", 3328, 16},
    {"colorMidtonesOffset", 3344, 16},
    {"colorHighlightsSaturation", 3360, 16},
    {"colorHighlightsContrast", 3376, 16},
    {"colorHighlightsGamma", 3392, 16},
    {"colorHighlightsGain", 3408, 16},
    {"colorHighlightsOffset", 3424, 16},
    {"PostCombineParameters", 3440, 16},
    {"LensflareParams0", 3456, 16},
    {"LensghostParams0", 3472, 16},
    {"VignetteParameters", 3488, 16},
    {"ParameterIndex", 3504, 16},
    {"SSRProjectionMatrix", 3520, 64},
    {"VolumetricCloudsParams0", 3584, 16},
    {"VolumetricCloudsParams1", 3600, 16},
    {"VolumetricCloudsParams2", 3616, 16},
    {"VolumetricCloudsParams3", 3632, 16},
    {"CASParams0", 3648, 16},
    {"CASParams1", 3664, 16},
    {"CASParams2", 3680, 16},
};


constexpr bool textEquals(const char* p_Left, const char* p_Right)
{
  while (*p_Left != '\0' && *p_Left == *p_Right)
  {
    ++p_Left;
    ++p_Right;
  }
  return *p_Left == *p_Right;
}

// Offset of a named parameter; a name that is not in the table fails to compile where the
// name is used.
consteval uint32_t offsetOf(const char* p_Name)
{
  for (const UniformParameterDescription& parameter : kUniformParameters)
    if (textEquals(parameter.name, p_Name))
      return parameter.offset;
  throw "unknown uniform parameter";
}

// The stretches without a name.
constexpr uint32_t kPrevInverseProjectionMatrixOffset = 704u;
constexpr uint32_t kBloomSceneValuesOffset = 2976u;
constexpr uint32_t kEyeAdaptationSceneValuesOffset = 3040u;
} // namespace Tessel::Renderer::UniformLayout
