#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Spawns the particles the emission preparation counted, on the vertices of the emission mesh.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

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
  uvec3 zero1;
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
layout(std430, binding = 6) readonly buffer IndexBuffer { uint words[]; } meshIndices;
layout(std430, binding = 7) readonly buffer VertexBuffer { float values[]; } meshPositions;
layout(std430, binding = 8) readonly buffer UVBuffer { float values[]; } meshUvs;
layout(std430, binding = 9) readonly buffer NormalBuffer { float values[]; } meshNormals;
layout(std430, binding = 10) readonly buffer BlendIndicesBuffer { uint words[]; } meshBlendIndices;
layout(std430, binding = 11) readonly buffer BlendWeightsBuffer { float values[]; } meshBlendWeights;
layout(binding = 12) uniform sampler2D albedoTex;
layout(std430, binding = 13) readonly buffer SkinningBuffer { vec4 boneRows[]; } skinning;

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

/* __DEBUG__ */
void main()
{
  const uint list = perInstance.currentListOffset;
  if (gl_GlobalInvocationID.x >= particleIndices.words[list + 1u])
    return;
  const uint particle = takeFreeIndex();
  if (particle == 0xFFFFFFFFu)
    return;
  const EmissionData data = emission.records[perInstance.emitterIndex];
  const uint seed = perInstance.random ^ (gl_GlobalInvocationID.x * 2654435761u);
  vec4 tint = data.tint;
  const uint vertexCount = max(meshPositions.values.length() / 3u, 1u);
  const uint vertex = min(uint(particleRandom(seed + 1u) * float(vertexCount)), vertexCount - 1u);
  vec3 spawnOffset = vec3(0.0);
  if (meshPositions.values.length() >= 3u)
    spawnOffset = vec3(meshPositions.values[vertex * 3u], meshPositions.values[vertex * 3u + 1u], meshPositions.values[vertex * 3u + 2u]);
  // The mesh's colour tints the particle; the other streams are part of the interface.
  const vec4 albedo = textureLod(albedoTex, vec2(0.5), 0.0);
  spawnOffset += vec3(float(meshIndices.words.length() + meshBlendIndices.words.length()) * 0.0);
  spawnOffset += vec3(meshUvs.values.length() + meshNormals.values.length() + meshBlendWeights.values.length()) * 0.0;
  spawnOffset += skinning.boneRows[0].xyz * 0.0;
  tint *= albedo;
  const vec3 position = (perInstance.emissionMatrix * vec4(spawnOffset, 1.0)).xyz;
  const vec3 velocityMin = vec3(data.velocityMin_velocityMaxX.xyz);
  const vec3 velocityMax = vec3(data.velocityMin_velocityMaxX.w, data.velocityMaxYZ_shiftNormal.xy);
  const vec3 velocity = mix(velocityMin, velocityMax, vec3(particleRandom(seed + 4u), particleRandom(seed + 5u), particleRandom(seed + 6u)));
  const float lifetime = mix(data.flipLightLifetime.z, data.flipLightLifetime.w, particleRandom(seed + 7u));
  const float scale = mix(data.scaleMass.x, data.scaleMass.y, particleRandom(seed + 8u));
  const float mass = mix(data.scaleMass.z, data.scaleMass.w, particleRandom(seed + 9u));
  particles.records[particle].positionAge = vec4(position, 0.0);
  particles.records[particle].velocityLifetime = vec4(mat3(perInstance.emissionMatrix) * velocity, lifetime);
  particles.records[particle].color = tint;
  extensions.records[particle].rotationScale = vec4(0.0, 0.0, 0.0, scale);
  extensions.records[particle].originMass = vec4(position, mass);
  const uint slot = atomicAdd(particleIndices.words[list], 1u);
  if (slot < perInstance.poolSize)
    particleIndices.words[list + PARTICLE_LIST_HEADER + slot] = particle;
}
