#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// A released instance's live particles go back onto the free list.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

#include "particle_common.glsl"

layout(binding = 0) uniform PerInstance
{
  uint currentListOffset;
  uint poolSize;
  uint emitterType;
  uint zero;
} perInstance;

PARTICLE_INDEX_BUFFER(1)
FREE_PARTICLE_INDEX_BUFFER(2)

/* __DEBUG__ */
void main()
{
  const uint list = perInstance.currentListOffset;
  const uint alive = min(particleIndices.words[list], perInstance.poolSize);
  if (gl_GlobalInvocationID.x >= alive)
    return;
  const uint particle = particleIndices.words[list + PARTICLE_LIST_HEADER + gl_GlobalInvocationID.x];
  const uint top = atomicAdd(freeIndices.words[0], 1u);
  freeIndices.words[top + 1u] = particle;
}
