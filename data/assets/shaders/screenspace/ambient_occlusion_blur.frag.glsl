#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// One direction of the separable, depth-aware blur of the half-size ambient occlusion: seven
// texels along x, or along y with FEAT_VERTICAL, weighted by a Gaussian and by how alike their
// depth ("depthTex", the half-size depth) is to the centre's, so that occlusion does not bleed
// across silhouettes. Texels without a surface keep 1.
#include "screen_space_common.glsl"

layout(binding = 0) uniform sampler2D sourceImage;
layout(binding = 1) uniform sampler2D depthTex;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

const int kRadius = 3;
const float kDepthTolerance = 0.05;

/* __DEBUG__ */
void main()
{
  const ivec2 size = textureSize(sourceImage, 0);
  const ivec2 texel = min(ivec2(gl_FragCoord.xy), size - 1);
#ifdef FEAT_VERTICAL
  const ivec2 axis = ivec2(0, 1);
#else
  const ivec2 axis = ivec2(1, 0);
#endif
  // The seven taps' depths and occlusion: taps -3..2 as three pairs of neighbours, one gather
  // each (the gather at a pair's far corner covers the pair and, unused, the texels beside it
  // across the axis, all clamped to the edge like the texel coordinates), tap 3 fetched. The
  // middle pair's depths hold the texel's own, so they are gathered first and tell the texels
  // without a surface before anything else is read.
  const int kMiddlePair = kRadius / 2;
  const vec4 middleDepths = textureGather(depthTex, (vec2(texel + axis * (2 * kMiddlePair - kRadius)) + 1.0) / vec2(size), 0);
#ifdef FEAT_VERTICAL
  const float depth = middleDepths.x;
#else
  const float depth = middleDepths.z;
#endif
  if (depth <= 0.0)
  {
    outColor = vec4(1.0);
    return;
  }
  float depths[2 * kRadius + 1];
  float values[2 * kRadius + 1];
  for (int pair = 0; pair < kRadius; ++pair)
  {
    const vec2 corner = (vec2(texel + axis * (2 * pair - kRadius)) + 1.0) / vec2(size);
    const vec4 depthQuad = pair == kMiddlePair ? middleDepths : textureGather(depthTex, corner, 0);
    const vec4 valueQuad = textureGather(sourceImage, corner, 0);
#ifdef FEAT_VERTICAL
    depths[2 * pair] = depthQuad.w;
    depths[2 * pair + 1] = depthQuad.x;
    values[2 * pair] = valueQuad.w;
    values[2 * pair + 1] = valueQuad.x;
#else
    depths[2 * pair] = depthQuad.w;
    depths[2 * pair + 1] = depthQuad.z;
    values[2 * pair] = valueQuad.w;
    values[2 * pair + 1] = valueQuad.z;
#endif
  }
  const ivec2 lastTap = clamp(texel + axis * kRadius, ivec2(0), size - 1);
  depths[2 * kRadius] = texelFetch(depthTex, lastTap, 0).r;
  values[2 * kRadius] = texelFetch(sourceImage, lastTap, 0).r;
  float sum = 0.0;
  float weightSum = 0.0;
  for (int i = -kRadius; i <= kRadius; ++i)
  {
    const float gaussian = exp(-float(i * i) / (2.0 * 2.0 * 2.0));
    const float weight = gaussian * screenSpaceDepthWeight(depth, depths[i + kRadius], kDepthTolerance);
    sum += values[i + kRadius] * weight;
    weightSum += weight;
  }
  const float value = weightSum > 0.0 ? sum / weightSum : values[kRadius];
  outColor = vec4(value, value, value, 1.0);
}
