#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// A vector field's motion on the live particles of one paired emitter instance, with the
// velocity of its motion field where it has one.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

#include "particle_common.glsl"

layout(binding = 0) uniform PerInstance
{
  uint simulationFlags;
  uint currentListOffset;
  uint volumeImageId;
  uint stepCount;
  int tilingFactor;
  uint volumeTextureAxis;
  uint motionFieldBufferOffset;
  uint poolSize;
  vec4 worldOrientation;
  float timeScale;
  float damping;
  float velocityFactor;
  float stepLength;
  float stepRatio;
  float averageStepLength;
  uvec2 zero;
  mat4 inverseWorldMatrix;
} perInstance;

PARTICLE_INDEX_BUFFER(1)
PARTICLE_BUFFER(2)
PARTICLE_EXTENSION_BUFFER(3)
MOTION_FIELD_BUFFER(4)

/* __DEBUG__ */
void main()
{
  const uint list = perInstance.currentListOffset;
  const uint alive = min(particleIndices.words[list], perInstance.poolSize);
  if (gl_GlobalInvocationID.x >= alive)
    return;
  const uint particle = particleIndices.words[list + PARTICLE_LIST_HEADER + gl_GlobalInvocationID.x];
  const vec3 local = (perInstance.inverseWorldMatrix * vec4(particles.records[particle].positionAge.xyz, 1.0)).xyz;
  if (any(greaterThan(abs(local), vec3(0.5))))
    return;
  const uvec3 cell = min(uvec3((local + 0.5) * 32.0), uvec3(31u));
  const uint word = perInstance.motionFieldBufferOffset + ((cell.z * 32u + cell.y) * 32u + cell.x) * 2u;
  const vec2 xy = unpackHalf2x16(motionField.words[word]);
  const vec2 zw = unpackHalf2x16(motionField.words[word + 1u]);
  const float step = perInstance.stepLength * float(perInstance.stepCount);
  vec3 velocity = particles.records[particle].velocityLifetime.xyz;
  velocity = mix(velocity, vec3(xy, zw.x) * perInstance.velocityFactor, clamp(perInstance.damping * step, 0.0, 1.0));
  particles.records[particle].velocityLifetime.xyz = velocity;
  extensions.records[particle].originMass.w += 0.0;
}
