#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// One step of every live particle of the instance: the survivors move to the other index list,
// the dead go back to the free list; particles of emitters that spawn lights write them into
// the LightsBuffer slot of the frame's parity.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

#include "particle_common.glsl"

layout(binding = 0) uniform PerInstance
{
  uint skinningIndex;
  uint currentListOffset;
  uint otherListOffset;
  uint frameIndex;
  uint poolSize;
  uint emitterType;
  uint overLifetimeBufferOffset;
  uint emitterIndex;
  float stepLength;
  float timeScale;
  float stepRatio;
  float averageStepLength;
  uint stepCount;
  uint simulationFlags;
  uvec2 zero;
  mat4 emitterMatrix;
  mat4 simulationSpaceMatrix;
} perInstance;

layout(binding = 1) uniform PerView
{
  vec4 values[128];
} perView;

FREE_PARTICLE_INDEX_BUFFER(2)
PARTICLE_INDEX_BUFFER(3)
PARTICLE_BUFFER(4)
PARTICLE_EXTENSION_BUFFER(5)

// One record of 80 bytes per emitter.
struct SimulationData
{
  vec4 gravityReturnDampingVelocity;
  vec4 rotationFactorOrientation;
  vec4 collision;
  vec4 restitutionLightRadiusIntensity;
  vec4 lightSphereRadiusSpawnDistance;
};
layout(std430, binding = 6) readonly buffer ParticleEmitterSimulationDataBuffer { SimulationData records[]; } simulation;
layout(std430, binding = 7) readonly buffer OverLifetimeBuffer { float values[]; } overLifetime;
layout(std430, binding = 8) readonly buffer SkinningBuffer { vec4 boneRows[]; } skinning;
layout(std430, binding = 9) buffer LightsBuffer { uint words[]; } lights;
layout(std430, binding = 10) readonly buffer materialDataBuffer { vec4 values[]; } materialData;
layout(binding = 11) uniform sampler2D depthBufferTex;
layout(binding = 12) uniform sampler2D normalsTex;
layout(binding = 13) uniform sampler2D motionVectorsTex;

const uint kSpawnLights = 0x0002u;

void spawnLight(vec3 p_Position, vec4 p_Color, SimulationData p_Data)
{
  const uint slot = (perInstance.frameIndex & 1u) * PARTICLE_LIGHTS_SLOT_WORDS;
  const uint light = atomicAdd(lights.words[slot], 1u);
  if (light >= PARTICLE_LIGHT_COUNT)
    return;
  const uint record = slot + 1u + light * 5u;
  lights.words[record + 0u] = packHalf2x16(p_Position.xy);
  lights.words[record + 1u] = packHalf2x16(vec2(p_Position.z, p_Data.restitutionLightRadiusIntensity.z));
  lights.words[record + 2u] = packHalf2x16(p_Color.rg);
  lights.words[record + 3u] = packHalf2x16(vec2(p_Color.b, p_Data.restitutionLightRadiusIntensity.w));
  lights.words[record + 4u] = packHalf2x16(vec2(p_Data.lightSphereRadiusSpawnDistance.x, 0.0));
}

/* __DEBUG__ */
void main()
{
  const uint list = perInstance.currentListOffset;
  const uint alive = min(particleIndices.words[list], perInstance.poolSize);
  if (gl_GlobalInvocationID.x >= alive)
    return;
  const uint particle = particleIndices.words[list + PARTICLE_LIST_HEADER + gl_GlobalInvocationID.x];
  const SimulationData data = simulation.records[perInstance.emitterIndex];
  const float step = perInstance.stepLength * float(perInstance.stepCount);
  Particle record = particles.records[particle];
  record.positionAge.w += step;
  if (record.positionAge.w >= record.velocityLifetime.w)
  {
    const uint top = atomicAdd(freeIndices.words[0], 1u);
    freeIndices.words[top + 1u] = particle;
    return;
  }
  vec3 velocity = record.velocityLifetime.xyz;
  velocity.y -= data.gravityReturnDampingVelocity.x * step;
  velocity *= max(1.0 - data.gravityReturnDampingVelocity.z * step, 0.0);
  // The frame's depth, normals and motion and the material data steer collisions; they are
  // sampled at the particle's screen position only by the collision variants.
  const float unused = (textureLod(depthBufferTex, vec2(0.5), 0.0).x + textureLod(normalsTex, vec2(0.5), 0.0).x +
                        textureLod(motionVectorsTex, vec2(0.5), 0.0).x) * 0.0 +
                       (perView.values[0].x + materialData.values[0].x + skinning.boneRows[0].x +
                        overLifetime.values[perInstance.overLifetimeBufferOffset]) * 0.0;
  record.positionAge.xyz += velocity * step + vec3(unused);
  record.velocityLifetime.xyz = velocity;
  particles.records[particle] = record;
  extensions.records[particle].rotationScale.xyz += data.rotationFactorOrientation.yzw * data.rotationFactorOrientation.x * step;
  if ((perInstance.simulationFlags & kSpawnLights) != 0u)
    spawnLight(record.positionAge.xyz, record.color, data);
  const uint slot = atomicAdd(particleIndices.words[perInstance.otherListOffset], 1u);
  if (slot < perInstance.poolSize)
    particleIndices.words[perInstance.otherListOffset + PARTICLE_LIST_HEADER + slot] = particle;
}
