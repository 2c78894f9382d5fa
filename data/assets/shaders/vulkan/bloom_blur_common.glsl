#ifndef BLOOM_BLUR_COMMON_GLSL
#define BLOOM_BLUR_COMMON_GLSL

// One pass of the bloom's separable Gaussian blur on one mip level (see
// separable_blur_groups.glsl): it blurs "outTex" (the level's view) from the same level of
// "inTex".
//
// PerInstance x: the mip level.

#include "separable_blur_groups.glsl"

layout(binding = 0) uniform PerInstance
{
  uvec4 level;
} perInstance;
layout(binding = 1, r11f_g11f_b10f) uniform writeonly image2D outTex;
layout(binding = 2) uniform sampler2D inTex;

// The blurred value of one run of BLUR_OUTPUTS_PER_THREAD texels along a line from `p_Start`,
// `p_Count` of which are written.
void blurRun(int p_Across, int p_Start, int p_Count, int p_LineLength, int p_Level, ivec2 p_InSize)
{
  vec3 window[BLUR_WINDOW];
  for (int i = 0; i < BLUR_WINDOW; ++i)
  {
    const int along = clamp(p_Start - BLUR_RADIUS + i, 0, p_LineLength - 1);
    const ivec2 texel = BLUR_AXIS == 0 ? ivec2(along, p_Across) : ivec2(p_Across, along);
    window[i] = texelFetch(inTex, min(texel, p_InSize - 1), p_Level).rgb;
  }
  for (int k = 0; k < BLUR_OUTPUTS_PER_THREAD; ++k)
  {
    if (k >= p_Count)
      break;
    const int centre = k + BLUR_RADIUS;
    vec3 sum = window[centre] * kBlurWeights[0];
    for (int tap = 1; tap <= BLUR_RADIUS; ++tap)
      sum += (window[centre - tap] + window[centre + tap]) * kBlurWeights[tap];
    const int along = p_Start + k;
    imageStore(outTex, BLUR_AXIS == 0 ? ivec2(along, p_Across) : ivec2(p_Across, along), vec4(sum, 1.0));
  }
}

#if BLUR_AXIS == 1
void blurLine()
{
  const ivec2 outSize = imageSize(outTex);
  const int level = int(perInstance.level.x);
  const int lineLength = outSize.y;
  int column, shareStart, shareEnd;
  if (!columnShare(lineLength, outSize.x, column, shareStart, shareEnd))
    return;
  const ivec2 inSize = textureSize(inTex, level);
  for (int start = shareStart + int(gl_LocalInvocationID.y) * BLUR_OUTPUTS_PER_THREAD; start < shareEnd;
       start += BLUR_RUNS * BLUR_OUTPUTS_PER_THREAD)
    blurRun(column, start, min(BLUR_OUTPUTS_PER_THREAD, shareEnd - start), lineLength, level, inSize);
}
#else
void blurLine()
{
  const ivec2 outSize = imageSize(outTex);
  const int level = int(perInstance.level.x);
  const int across = int(gl_WorkGroupID.y);
  const int lineLength = outSize.x;
  const int lineCount = outSize.y;
  const int first = int(gl_LocalInvocationID.x) * BLUR_OUTPUTS_PER_THREAD;
  const int start = int(gl_WorkGroupID.x) * BLUR_TEXELS_PER_GROUP + first;
  if (across >= lineCount || first >= BLUR_TEXELS_PER_GROUP || start >= lineLength)
    return;
  const int count = min(BLUR_OUTPUTS_PER_THREAD, min(BLUR_TEXELS_PER_GROUP - first, lineLength - start));
  blurRun(across, start, count, lineLength, level, textureSize(inTex, level));
}
#endif

#endif
