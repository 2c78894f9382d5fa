#ifndef BLOOM_BLUR_COMMON_GLSL
#define BLOOM_BLUR_COMMON_GLSL

// One pass of the bloom's separable Gaussian blur (sigma 3 texels, 15 taps) on one mip level. A
// work group blurs 114 texels of one line of "outTex" (the level's view), each thread a run of
// BLUR_OUTPUTS_PER_THREAD of them: it fetches its run with 7 texels on either side from the same
// level of "inTex" once and sums every output's 15 neighbours from that window. Without shared
// memory the group needs no barrier, which costs more than the window's overlap on a CPU device.
// The line is a row when BLUR_AXIS is 0, a column when 1.
//
// PerInstance x: the mip level.

#define BLUR_RADIUS 7
#define BLUR_TEXELS_PER_GROUP 114

const float kBlurWeights[BLUR_RADIUS + 1] = float[](0.13459835, 0.12732458, 0.10777793, 0.08163802, 0.05533504,
                                                    0.03356240, 0.01821591, 0.00884695);

// Four outputs per thread: a longer run holds more of the window in registers than it saves.
#define BLUR_OUTPUTS_PER_THREAD 4
#define BLUR_THREADS ((BLUR_TEXELS_PER_GROUP + BLUR_OUTPUTS_PER_THREAD - 1) / BLUR_OUTPUTS_PER_THREAD)
#define BLUR_WINDOW (BLUR_OUTPUTS_PER_THREAD + 2 * BLUR_RADIUS)

layout(local_size_x = BLUR_THREADS, local_size_y = 1, local_size_z = 1) in;

layout(binding = 0) uniform PerInstance
{
  uvec4 level;
} perInstance;
layout(binding = 1, r11f_g11f_b10f) uniform writeonly image2D outTex;
layout(binding = 2) uniform sampler2D inTex;

void blurLine()
{
  const ivec2 outSize = imageSize(outTex);
  const int level = int(perInstance.level.x);
  const int across = int(gl_WorkGroupID.y);
  const int lineLength = BLUR_AXIS == 0 ? outSize.x : outSize.y;
  const int lineCount = BLUR_AXIS == 0 ? outSize.y : outSize.x;
  const int first = int(gl_LocalInvocationID.x) * BLUR_OUTPUTS_PER_THREAD;
  const int start = int(gl_WorkGroupID.x) * BLUR_TEXELS_PER_GROUP + first;
  if (across >= lineCount || first >= BLUR_TEXELS_PER_GROUP || start >= lineLength)
    return;
  const ivec2 inSize = textureSize(inTex, level);
  vec3 window[BLUR_WINDOW];
  for (int i = 0; i < BLUR_WINDOW; ++i)
  {
    const int along = clamp(start - BLUR_RADIUS + i, 0, lineLength - 1);
    const ivec2 texel = BLUR_AXIS == 0 ? ivec2(along, across) : ivec2(across, along);
    window[i] = texelFetch(inTex, min(texel, inSize - 1), level).rgb;
  }
  for (int k = 0; k < BLUR_OUTPUTS_PER_THREAD; ++k)
  {
    const int along = start + k;
    if (first + k >= BLUR_TEXELS_PER_GROUP || along >= lineLength)
      break;
    const int centre = k + BLUR_RADIUS;
    vec3 sum = window[centre] * kBlurWeights[0];
    for (int tap = 1; tap <= BLUR_RADIUS; ++tap)
      sum += (window[centre - tap] + window[centre + tap]) * kBlurWeights[tap];
    imageStore(outTex, BLUR_AXIS == 0 ? ivec2(along, across) : ivec2(across, along), vec4(sum, 1.0));
  }
}

#endif
