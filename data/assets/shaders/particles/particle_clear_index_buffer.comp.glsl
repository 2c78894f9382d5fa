#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Zeroes the whole particle index buffer: 62500 groups of 64 invocations, one word each.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

#include "particle_common.glsl"

PARTICLE_INDEX_BUFFER(0)

/* __DEBUG__ */
void main()
{
  const uint word = gl_GlobalInvocationID.x;
  if (word < particleIndices.words.length())
    particleIndices.words[word] = 0u;
}
