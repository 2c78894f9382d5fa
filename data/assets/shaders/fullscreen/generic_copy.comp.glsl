#version 450
/* __PREPROCESSOR DEFINES__ */

// A copy of an image at the pass's grid size: each texel takes the source texel under its centre,
// so a grid of half or a quarter the source's size gives its point-sampled downsampling.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(binding = 0) uniform sampler2D sourceTex;
layout(binding = 1, rgba16f) uniform writeonly image2D outputTex;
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
  const uvec2 sourceSize = uvec2(textureSize(sourceTex, 0));
  const uvec2 source = min(((2u * texel + 1u) * sourceSize) / (2u * target), sourceSize - 1u);
  imageStore(outputTex, ivec2(texel), texelFetch(sourceTex, ivec2(source), 0));
}
