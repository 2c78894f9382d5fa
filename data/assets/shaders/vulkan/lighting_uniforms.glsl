#ifndef LIGHTING_UNIFORMS_GLSL
#define LIGHTING_UNIFORMS_GLSL

// The uniform buffers "LightingPerFrame", "Lighting" (per view) and "PerRenderPass" of the uniform
// buffer definitions, as the lighting programs see them. A stage that reads one names its binding
// in LIGHTING_PER_FRAME_BINDING, LIGHTING_PER_VIEW_BINDING or LIGHTING_PER_RENDER_PASS_BINDING.

#define LIGHTING_MAX_PSSM_SPLITS 5
#define LIGHTING_MAX_LOCAL_SHADOWS 16

#ifdef LIGHTING_PER_FRAME_BINDING
layout(binding = LIGHTING_PER_FRAME_BINDING) uniform PerFrame
{
  // w: the frame's buffering index, which selects the slot of the lighting buffers.
  uvec4 frameParameters0;
  vec4 directionalLightDirWS;
  vec4 directionalLightColorAndIntensity;
  // Diffuse lighting, specular lighting, irradiance, specular probes.
  vec4 lightingWeights0;
  // x modulative lights, z albedo factor, w the resource count overlay (an integer's bits).
  vec4 lightingWeights1;
  // The volumetric volumes' cells (2 / x, 2 / y, 1 / z, z) and depth mapping (exponent,
  // 1 / exponent, depth range, w).
  vec4 volumetricsParameters0;
  vec4 volumetricsParameters2;
} perFrame;
#endif

#ifdef LIGHTING_PER_VIEW_BINDING
layout(binding = LIGHTING_PER_VIEW_BINDING) uniform PerView
{
  mat4 viewMatrix;
  mat4 inverseViewProjectionMatrix;
  vec4 cameraPositionWS;
  // Near, far, 1 / near, 1 / far.
  vec4 nearFar;
  // Width and height of the view's cross-section at the near and at the far plane.
  vec4 nearFarWidthHeight;
  vec4 directionalLightDirWS;
  vec4 directionalLightColorAndIntensity;
  vec4 irradianceGridWorldPosition;
  uvec4 irradianceGridResolution;
  vec4 irradianceGridHalfExtents;
  // x: the count of cascades, which come first in the shadow buffer's layers.
  vec4 shadowParameters0;
  mat4 pssmViewProjectionMatrices[LIGHTING_MAX_PSSM_SPLITS];
  mat4 localLightViewProjectionMatrices[LIGHTING_MAX_LOCAL_SHADOWS];
  // xy: the share of the full-size images the scene is rendered into this frame, zw: last frame's.
  vec4 dynamicResolutionParams;
} perView;
#endif

#ifdef LIGHTING_PER_RENDER_PASS_BINDING
layout(binding = LIGHTING_PER_RENDER_PASS_BINDING) uniform PerRenderPass
{
  // 1 / width, 1 / height, width, height of the pass's outputs.
  vec4 viewportSize;
} perRenderPass;
#endif

#endif
