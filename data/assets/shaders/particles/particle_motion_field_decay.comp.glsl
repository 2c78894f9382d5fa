#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The motion field fades: 8 x 8 x 8 groups of 4 x 4 x 4 cells.
layout(local_size_x = 4, local_size_y = 4, local_size_z = 4) in;

#include "particle_common.glsl"

layout(binding = 0) uniform PerInstance
{
  float motionFieldDecay;
  uint motionFieldBufferOffset;
  uvec2 zero;
} perInstance;

MOTION_FIELD_BUFFER(1)

/* __DEBUG__ */
void main()
{
  const uvec3 cell = gl_GlobalInvocationID;
  const uint word = perInstance.motionFieldBufferOffset + ((cell.z * 32u + cell.y) * 32u + cell.x) * 2u;
  const float keep = clamp(1.0 - perInstance.motionFieldDecay, 0.0, 1.0);
  motionField.words[word] = packHalf2x16(unpackHalf2x16(motionField.words[word]) * keep);
  motionField.words[word + 1u] = packHalf2x16(unpackHalf2x16(motionField.words[word + 1u]) * keep);
}
