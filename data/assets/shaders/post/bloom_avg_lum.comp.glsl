#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The scene's average luminance: one group of 256 threads sums the mean log2 luminance of every
// tile of "inOutLumTex" (PerInstance xy: the tile counts), and the luminance 2^mean is blended
// into "avgLum" with PerInstance z as the rate (1 after a history reset, which also discards
// whatever the buffer held).

layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

layout(binding = 0) uniform PerInstance
{
  uvec2 lumTileCount;
  float adaptationRate;
  uint unused;
} perInstance;
layout(binding = 1, r32f) uniform image2D inOutLumTex;
layout(std430, binding = 2) buffer avgLum
{
  float value;
} avgLumData;

shared float s_Sums[256];

/* __DEBUG__ */
void main()
{
  const uint thread = gl_LocalInvocationIndex;
  const uvec2 tiles = min(perInstance.lumTileCount, uvec2(imageSize(inOutLumTex)));
  const uint count = tiles.x * tiles.y;
  float sum = 0.0;
  for (uint i = thread; i < count; i += 256u)
    sum += imageLoad(inOutLumTex, ivec2(i % tiles.x, i / tiles.x)).r;
  s_Sums[thread] = sum;
  barrier();
  for (uint stride = 128u; stride > 0u; stride >>= 1u)
  {
    if (thread < stride)
      s_Sums[thread] += s_Sums[thread + stride];
    barrier();
  }
  if (thread != 0u)
    return;
  const float current = exp2(s_Sums[0] / float(max(count, 1u)));
  const float previous = avgLumData.value;
  const bool history = perInstance.adaptationRate < 1.0 && !isnan(previous) && !isinf(previous) && previous > 0.0;
  avgLumData.value = history ? mix(previous, current, perInstance.adaptationRate) : current;
}
