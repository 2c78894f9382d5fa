#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// One level of the bloom's sum: the bright image at targetLevel plus the blurred level below it
// (sourceLevel of "input1Tex", bilinearly enlarged) into the level of "output0Tex". A group of
// 32 threads writes 64 x 2 texels, each thread a block of 2 x 2.
//
// PerInstance: targetSize (the level's size), two unused words, targetLevel, sourceLevel.

layout(local_size_x = 32, local_size_y = 1, local_size_z = 1) in;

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

void writeSum(ivec2 p_Texel, ivec2 p_Size, vec3 p_Blurred)
{
  if (any(greaterThanEqual(p_Texel, p_Size)))
    return;
  const vec3 bright = texelFetch(input0Tex, p_Texel, int(perInstance.targetLevel)).rgb;
  imageStore(output0Tex, p_Texel, vec4(bright + p_Blurred, 1.0));
}

// The clamped texel of the source level.
vec3 sourceAt(ivec2 p_Texel, ivec2 p_SourceSize)
{
  return texelFetch(input1Tex, clamp(p_Texel, ivec2(0), p_SourceSize - 1), int(perInstance.sourceLevel)).rgb;
}

/* __DEBUG__ */
void main()
{
  const ivec2 block = ivec2(gl_WorkGroupID.x * 64u + gl_LocalInvocationID.x * 2u, gl_WorkGroupID.y * 2u);
  const ivec2 size = imageSize(output0Tex);
  if (any(greaterThanEqual(block, size)))
    return;
  const ivec2 sourceSize = textureSize(input1Tex, int(perInstance.sourceLevel));
  if (size == sourceSize * 2)
  {
    // A level of exactly twice the source's size puts the texels 2i and 2i + 1 a quarter of a
    // source texel before and after the centre of source texel i, so the filter's weights are
    // 3/4 and 1/4 and the block's four samples share the 3 x 3 source texels around i: nine reads
    // instead of the filter's sixteen.
    const ivec2 centre = block / 2;
    vec3 source[9];
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        source[y * 3 + x] = sourceAt(centre + ivec2(x - 1, y - 1), sourceSize);
    vec3 rows[6];
    for (int y = 0; y < 3; ++y)
    {
      rows[y * 2] = mix(source[y * 3], source[y * 3 + 1], 0.75);
      rows[y * 2 + 1] = mix(source[y * 3 + 1], source[y * 3 + 2], 0.25);
    }
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        writeSum(block + ivec2(x, y), size, mix(rows[y * 2 + x], rows[2 + y * 2 + x], y == 0 ? 0.75 : 0.25));
    return;
  }
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
    {
      const ivec2 texel = block + ivec2(x, y);
      const vec2 uv = (vec2(texel) + 0.5) / vec2(size);
      writeSum(texel, size, textureLod(input1Tex, uv, float(perInstance.sourceLevel)).rgb);
    }
}
