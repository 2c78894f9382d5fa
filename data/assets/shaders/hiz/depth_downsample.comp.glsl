#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// A smaller copy of a depth image for the passes that sample depth at half or quarter size:
// each texel keeps the farthest depth of the source texels it covers.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

#include "hiz_reduce.glsl"

layout(binding = 0) uniform sampler2D sourceTex;
layout(binding = 1, r32f) uniform writeonly image2D outputTex;
layout(binding = 2) uniform PerInstance
{
  // 1 / width, 1 / height, width, height of the pass's grid.
  vec4 viewportSize;
} perInstance;

/* __DEBUG__ */
void main()
{
  const uvec2 texel = gl_GlobalInvocationID.xy;
  const uvec2 target = uvec2(perInstance.viewportSize.zw);
  if (any(greaterThanEqual(texel, target)))
    return;
  imageStore(outputTex, ivec2(texel), vec4(hizReduce(sourceTex, texel, uvec2(textureSize(sourceTex, 0)), target)));
}
