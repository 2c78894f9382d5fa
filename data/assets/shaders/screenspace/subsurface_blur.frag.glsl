#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// One direction of the screen-space subsurface scattering: the lit colour of the pixels whose
// material scatters light under its surface (G-buffer albedo alpha below 1, its strength one
// minus twice the alpha's distance below 1) is spread along x, or along y with FEAT_VERTICAL.
// The kernel is wider for red than for green and blue, as light of longer wavelength travels
// further in skin, and is measured in centimetres on the surface, so it shrinks with distance.
// Only samples of scattering pixels at a similar depth contribute, so both passes write the
// scattering pixels alone: the vertical one into the lit scene, whose other pixels stay as they are.
#define PER_VIEW_BINDING 1
#include "uniforms_per_view.glsl"
#include "screen_space_common.glsl"
#include "dynamic_resolution.glsl"

layout(binding = 2) uniform PerRenderPass
{
  vec4 viewportSize;
} perRenderPass;

layout(binding = 3) uniform sampler2D sceneImage;
layout(binding = 4) uniform sampler2D albedoImage;
layout(binding = 5) uniform sampler2D depthTex;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

const int kTapRadius = 6;
// The scattering distance per channel, in centimetres on the surface.
const vec3 kScatterWidth = vec3(2.0, 0.9, 0.6);
const float kDepthTolerance = 0.02;

float scatterStrength(ivec2 p_Texel)
{
  const float alpha = texelFetch(albedoImage, p_Texel, 0).a;
  return alpha > 0.0 && alpha < 0.99 ? clamp(2.0 * (1.0 - alpha), 0.0, 1.0) : 0.0;
}

/* __DEBUG__ */
void main()
{
  const ivec2 size = textureSize(sceneImage, 0);
  const ivec2 texel = min(ivec2(gl_FragCoord.xy), size - 1);
  const float strength = scatterStrength(texel);
  // Pixels that do not scatter write zero rather than being discarded, which costs a CPU device
  // far more: the horizontal pass's target is cleared to zero anyway, and the vertical pass blends
  // premultiplied, so zero with zero alpha leaves the lit scene as it is, while a scattering
  // pixel, a lit surface of alpha 1, replaces it.
  if (strength <= 0.0)
  {
    outColor = vec4(0.0);
    return;
  }
  const vec4 centre = texelFetch(sceneImage, texel, 0);
  const float depth = texelFetch(depthTex, texel, 0).r;
  // The scene fills the part of the full-size images the dynamic resolution gives.
  const vec2 rendered = vec2(size) * dynamicResolutionScale(perView.dynamicResolutionParams);
  const vec3 position = screenSpaceWorldPosition(perView.inverseViewProjectionMatrix, (vec2(texel) + 0.5) / rendered, depth);
  const float distance = max(length(position - perView.cameraPositionWS.xyz), 1.0);
  const float texelsPerUnit = perView.projectionMatrix[1][1] * 0.5 * rendered.y / distance;
  // Texels between taps: the red kernel's width covered by the taps on one side.
  const float spacing = max(kScatterWidth.r * texelsPerUnit * 2.0 / float(kTapRadius), 0.5);
#ifdef FEAT_VERTICAL
  const vec2 axis = vec2(0.0, 1.0);
#else
  const vec2 axis = vec2(1.0, 0.0);
#endif
  vec3 sum = vec3(0.0);
  vec3 weightSum = vec3(0.0);
  for (int i = -kTapRadius; i <= kTapRadius; ++i)
  {
    const ivec2 sampleTexel = clamp(ivec2(floor(vec2(texel) + 0.5 + axis * float(i) * spacing)), ivec2(0), size - 1);
    const float sampleStrength = i == 0 ? 1.0 : scatterStrength(sampleTexel);
    if (sampleStrength <= 0.0)
      continue;
    const float offset = float(i) * spacing / texelsPerUnit;
    const vec3 profile = exp(-(offset * offset) / (2.0 * kScatterWidth * kScatterWidth));
    const vec3 weight = profile * screenSpaceDepthWeight(depth, texelFetch(depthTex, sampleTexel, 0).r, kDepthTolerance);
    sum += texelFetch(sceneImage, sampleTexel, 0).rgb * weight;
    weightSum += weight;
  }
  const vec3 scattered = sum / max(weightSum, vec3(1e-6));
  outColor = vec4(mix(centre.rgb, scattered, strength), centre.a);
}
