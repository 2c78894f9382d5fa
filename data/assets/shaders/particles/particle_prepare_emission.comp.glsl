#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// How many particles the instance emits this step: the amount asked for over the time step, with
// the fraction the last step left, bounded by the room left in its pool; written into its
// current list and as the emission's dispatch arguments.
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
  // The amount is a rate over the time step: a continuous emitter asks for its rate per second
  // over one step, a burst or a trail for its count over a step of 1. What a step leaves below
  // one particle is carried to the next step of the instance.
  const uint carryWord = particleListCarryWord(list);
  float carry = uintBitsToFloat(particleIndices.words[carryWord]);
  if (!(carry >= 0.0 && carry < 1.0))
    carry = 0.0;
  float amount = perInstance.emissionAmount * perInstance.emissionTimeStep;
  // A negative, infinite or NaN request emits nothing and keeps no carry.
  if (!(amount >= 0.0 && amount <= float(perInstance.poolSize)))
    amount = amount > 0.0 ? float(perInstance.poolSize) : 0.0;
  amount += carry;
  const float whole = floor(amount);
  particleIndices.words[carryWord] = floatBitsToUint(amount - whole);
  const uint count = min(uint(whole), perInstance.poolSize - alive);
  particleIndices.words[list + 1u] = count;
  const uint slot = perInstance.indirectBufferOffset;
  indirectArguments.words[slot + 0u] = groupsFor(count);
  indirectArguments.words[slot + 1u] = 1u;
  indirectArguments.words[slot + 2u] = 1u;
  indirectArguments.words[slot + 3u] = count;
}
