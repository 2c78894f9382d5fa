#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The half-size ambient occlusion ("sourceImage") brought to full resolution for the lighting:
// the four half-size texels around the pixel, each weighted by its bilinear share and by how
// alike its depth ("depthHalfTex") is to the pixel's own ("depthTex"), so that silhouettes stay
// sharp. Pixels without a surface get 1, no occlusion; the lighting
// multiplies its ambient terms by the result.
#include "screen_space_common.glsl"

layout(binding = 0) uniform sampler2D sourceImage;
layout(binding = 1) uniform sampler2D depthHalfTex;
layout(binding = 2) uniform sampler2D depthTex;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

const float kDepthTolerance = 0.05;

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_FragCoord.xy);
  const float depth = texelFetch(depthTex, min(texel, textureSize(depthTex, 0) - 1), 0).r;
  if (depth <= 0.0)
  {
    outColor = vec4(1.0);
    return;
  }
  const ivec2 halfSize = textureSize(sourceImage, 0);
  const vec2 halfPosition = (vec2(texel) + 0.5) * vec2(halfSize) / vec2(textureSize(depthTex, 0)) - 0.5;
  const ivec2 base = ivec2(floor(halfPosition));
  const vec2 f = halfPosition - vec2(base);
  // The 2 x 2 block's depths and occlusion, one gather each: the gather's footprint at the
  // block's shared corner is exactly the four texels base + (0..1, 0..1), clamped to the edge
  // like the texel coordinates. Its components are (0, 1), (1, 1), (1, 0), (0, 0); the sums keep
  // the row order (0, 0), (1, 0), (0, 1), (1, 1), so the result is the same to the last bit.
  vec4 halfDepths;
  vec4 occlusions;
  if (textureSize(depthHalfTex, 0) == halfSize)
  {
    const vec2 corner = (vec2(base) + 1.0) / vec2(halfSize);
    halfDepths = textureGather(depthHalfTex, corner, 0).wzxy;
    occlusions = textureGather(sourceImage, corner, 0).wzxy;
  }
  else
  {
    for (int i = 0; i < 4; ++i)
    {
      const ivec2 sampleTexel = clamp(base + ivec2(i & 1, i >> 1), ivec2(0), halfSize - 1);
      halfDepths[i] = texelFetch(depthHalfTex, sampleTexel, 0).r;
      occlusions[i] = texelFetch(sourceImage, sampleTexel, 0).r;
    }
  }
  float sum = 0.0;
  float weightSum = 0.0;
  for (int i = 0; i < 4; ++i)
  {
    const float bilinear = ((i & 1) == 0 ? 1.0 - f.x : f.x) * ((i >> 1) == 0 ? 1.0 - f.y : f.y);
    const float weight = max(bilinear, 1e-3) * screenSpaceDepthWeight(depth, halfDepths[i], kDepthTolerance);
    sum += occlusions[i] * weight;
    weightSum += weight;
  }
  // Every neighbour lies across a silhouette: the nearest one stands for the pixel.
  const float value = weightSum > 1e-6 ? sum / weightSum
                                       : texelFetch(sourceImage, clamp(ivec2(round(halfPosition)), ivec2(0), halfSize - 1), 0).r;
  outColor = vec4(value, value, value, 1.0);
}
