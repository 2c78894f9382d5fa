#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The longest velocity among each tile and its eight neighbours ("tileMaxSampler"), so that a
// moving object smears over the tiles next to it too.

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
#include "motionblur_common.glsl"

layout(binding = 1) uniform sampler2D tileMaxSampler;
layout(binding = 2, rg16f) uniform writeonly image2D outputTex;

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
  const ivec2 size = imageSize(outputTex);
  if (any(greaterThanEqual(texel, size)))
    return;
  vec2 longest = vec2(0.0);
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      longest = longer(longest, texelFetch(tileMaxSampler, clamp(texel + ivec2(x, y), ivec2(0), size - 1), 0).rg);
  imageStore(outputTex, texel, vec4(longest, 0.0, 0.0));
}
