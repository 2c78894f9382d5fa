#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The longest velocity of each tile: the longest of the 32 rows of the horizontal result
// ("motionVectorSampler") the tile spans. sizes.xy: the tile counts.

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
#include "motionblur_common.glsl"

layout(binding = 1) uniform sampler2D motionVectorSampler;
layout(binding = 2, rg16f) uniform writeonly image2D outputTex;

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
  const ivec2 size = imageSize(outputTex);
  if (any(greaterThanEqual(texel, size)))
    return;
  const ivec2 inputSize = textureSize(motionVectorSampler, 0);
  vec2 longest = vec2(0.0);
  for (int y = 0; y < 32; ++y)
    longest = longer(longest, texelFetch(motionVectorSampler, min(ivec2(texel.x, texel.y * 32 + y), inputSize - 1), 0).rg);
  imageStore(outputTex, texel, vec4(longest, 0.0, 0.0));
}
