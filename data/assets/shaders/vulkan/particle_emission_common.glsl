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
  if (before == 0u || before > PARTICLE_MAX_COUNT)
  {
    atomicAdd(freeIndices.words[0], 1u);
    return 0xFFFFFFFFu;
  }
  return freeIndices.words[before];
}

// The spawn of this invocation's particle, seeded per invocation; false when the emission
// preparation counted no particle for it or no free index is left. The shape and the tint are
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

vec3 randomVec3(uint p_Seed)
{
  return vec3(particleRandom(p_Seed), particleRandom(p_Seed + 1u), particleRandom(p_Seed + 2u));
}

// Where a new particle starts in the emitter's space and how it moves: the point from the
// emitter's shape, the direction for radial shapes.
struct SpawnPoint
{
  vec3 offset;
  // Unit vector away from the shape's centre (sphere, box) or axis (cylinder); zero for the
  // directional shapes, which take the initial velocity as it stands.
  vec3 radial;
  vec3 normal;
  // A factor on the emitter's initial scale.
  float scale;
};

// The rotation (about x, then y, then z, as the mesh particles are turned) that points a
// particle's y axis along p_Normal, a normal of the emitter's space, once the emission matrix has
// carried it into the simulation space (as normals are carried: by the inverse transpose). A
// normal that vanishes or stops being finite leaves the particle unturned.
vec3 rotationOntoNormal(vec3 p_Normal)
{
  const mat3 emitter = mat3(perInstance.emissionMatrix);
  const mat3 normals = abs(determinant(emitter)) > 0.0 ? transpose(inverse(emitter)) : emitter;
  const vec3 carried = normals * p_Normal;
  const float length2 = dot(carried, carried);
  if (!(length2 > 0.0) || !allFinite(carried))
    return vec3(0.0);
  return rotationOntoDirection(carried * inversesqrt(length2));
}

// Writes the particle's two records and adds it to the instance's current list. A value of the
// emitter that is not finite gives a particle that dies in its first simulation step, so such
// an emitter never keeps particles from the pool. With AlignToNormals the particle's rotation
// turns its y axis along the normal of its spawn point (the sphere's direction, the box face's
// or, inside a box, the direction from its centre, the cylinder's direction from its axis, the
// mesh triangle's normal; up for trails), in place of its initial rotation and flip.
void finishParticle(uint p_Particle, uint p_Seed, SpawnPoint p_Spawn, vec4 p_Tint)
{
  const EmissionData data = emission.records[perInstance.emitterIndex];
  const vec3 rotationMin = data.rotationMin_rotationMaxX.xyz;
  const vec3 rotationMax = vec3(data.rotationMin_rotationMaxX.w, data.rotationMaxYZ_angularMinXY.xy);
  const vec3 angularMin = vec3(data.rotationMaxYZ_angularMinXY.zw, data.angularMinZ_angularMax.x);
  const vec3 angularMax = data.angularMinZ_angularMax.yzw;
  const vec3 velocityMin = data.velocityMin_velocityMaxX.xyz;
  const vec3 velocityMax = vec3(data.velocityMin_velocityMaxX.w, data.velocityMaxYZ_shiftNormal.xy);
  const vec2 shiftNormal = data.velocityMaxYZ_shiftNormal.zw;

  vec3 offset = p_Spawn.offset;
  if ((perInstance.emissionFlags & EMISSION_SHIFT_ALONG_NORMALS) != 0u)
    offset += p_Spawn.normal * mix(shiftNormal.x, shiftNormal.y, particleRandom(p_Seed + 10u));
  vec3 velocity = mix(velocityMin, velocityMax, randomVec3(p_Seed + 4u));
  if (dot(p_Spawn.radial, p_Spawn.radial) > 0.0)
    velocity = p_Spawn.radial * mix(length(velocityMin), length(velocityMax), particleRandom(p_Seed + 4u));
  vec3 rotation = mix(rotationMin, rotationMax, randomVec3(p_Seed + 11u));
  // A flip turns the particle half way round its view axis.
  if (particleRandom(p_Seed + 14u) < data.flipLightLifetime.x)
    rotation.z += 3.14159265;
  const vec3 angular = mix(angularMin, angularMax, randomVec3(p_Seed + 15u));
  float lifetime = mix(data.flipLightLifetime.z, data.flipLightLifetime.w, particleRandom(p_Seed + 7u));
  const float scale = mix(data.scaleMass.x, data.scaleMass.y, particleRandom(p_Seed + 8u)) * p_Spawn.scale;
  const float mass = mix(data.scaleMass.z, data.scaleMass.w, particleRandom(p_Seed + 9u));

  const vec3 position = (perInstance.emissionMatrix * vec4(offset, 1.0)).xyz;
  velocity = mat3(perInstance.emissionMatrix) * velocity;
  if ((perInstance.emissionFlags & EMISSION_ALIGN_TO_NORMALS) != 0u)
    rotation = rotationOntoNormal(p_Spawn.normal);
  if (!allFinite(vec4(position, lifetime)) || !allFinite(vec4(velocity, scale)) || !allFinite(vec4(rotation, mass)) ||
      !allFinite(angular) || !allFinite(p_Tint))
    lifetime = 0.0;
  particles.records[p_Particle].positionAge = vec4(position, 0.0);
  particles.records[p_Particle].velocityLifetime = vec4(velocity, lifetime);
  particles.records[p_Particle].colorSpin = packColorSpin(p_Tint, angular, 0.0, true);
  // The origin stays in the emitter's space: the simulation places it with its simulation-space
  // matrix, which follows the emitter.
  // A share of LightSpawnProbability of the particles carry a light (with SpawnLights).
  const bool carriesLight = particleRandom(p_Seed + 18u) < data.flipLightLifetime.y;
  extensions.records[p_Particle] = ParticleExtension(rotation, packScaleMass(scale, mass, carriesLight), offset, 0.0);
  const uint list = perInstance.currentListOffset;
  const uint slot = atomicAdd(particleIndices.words[list], 1u);
  if (slot < perInstance.poolSize)
    particleIndices.words[list + PARTICLE_LIST_HEADER + slot] = p_Particle;
}

#endif
