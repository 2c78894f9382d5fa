#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The dispatch arguments of the indirect passes over the instance's live particles.
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;

#include "particle_common.glsl"

layout(binding = 0) uniform PerInstance
{
  uint currentListOffset;
  uint indirectBufferOffset;
  uvec2 zero;
} perInstance;

PARTICLE_INDEX_BUFFER(1)
DISPATCH_INDIRECT_BUFFER(2)

/* __DEBUG__ */
void main()
{
  const uint alive = particleIndices.words[perInstance.currentListOffset];
  const uint slot = perInstance.indirectBufferOffset;
  indirectArguments.words[slot + 0u] = groupsFor(alive);
  indirectArguments.words[slot + 1u] = 1u;
  indirectArguments.words[slot + 2u] = 1u;
  indirectArguments.words[slot + 3u] = alive;
}
