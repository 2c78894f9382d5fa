#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Both index lists of a released instance back to empty, for the next owner of the range.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

#include "particle_common.glsl"

layout(binding = 0) uniform PerInstance
{
  uint currentListOffset;
  uint otherListOffset;
  uint emitterType;
  uint poolSize;
} perInstance;

PARTICLE_INDEX_BUFFER(1)

/* __DEBUG__ */
void main()
{
  const uint length = perInstance.poolSize + PARTICLE_LIST_HEADER;
  for (uint word = gl_LocalInvocationID.x; word < length; word += PARTICLE_GROUP_SIZE)
  {
    particleIndices.words[perInstance.currentListOffset + word] = 0u;
    particleIndices.words[perInstance.otherListOffset + word] = 0u;
  }
}
