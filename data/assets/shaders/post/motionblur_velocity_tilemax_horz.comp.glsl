#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The longest velocity of each row of every tile (32 back-buffer pixels across), read from the
// full-size motion vectors: "outputTex" is tiles across by the full height. sizes.xy: the tile
// count across and the height.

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
  const ivec2 fullSize = textureSize(motionVectorSampler, 0);
  const vec2 halfSize = max(vec2(fullSize / 2), vec2(1.0));
  vec2 longest = vec2(0.0);
  for (int x = 0; x < 32; ++x)
  {
    const ivec2 pixel = min(ivec2(texel.x * 32 + x, texel.y), fullSize - 1);
    longest = longer(longest, scaledVelocity(texelFetch(motionVectorSampler, pixel, 0).rg, halfSize));
  }
  imageStore(outputTex, texel, vec4(longest, 0.0, 0.0));
}
