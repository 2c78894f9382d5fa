#ifndef BLOOM_BLUR_COMMON_GLSL
#define BLOOM_BLUR_COMMON_GLSL

// One pass of the bloom's separable Gaussian blur (sigma 3 texels, 15 taps) on one mip level. A
// work group of 128 threads blurs 114 texels of one line of "outTex" (the level's view): it loads
// them with 7 texels on either side from the same level of "inTex" into shared memory, then each
// inner thread sums its 15 neighbours. The line is a row when BLUR_AXIS is 0, a column when 1.
//
// PerInstance x: the mip level.

#define BLUR_RADIUS 7
#define BLUR_GROUP_SIZE 128
#define BLUR_TEXELS_PER_GROUP 114

const float kBlurWeights[BLUR_RADIUS + 1] = float[](0.13459835, 0.12732458, 0.10777793, 0.08163802, 0.05533504,
                                                    0.03356240, 0.01821591, 0.00884695);

layout(local_size_x = BLUR_GROUP_SIZE, local_size_y = 1, local_size_z = 1) in;

layout(binding = 0) uniform PerInstance
{
  uvec4 level;
} perInstance;
layout(binding = 1, r11f_g11f_b10f) uniform writeonly image2D outTex;
layout(binding = 2) uniform sampler2D inTex;

shared vec3 s_Line[BLUR_GROUP_SIZE];

void blurLine()
{
  const ivec2 outSize = imageSize(outTex);
  const int level = int(perInstance.level.x);
  const int thread = int(gl_LocalInvocationID.x);
  const int along = int(gl_WorkGroupID.x) * BLUR_TEXELS_PER_GROUP + thread - BLUR_RADIUS;
  const int across = int(gl_WorkGroupID.y);
  const int lineLength = BLUR_AXIS == 0 ? outSize.x : outSize.y;
  const int lineCount = BLUR_AXIS == 0 ? outSize.y : outSize.x;
  const int clamped = clamp(along, 0, lineLength - 1);
  const ivec2 texel = BLUR_AXIS == 0 ? ivec2(clamped, across) : ivec2(across, clamped);
  const ivec2 inSize = textureSize(inTex, level);
  s_Line[thread] = across < lineCount ? texelFetch(inTex, min(texel, inSize - 1), level).rgb : vec3(0.0);
  barrier();
  if (thread < BLUR_RADIUS || thread >= BLUR_GROUP_SIZE - BLUR_RADIUS || along >= lineLength || across >= lineCount)
    return;
  vec3 sum = s_Line[thread] * kBlurWeights[0];
  for (int tap = 1; tap <= BLUR_RADIUS; ++tap)
    sum += (s_Line[thread - tap] + s_Line[thread + tap]) * kBlurWeights[tap];
  imageStore(outTex, texel, vec4(sum, 1.0));
}

#endif
