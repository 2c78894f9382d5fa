#version 450
/* __PREPROCESSOR DEFINES__ */

// Empties the polygon complexity buffer before the complexity passes add their counts into it.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(binding = 0, rgba16f) uniform writeonly image2D complexityImage;
layout(binding = 1) uniform PerInstance
{
  // 1 / width, 1 / height, width, height of the pass's grid.
  vec4 viewportSize;
} perInstance;

/* __DEBUG__ */
void main()
{
  const uvec2 texel = gl_GlobalInvocationID.xy;
  if (any(greaterThanEqual(texel, uvec2(perInstance.viewportSize.zw))))
    return;
  imageStore(complexityImage, ivec2(texel), vec4(0.0));
}
