#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// One level of the depth pyramid from the level below it.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

#include "hiz_reduce.glsl"

// The level below, through its single-level view.
layout(binding = 0) uniform sampler2D depthBufferTex;
layout(binding = 1, r32f) uniform writeonly image2D hiZBufferTex;
layout(binding = 2) uniform PerInstance
{
  // x, y: the size of the level written; z, w: the size of the level read.
  uvec4 sizes;
} perInstance;
layout(binding = 3) uniform PerView
{
  vec4 dynamicResolutionParams;
  vec4 previousDynamicResolutionParams;
} perView;

/* __DEBUG__ */
void main()
{
  const uvec2 texel = gl_GlobalInvocationID.xy;
  if (any(greaterThanEqual(texel, perInstance.sizes.xy)))
    return;
  imageStore(hiZBufferTex, ivec2(texel), vec4(hizReduce(depthBufferTex, texel, perInstance.sizes.zw, perInstance.sizes.xy)));
}
