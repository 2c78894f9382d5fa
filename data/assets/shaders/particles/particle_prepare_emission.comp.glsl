#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// How many particles the instance emits this frame: the amount asked for, bounded by the room
// left in its pool; written into its current list and as the emission's dispatch arguments.
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;

#include "particle_common.glsl"

layout(binding = 0) uniform PerInstance
{
  uint triangleCount;
  uint currentListOffset;
  uint indirectBufferOffset;
  uint poolSize;
  float emissionTimeStep;
  float emissionAmount;
  uvec2 zero;
} perInstance;

PARTICLE_INDEX_BUFFER(1)
DISPATCH_INDIRECT_BUFFER(2)

/* __DEBUG__ */
void main()
{
  const uint list = perInstance.currentListOffset;
  const uint alive = min(particleIndices.words[list], perInstance.poolSize);
  const uint wanted = uint(max(floor(perInstance.emissionAmount), 0.0));
  const uint count = min(wanted, perInstance.poolSize - alive);
  particleIndices.words[list + 1u] = count;
  const uint slot = perInstance.indirectBufferOffset;
  indirectArguments.words[slot + 0u] = groupsFor(count);
  indirectArguments.words[slot + 1u] = 1u;
  indirectArguments.words[slot + 2u] = 1u;
  indirectArguments.words[slot + 3u] = count;
}
