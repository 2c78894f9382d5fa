#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// After the simulation moved the survivors to the other list, the current list is emptied.
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;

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
  particleIndices.words[perInstance.currentListOffset] = 0u;
  particleIndices.words[perInstance.currentListOffset + 1u] = 0u;
}
