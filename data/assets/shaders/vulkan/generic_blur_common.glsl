#ifndef GENERIC_BLUR_COMMON_GLSL
#define GENERIC_BLUR_COMMON_GLSL

// One pass of the separable Gaussian blur (sigma 3 texels, 15 taps). A work group blurs 114
// texels of one line, each thread a run of BLUR_OUTPUTS_PER_THREAD of them: it samples its run
// with 7 texels on either side once and sums every output's 15 neighbours from that window.
// Without shared memory the group needs no barrier, which costs more than the window's overlap on
// a CPU device. The line is a row of the output when BLUR_AXIS is 0 and a column when it is 1;
// the group's second index picks the line.
//
// PerInstance x: unused (0); y: the valid width of the output over that of the input, which maps
// an output texel to the input texels it covers (0.5 where the input is the next larger mip).

#define BLUR_RADIUS 7
#define BLUR_TEXELS_PER_GROUP 114

// Weights of the taps 0 to 7 from the centre; the taps on both sides sum to 1.
const float kBlurWeights[BLUR_RADIUS + 1] = float[](0.13459835, 0.12732458, 0.10777793, 0.08163802, 0.05533504,
                                                    0.03356240, 0.01821591, 0.00884695);

// Four outputs per thread: a longer run holds more of the window in registers than it saves.
#define BLUR_OUTPUTS_PER_THREAD 4
#define BLUR_THREADS ((BLUR_TEXELS_PER_GROUP + BLUR_OUTPUTS_PER_THREAD - 1) / BLUR_OUTPUTS_PER_THREAD)
#define BLUR_WINDOW (BLUR_OUTPUTS_PER_THREAD + 2 * BLUR_RADIUS)

layout(local_size_x = BLUR_THREADS, local_size_y = 1, local_size_z = 1) in;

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

void blurLine()
{
  const ivec2 outSize = imageSize(outTex);
  const int across = int(gl_WorkGroupID.y);
  const int lineLength = BLUR_AXIS == 0 ? outSize.x : outSize.y;
  const int lineCount = BLUR_AXIS == 0 ? outSize.y : outSize.x;
  const int first = int(gl_LocalInvocationID.x) * BLUR_OUTPUTS_PER_THREAD;
  const int start = int(gl_WorkGroupID.x) * BLUR_TEXELS_PER_GROUP + first;
  if (across >= lineCount || first >= BLUR_TEXELS_PER_GROUP || start >= lineLength)
    return;
  const vec2 inSize = vec2(textureSize(inTex, 0));
  vec3 window[BLUR_WINDOW];
  for (int i = 0; i < BLUR_WINDOW; ++i)
  {
    const ivec2 texel = lineTexel(clamp(start - BLUR_RADIUS + i, 0, lineLength - 1), across);
    // The input texels under the output texel: along the blurred axis scaled by the width ratio.
    vec2 uv = (vec2(texel) + 0.5) / vec2(outSize);
    if (BLUR_AXIS == 0)
      uv.x = (float(texel.x) + 0.5) / max(perInstance.parameters.y, 1e-4) / inSize.x;
    window[i] = textureLod(inTex, uv, 0.0).rgb;
  }
  for (int k = 0; k < BLUR_OUTPUTS_PER_THREAD; ++k)
  {
    if (first + k >= BLUR_TEXELS_PER_GROUP || start + k >= lineLength)
      break;
    const int centre = k + BLUR_RADIUS;
    vec3 sum = window[centre] * kBlurWeights[0];
    for (int tap = 1; tap <= BLUR_RADIUS; ++tap)
      sum += (window[centre - tap] + window[centre + tap]) * kBlurWeights[tap];
    imageStore(outTex, lineTexel(start + k, across), vec4(sum, 1.0));
  }
}

#endif
