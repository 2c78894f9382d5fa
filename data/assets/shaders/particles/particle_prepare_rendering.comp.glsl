#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The indirect draw arguments of one particle draw: one instance per live particle.
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;

#include "particle_common.glsl"

layout(binding = 0) uniform PerInstance
{
  uint indexCount;
  uint currentListOffset;
  uint drawIndirectOffset;
  uint trailSegments;
} perInstance;

PARTICLE_INDEX_BUFFER(1)
DISPATCH_INDIRECT_BUFFER(2)

/* __DEBUG__ */
void main()
{
  const uint alive = particleIndices.words[perInstance.currentListOffset];
  const uint entry = perInstance.drawIndirectOffset;
  // Trails are drawn without indices: two triangles per segment.
  indirectArguments.words[entry + 0u] = perInstance.indexCount > 0u ? perInstance.indexCount : max(perInstance.trailSegments, 1u) * 6u;
  indirectArguments.words[entry + 1u] = alive;
  indirectArguments.words[entry + 2u] = 0u;
  indirectArguments.words[entry + 3u] = 0u;
  indirectArguments.words[entry + 4u] = 0u;
}
