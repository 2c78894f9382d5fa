#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// A force field stirs a vector field's motion field around its position: 32 groups of 64 cells.
// The grid's cells span -0.5 to 0.5 around the force field in the force field's own space (the
// block carries its inverse world matrix); those within the block's radius (1.5, the force
// field's bounding radius there, so the whole grid) take the force field's move since the last
// frame times ForceFactor.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

#include "particle_common.glsl"

layout(binding = 0) uniform PerInstance
{
  vec3 worldPosition;
  float radius;
  vec3 previousWorldPosition;
  float forceFactor;
  uint motionFieldBufferOffset;
  // Three words: a uvec3 would start at the next 16 bytes and move what follows.
  uint zero0;
  uint zero1;
  uint zero2;
  mat4 inverseWorldMatrix;
} perInstance;

MOTION_FIELD_BUFFER(1)

/* __DEBUG__ */
void main()
{
  // 2048 invocations cover the 32768 cells, 16 each.
  for (uint cell = gl_GlobalInvocationID.x; cell < 32768u; cell += 2048u)
  {
    const uvec3 coordinate = uvec3(cell % 32u, (cell / 32u) % 32u, cell / 1024u);
    const vec3 local = (vec3(coordinate) + 0.5) / 32.0 - 0.5;
    const vec3 fieldLocal = (perInstance.inverseWorldMatrix * vec4(perInstance.worldPosition, 1.0)).xyz;
    const float distance = length(local - fieldLocal);
    if (distance > perInstance.radius)
      continue;
    const vec3 push = (perInstance.worldPosition - perInstance.previousWorldPosition) * perInstance.forceFactor;
    const uint word = perInstance.motionFieldBufferOffset + cell * 2u;
    const vec2 xy = unpackHalf2x16(motionField.words[word]) + push.xy;
    const vec2 zw = unpackHalf2x16(motionField.words[word + 1u]) + vec2(push.z, 0.0);
    motionField.words[word] = packHalf2x16(xy);
    motionField.words[word + 1u] = packHalf2x16(zw);
  }
}
