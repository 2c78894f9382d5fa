#ifndef GENERIC_BLUR_COMMON_GLSL
#define GENERIC_BLUR_COMMON_GLSL

// One pass of the separable Gaussian blur (sigma 3 texels, 15 taps). A work group of 128 threads
// blurs 114 texels of one line: it loads them with 7 texels on either side into shared memory,
// then each of the inner threads sums its 15 neighbours. The line is a row of the output when
// BLUR_AXIS is 0 and a column when it is 1; the group's second index picks the line.
//
// PerInstance x: unused (0); y: the valid width of the output over that of the input, which maps
// an output texel to the input texels it covers (0.5 where the input is the next larger mip).

#define BLUR_RADIUS 7
#define BLUR_GROUP_SIZE 128
#define BLUR_TEXELS_PER_GROUP 114

// Weights of the taps 0 to 7 from the centre; the taps on both sides sum to 1.
const float kBlurWeights[BLUR_RADIUS + 1] = float[](0.13459835, 0.12732458, 0.10777793, 0.08163802, 0.05533504,
                                                    0.03356240, 0.01821591, 0.00884695);

layout(local_size_x = BLUR_GROUP_SIZE, local_size_y = 1, local_size_z = 1) in;

layout(binding = 0) uniform PerInstance
{
  vec4 parameters;
} perInstance;
layout(binding = 1, r11f_g11f_b10f) uniform writeonly image2D outTex;
layout(binding = 2) uniform sampler2D inTex;

shared vec3 s_Line[BLUR_GROUP_SIZE];

void blurLine()
{
  const ivec2 outSize = imageSize(outTex);
  const int thread = int(gl_LocalInvocationID.x);
  const int along = int(gl_WorkGroupID.x) * BLUR_TEXELS_PER_GROUP + thread - BLUR_RADIUS;
  const int across = int(gl_WorkGroupID.y);
  const int lineLength = BLUR_AXIS == 0 ? outSize.x : outSize.y;
  const int lineCount = BLUR_AXIS == 0 ? outSize.y : outSize.x;
  const int clamped = clamp(along, 0, lineLength - 1);
  const ivec2 texel = BLUR_AXIS == 0 ? ivec2(clamped, across) : ivec2(across, clamped);
  // The input texels under the output texel: along the blurred axis scaled by the width ratio.
  const vec2 inSize = vec2(textureSize(inTex, 0));
  vec2 uv = (vec2(texel) + 0.5) / vec2(outSize);
  if (BLUR_AXIS == 0)
    uv.x = (float(texel.x) + 0.5) / max(perInstance.parameters.y, 1e-4) / inSize.x;
  s_Line[thread] = across < lineCount ? textureLod(inTex, uv, 0.0).rgb : vec3(0.0);
  barrier();
  if (thread < BLUR_RADIUS || thread >= BLUR_GROUP_SIZE - BLUR_RADIUS || along >= lineLength || across >= lineCount)
    return;
  vec3 sum = s_Line[thread] * kBlurWeights[0];
  for (int tap = 1; tap <= BLUR_RADIUS; ++tap)
    sum += (s_Line[thread - tap] + s_Line[thread + tap]) * kBlurWeights[tap];
  imageStore(outTex, texel, vec4(sum, 1.0));
}

#endif
