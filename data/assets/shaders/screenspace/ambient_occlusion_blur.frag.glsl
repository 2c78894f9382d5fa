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
  const float depth = texelFetch(depthTex, texel, 0).r;
  if (depth <= 0.0)
  {
    outColor = vec4(1.0);
    return;
  }
#ifdef FEAT_VERTICAL
  const ivec2 axis = ivec2(0, 1);
#else
  const ivec2 axis = ivec2(1, 0);
#endif
  float sum = 0.0;
  float weightSum = 0.0;
  for (int i = -kRadius; i <= kRadius; ++i)
  {
    const ivec2 sampleTexel = clamp(texel + axis * i, ivec2(0), size - 1);
    const float gaussian = exp(-float(i * i) / (2.0 * 2.0 * 2.0));
    const float weight = gaussian * screenSpaceDepthWeight(depth, texelFetch(depthTex, sampleTexel, 0).r, kDepthTolerance);
    sum += texelFetch(sourceImage, sampleTexel, 0).r * weight;
    weightSum += weight;
  }
  const float value = weightSum > 0.0 ? sum / weightSum : texelFetch(sourceImage, texel, 0).r;
  outColor = vec4(value, value, value, 1.0);
}
