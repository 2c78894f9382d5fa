#ifndef GENERIC_BLUR_COMMON_GLSL
#define GENERIC_BLUR_COMMON_GLSL

// One pass of the separable Gaussian blur (sigma 3 texels, 15 taps). A work group blurs 114
// texels, as many as one line's share; each thread blurs runs of BLUR_OUTPUTS_PER_THREAD of them
// along a line: it samples a run with 7 texels on either side once and sums every output's 15
// neighbours from that window. Without shared memory the group needs no barrier, which costs more
// than the window's overlap on a CPU device. The line is a row of the output when BLUR_AXIS is 0
// and a column when it is 1; the group's second index picks the line (for columns, see below).
//
// PerInstance x: unused (0); y: the valid width of the output over that of the input, which maps
// an output texel to the input texels it covers (0.5 where the input is the next larger mip).

#define BLUR_RADIUS 7
#define BLUR_TEXELS_PER_GROUP 114

// Weights of the taps 0 to 7 from the centre; the taps on both sides sum to 1.
const float kBlurWeights[BLUR_RADIUS + 1] = float[](0.13459835, 0.12732458, 0.10777793, 0.08163802, 0.05533504,
                                                    0.03356240, 0.01821591, 0.00884695);

// Eight outputs per thread: a run samples its 14 neighbours beyond its own texels, so a longer
// run samples less per output (2.75 samples instead of 4.5 for four outputs), while the window of
// 22 texels still stays in registers; at sixteen it no longer does and the blur takes longer.
#define BLUR_OUTPUTS_PER_THREAD 8
#define BLUR_THREADS ((BLUR_TEXELS_PER_GROUP + BLUR_OUTPUTS_PER_THREAD - 1) / BLUR_OUTPUTS_PER_THREAD)
#define BLUR_WINDOW (BLUR_OUTPUTS_PER_THREAD + 2 * BLUR_RADIUS)

#if BLUR_AXIS == 0
layout(local_size_x = BLUR_THREADS, local_size_y = 1, local_size_z = 1) in;
#else
// A column blur whose threads run down one column each reads one texel per row and so touches a
// new cache line with every thread of a vector. The groups of eight neighbouring columns of one
// 114-row band instead share out the band's rows of all eight columns: each group takes about
// 114 / 8 rows of the eight columns, and its threads lie across the columns, so that the threads
// of a vector read neighbouring texels of one row. A group of BLUR_COLUMNS x BLUR_RUNS threads
// covers BLUR_RUNS runs of BLUR_OUTPUTS_PER_THREAD rows at a time: the 14 or 15 rows of a share
// at once.
#define BLUR_COLUMNS 8
#define BLUR_RUNS 2
layout(local_size_x = BLUR_COLUMNS, local_size_y = BLUR_RUNS, local_size_z = 1) in;
#endif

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
  const int lineCount = outSize.x;
  // The group's block of columns and its share of the band's rows.
  const int group = int(gl_WorkGroupID.y);
  const int blockStart = group - group % BLUR_COLUMNS;
  const int blockWidth = min(BLUR_COLUMNS, lineCount - blockStart);
  if (blockWidth <= 0 || int(gl_LocalInvocationID.x) >= blockWidth)
    return;
  const int share = group - blockStart;
  const int bandStart = int(gl_WorkGroupID.x) * BLUR_TEXELS_PER_GROUP;
  const int bandEnd = min(bandStart + BLUR_TEXELS_PER_GROUP, lineLength);
  const int shareStart = bandStart + share * BLUR_TEXELS_PER_GROUP / blockWidth;
  const int shareEnd = min(bandStart + (share + 1) * BLUR_TEXELS_PER_GROUP / blockWidth, bandEnd);
  const int column = blockStart + int(gl_LocalInvocationID.x);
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
