#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// One level of the bloom's sum: the bright image at targetLevel plus the blurred level below it
// (sourceLevel of "input1Tex", bilinearly enlarged) into the level of "output0Tex". A group of
// 64 x 2 threads writes 64 x 2 texels.
//
// PerInstance: targetSize (the level's size), two unused words, targetLevel, sourceLevel.

layout(local_size_x = 64, local_size_y = 2, local_size_z = 1) in;

layout(binding = 0) uniform PerInstance
{
  uvec2 targetSize;
  uvec2 unused0;
  uint targetLevel;
  uint sourceLevel;
  uvec2 unused1;
} perInstance;
layout(binding = 1) uniform sampler2D input0Tex;
layout(binding = 2) uniform sampler2D input1Tex;
layout(binding = 3, r11f_g11f_b10f) uniform writeonly image2D output0Tex;

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
  const ivec2 size = imageSize(output0Tex);
  if (any(greaterThanEqual(texel, size)))
    return;
  const vec2 uv = (vec2(texel) + 0.5) / vec2(size);
  const vec3 bright = texelFetch(input0Tex, texel, int(perInstance.targetLevel)).rgb;
  const vec3 blurred = textureLod(input1Tex, uv, float(perInstance.sourceLevel)).rgb;
  imageStore(output0Tex, texel, vec4(bright + blurred, 1.0));
}
