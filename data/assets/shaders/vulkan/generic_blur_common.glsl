#ifndef GENERIC_BLUR_COMMON_GLSL
#define GENERIC_BLUR_COMMON_GLSL

// One pass of the separable Gaussian blur (see separable_blur_groups.glsl); the group's second
// index picks the line (for columns, its block of columns and its share of their rows).
//
// PerInstance x: unused (0); y: the valid width of the output over that of the input, which maps
// an output texel to the input texels it covers (0.5 where the input is the next larger mip).

#include "separable_blur_groups.glsl"

layout(binding = 0) uniform PerInstance
{
  vec4 parameters;
} perInstance;
layout(binding = 1, r11f_g11f_b10f) uniform writeonly image2D outTex;
layout(binding = 2) uniform sampler2D inTex;

ivec2 lineTexel(int p_Along, int p_Across)
{
  return BLUR_AXIS == 0 ? ivec2(p_Along, p_Across) : ivec2(p_Across, p_Along);
}

// The blurred value of one run of BLUR_OUTPUTS_PER_THREAD texels along a line from `p_Start`,
// `p_Count` of which are written.
void blurRun(int p_Across, int p_Start, int p_Count, int p_LineLength, ivec2 p_OutSize)
{
  const ivec2 inSize = textureSize(inTex, 0);
  vec3 window[BLUR_WINDOW];
  // An input of the output's size, read along the row texel for texel, has its samples on the
  // input's texel centres, where the bilinear filter returns that texel alone: the texel is read
  // directly, which costs a CPU device a quarter of the filtered sample.
  if (inSize == p_OutSize && (BLUR_AXIS == 1 || perInstance.parameters.y == 1.0))
  {
    for (int i = 0; i < BLUR_WINDOW; ++i)
      window[i] = texelFetch(inTex, lineTexel(clamp(p_Start - BLUR_RADIUS + i, 0, p_LineLength - 1), p_Across), 0).rgb;
  }
  else
  {
    for (int i = 0; i < BLUR_WINDOW; ++i)
    {
      const ivec2 texel = lineTexel(clamp(p_Start - BLUR_RADIUS + i, 0, p_LineLength - 1), p_Across);
      // The input texels under the output texel: along the blurred axis scaled by the width ratio.
      vec2 uv = (vec2(texel) + 0.5) / vec2(p_OutSize);
      if (BLUR_AXIS == 0)
        uv.x = (float(texel.x) + 0.5) / max(perInstance.parameters.y, 1e-4) / float(inSize.x);
      window[i] = textureLod(inTex, uv, 0.0).rgb;
    }
  }
  for (int k = 0; k < BLUR_OUTPUTS_PER_THREAD; ++k)
  {
    if (k >= p_Count)
      break;
    const int centre = k + BLUR_RADIUS;
    vec3 sum = window[centre] * kBlurWeights[0];
    for (int tap = 1; tap <= BLUR_RADIUS; ++tap)
      sum += (window[centre - tap] + window[centre + tap]) * kBlurWeights[tap];
    imageStore(outTex, lineTexel(p_Start + k, p_Across), vec4(sum, 1.0));
  }
}

#if BLUR_AXIS == 1
void blurLine()
{
  const ivec2 outSize = imageSize(outTex);
  const int lineLength = outSize.y;
  int column, shareStart, shareEnd;
  if (!columnShare(lineLength, outSize.x, column, shareStart, shareEnd))
    return;
  for (int start = shareStart + int(gl_LocalInvocationID.y) * BLUR_OUTPUTS_PER_THREAD; start < shareEnd;
       start += BLUR_RUNS * BLUR_OUTPUTS_PER_THREAD)
    blurRun(column, start, min(BLUR_OUTPUTS_PER_THREAD, shareEnd - start), lineLength, outSize);
}
#else
void blurLine()
{
  const ivec2 outSize = imageSize(outTex);
  const int across = int(gl_WorkGroupID.y);
  const int lineLength = outSize.x;
  const int lineCount = outSize.y;
  const int first = int(gl_LocalInvocationID.x) * BLUR_OUTPUTS_PER_THREAD;
  const int start = int(gl_WorkGroupID.x) * BLUR_TEXELS_PER_GROUP + first;
  if (across >= lineCount || first >= BLUR_TEXELS_PER_GROUP || start >= lineLength)
    return;
  blurRun(across, start, min(BLUR_OUTPUTS_PER_THREAD, min(BLUR_TEXELS_PER_GROUP - first, lineLength - start)), lineLength, outSize);
}
#endif

#endif
