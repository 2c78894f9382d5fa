#version 450
/* __PREPROCESSOR DEFINES__ */

// A copy of an image at the output's size: each texel takes the input texel under its centre, so
// an output of half or a quarter the input's size gives its point-sampled downsampling. The grid
// comes from the output image itself: the history reset binds nothing beyond the two images.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(binding = 0) uniform sampler2D inputSampler;
layout(binding = 1, rgba16f) uniform writeonly image2D outputTex;

/* __DEBUG__ */
void main()
{
  const uvec2 texel = gl_GlobalInvocationID.xy;
  const uvec2 target = uvec2(imageSize(outputTex));
  if (any(greaterThanEqual(texel, target)))
    return;
  const uvec2 inputSize = uvec2(textureSize(inputSampler, 0));
  const uvec2 source = min(((2u * texel + 1u) * inputSize) / (2u * target), inputSize - 1u);
  imageStore(outputTex, ivec2(texel), texelFetch(inputSampler, ivec2(source), 0));
}
