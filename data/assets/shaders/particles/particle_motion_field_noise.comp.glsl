#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Noise stirs the motion field: 8 x 8 x 8 groups of 4 x 4 x 4 cells.
layout(local_size_x = 4, local_size_y = 4, local_size_z = 4) in;

#include "particle_common.glsl"

layout(binding = 0) uniform PerInstance
{
  float elapsedTime;
  float motionFieldNoiseFrequency;
  float motionFieldTilingFactor;
  float motionFieldNoiseIntensity;
  uint motionFieldBufferOffset;
  // Three words: a uvec3 would start at the next 16 bytes and outgrow the 32 bytes bound.
  uint zero0;
  uint zero1;
  uint zero2;
} perInstance;

MOTION_FIELD_BUFFER(1)

/* __DEBUG__ */
void main()
{
  const uvec3 cell = gl_GlobalInvocationID;
  const uint word = perInstance.motionFieldBufferOffset + ((cell.z * 32u + cell.y) * 32u + cell.x) * 2u;
  const vec3 p = vec3(cell) * perInstance.motionFieldTilingFactor + perInstance.elapsedTime * perInstance.motionFieldNoiseFrequency;
  const vec3 noise = vec3(sin(p.x + p.y), sin(p.y + p.z), sin(p.z + p.x)) * perInstance.motionFieldNoiseIntensity;
  const vec2 xy = unpackHalf2x16(motionField.words[word]) + noise.xy;
  const vec2 zw = unpackHalf2x16(motionField.words[word + 1u]) + vec2(noise.z, 0.0);
  motionField.words[word] = packHalf2x16(xy);
  motionField.words[word + 1u] = packHalf2x16(zw);
}
