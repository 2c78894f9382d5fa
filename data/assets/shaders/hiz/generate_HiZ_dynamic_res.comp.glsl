#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Level 0 of the depth pyramid from the depth image: the whole pyramid level covers the part of
// the depth image the dynamic resolution rendered this frame.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

#include "hiz_reduce.glsl"

layout(binding = 0) uniform sampler2D depthBufferTex;
layout(binding = 1, r32f) uniform writeonly image2D hiZBufferTex;
layout(binding = 2) uniform PerInstance
{
  // x, y: the size of level 0; z, w: twice that, the nominal source.
  uvec4 sizes;
} perInstance;
layout(binding = 3) uniform PerView
{
  // x, y: this frame's render size over the back buffer size.
  vec4 dynamicResolutionParams;
  vec4 previousDynamicResolutionParams;
} perView;

/* __DEBUG__ */
void main()
{
  const uvec2 texel = gl_GlobalInvocationID.xy;
  if (any(greaterThanEqual(texel, perInstance.sizes.xy)))
    return;
  // A scale that was never published reads as the whole image.
  vec2 scale = perView.dynamicResolutionParams.xy;
  scale = mix(vec2(1.0), scale, greaterThan(scale, vec2(0.0)));
  const uvec2 depthSize = uvec2(textureSize(depthBufferTex, 0));
  const uvec2 rendered = max(uvec2(vec2(depthSize) * min(scale, vec2(1.0))), uvec2(1u));
  imageStore(hiZBufferTex, ivec2(texel), vec4(hizReduce(depthBufferTex, texel, rendered, perInstance.sizes.xy)));
}
