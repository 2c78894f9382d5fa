#ifndef PARTICLE_EMISSION_COMMON_GLSL
#define PARTICLE_EMISSION_COMMON_GLSL

// What both emission programs share: their per-instance block, the buffers they write, the
// emitters' emission records, and the spawn of one particle at an offset from the emitter.
#include "particle_common.glsl"

layout(binding = 0) uniform PerInstance
{
  uint random;
  uint currentListOffset;
  uint triangleCount;
  uint skinningIndex;
  uint poolSize;
  uint emitterType;
  uint emissionFlags;
  uint emitterIndex;
  vec3 zero0;
  float stepLength;
  float particlesDistribution;
  uint zero1x;
  uint zero1y;
  uint zero1z;
  mat4 emissionMatrix;
} perInstance;

PARTICLE_INDEX_BUFFER(1)
FREE_PARTICLE_INDEX_BUFFER(2)
PARTICLE_BUFFER(3)
PARTICLE_EXTENSION_BUFFER(4)

// One record of 160 bytes per emitter.
struct EmissionData
{
  vec4 rotationMin_rotationMaxX;
  vec4 rotationMaxYZ_angularMinXY;
  vec4 angularMinZ_angularMax;
  vec4 flipLightLifetime;
  vec4 scaleMass;
  vec4 tint;
  vec4 velocityMin_velocityMaxX;
  vec4 velocityMaxYZ_shiftNormal;
  vec4 cylinderHeight_boxMin;
  vec4 radius_boxMax;
};
layout(std430, binding = 5) readonly buffer ParticleEmitterEmissionDataBuffer { EmissionData records[]; } emission;

// Takes a free particle index; the invalid index when the free list has run dry.
uint takeFreeIndex()
{
  const uint before = atomicAdd(freeIndices.words[0], 0xFFFFFFFFu);
  if (before == 0u || before > 1000000u)
  {
    atomicAdd(freeIndices.words[0], 1u);
    return 0xFFFFFFFFu;
  }
  return freeIndices.words[before];
}

// The spawn of this invocation's particle, seeded per invocation; false when the emission
// preparation counted no particle for it or no free index is left. p_Offset and p_Tint are
// decided by the caller between the two steps.
bool beginParticle(out uint p_Particle, out uint p_Seed)
{
  p_Particle = 0xFFFFFFFFu;
  p_Seed = perInstance.random ^ (gl_GlobalInvocationID.x * 2654435761u);
  if (gl_GlobalInvocationID.x >= particleIndices.words[perInstance.currentListOffset + 1u])
    return false;
  p_Particle = takeFreeIndex();
  return p_Particle != 0xFFFFFFFFu;
}

void finishParticle(uint p_Particle, uint p_Seed, vec3 p_Offset, vec4 p_Tint)
{
  const EmissionData data = emission.records[perInstance.emitterIndex];
  const vec3 position = (perInstance.emissionMatrix * vec4(p_Offset, 1.0)).xyz;
  const vec3 velocityMin = vec3(data.velocityMin_velocityMaxX.xyz);
  const vec3 velocityMax = vec3(data.velocityMin_velocityMaxX.w, data.velocityMaxYZ_shiftNormal.xy);
  const vec3 velocity = mix(velocityMin, velocityMax, vec3(particleRandom(p_Seed + 4u), particleRandom(p_Seed + 5u), particleRandom(p_Seed + 6u)));
  const float lifetime = mix(data.flipLightLifetime.z, data.flipLightLifetime.w, particleRandom(p_Seed + 7u));
  const float scale = mix(data.scaleMass.x, data.scaleMass.y, particleRandom(p_Seed + 8u));
  const float mass = mix(data.scaleMass.z, data.scaleMass.w, particleRandom(p_Seed + 9u));
  particles.records[p_Particle].positionAge = vec4(position, 0.0);
  particles.records[p_Particle].velocityLifetime = vec4(mat3(perInstance.emissionMatrix) * velocity, lifetime);
  particles.records[p_Particle].color = p_Tint;
  extensions.records[p_Particle].rotationScale = vec4(0.0, 0.0, 0.0, scale);
  extensions.records[p_Particle].originMass = vec4(position, mass);
  const uint list = perInstance.currentListOffset;
  const uint slot = atomicAdd(particleIndices.words[list], 1u);
  if (slot < perInstance.poolSize)
    particleIndices.words[list + PARTICLE_LIST_HEADER + slot] = p_Particle;
}

#endif
