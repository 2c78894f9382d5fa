#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The analytic sky behind the scene: where "depthBufferTex" holds the clear of the reversed depth
// (0) the sky's radiance for the pixel's view direction is written, elsewhere the lit scene stays.
// The frame's uniforms hold the model's nine distribution coefficients per channel and its
// per-channel radiance scale (uniform buffer "SkyPerFrame"); directions below the horizon take
// the horizon's radiance. Alpha 1 marks the pixels as covered for the composite.
// The glow around the sun (the model's circumsolar and Mie terms) is the sun as the picture shows
// it; its light is the directional light's. It is weighted by "LightingWeights1".y, which the
// frames that capture probes set to 0: a probe that saw the glow would light the scene by the
// sun a second time, several times over its open sky's light.

layout(binding = 0) uniform PerFrame
{
  // 27 coefficients, red then green then blue, each channel in the order A B C D E F G I H.
  vec4 skyModelConfig[7];
  // Per-channel radiance scale; w unused.
  vec4 skyModelRadiances;
  // Towards the sun.
  vec4 directionalLightDirWS;
  // y: the weight of the glow around the sun.
  vec4 lightingWeights1;
} perFrame;

layout(binding = 1) uniform PerView
{
  mat4 inverseViewProjectionMatrix;
  vec4 cameraPositionWS;
  // xy: the share of the full-size outputs the scene is rendered into.
  vec4 dynamicResolutionParams;
} perView;

layout(binding = 2) uniform PerRenderPass
{
  // 1 / width, 1 / height, width, height.
  vec4 viewportSize;
} perRenderPass;

layout(binding = 3) uniform sampler2D depthBufferTex;

#include "dynamic_resolution.glsl"

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

float coefficient(uint p_Channel, uint p_Index)
{
  const uint index = p_Channel * 9u + p_Index;
  return perFrame.skyModelConfig[index >> 2u][index & 3u];
}

// The model's radiance distribution for the angle from the zenith (its cosine) and the angle
// from the sun, its glow around the sun weighted by p_Glow.
float distribution(uint p_Channel, float p_CosTheta, float p_Gamma, float p_CosGamma, float p_Glow)
{
  const float a = coefficient(p_Channel, 0u);
  const float b = coefficient(p_Channel, 1u);
  const float c = coefficient(p_Channel, 2u);
  const float d = coefficient(p_Channel, 3u);
  const float e = coefficient(p_Channel, 4u);
  const float f = coefficient(p_Channel, 5u);
  const float g = coefficient(p_Channel, 6u);
  const float i = coefficient(p_Channel, 7u);
  const float h = coefficient(p_Channel, 8u);
  const float expM = exp(e * p_Gamma);
  const float rayM = p_CosGamma * p_CosGamma;
  // x^1.5 as x * sqrt(x): a square root in place of a logarithm and an exponential.
  const float mieBase = max(1.0 + h * h - 2.0 * h * p_CosGamma, 1e-6);
  const float mieM = (1.0 + rayM) / (mieBase * sqrt(mieBase));
  const float zenith = sqrt(p_CosTheta);
  return (1.0 + a * exp(b / (p_CosTheta + 0.01))) * (c + (d * expM + g * mieM) * p_Glow + f * rayM + i * zenith);
}

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_FragCoord.xy);
  // The pass blends premultiplied: zero with zero alpha leaves the lit scene as it is, and
  // costs a CPU device far less than discarding the pixel.
  if (texelFetch(depthBufferTex, texel, 0).r > 0.0)
  {
    outColor = vec4(0.0);
    return;
  }
  const vec2 uv = (vec2(texel) + 0.5) * perRenderPass.viewportSize.xy / dynamicResolutionScale(perView.dynamicResolutionParams);
  // A point on the near plane (depth 1 in the reversed depth) along the pixel's ray.
  const vec4 nearPoint = perView.inverseViewProjectionMatrix * vec4(uv * 2.0 - 1.0, 1.0, 1.0);
  const vec3 direction = normalize(nearPoint.xyz / nearPoint.w - perView.cameraPositionWS.xyz);
  const vec3 sun = normalize(perFrame.directionalLightDirWS.xyz);
  const float cosTheta = clamp(direction.y, 0.0, 1.0);
  const float cosGamma = clamp(dot(direction, sun), -1.0, 1.0);
  const float gamma = acos(cosGamma);
  const float glow = clamp(perFrame.lightingWeights1.y, 0.0, 1.0);
  vec3 radiance;
  for (uint channel = 0u; channel < 3u; ++channel)
    radiance[channel] = distribution(channel, cosTheta, gamma, cosGamma, glow) * perFrame.skyModelRadiances[channel];
  outColor = vec4(max(radiance, vec3(0.0)), 1.0);
}
