#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// A force field's push on the live particles of one paired emitter instance.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

#include "particle_common.glsl"

layout(binding = 0) uniform PerInstance
{
  uint forceFieldType;
  uint simulationFlags;
  uint particlesFlagsToSet;
  uint currentListOffset;
  vec3 previousWorldPosition;
  float radius;
  vec3 worldPosition;
  float forceFactor;
  vec4 typeParameters;
  uint stepCount;
  uint poolSize;
  uvec2 zero;
  mat4 worldMatrix;
  mat4 inverseWorldMatrix;
} perInstance;

PARTICLE_INDEX_BUFFER(1)
PARTICLE_BUFFER(2)
PARTICLE_EXTENSION_BUFFER(3)

/* __DEBUG__ */
void main()
{
  const uint list = perInstance.currentListOffset;
  const uint alive = min(particleIndices.words[list], perInstance.poolSize);
  if (gl_GlobalInvocationID.x >= alive)
    return;
  const uint particle = particleIndices.words[list + PARTICLE_LIST_HEADER + gl_GlobalInvocationID.x];
  const vec3 toField = perInstance.worldPosition - particles.records[particle].positionAge.xyz;
  const float distance = length(toField);
  if (distance <= 0.0 || distance > perInstance.radius)
    return;
  const float falloff = 1.0 - distance / perInstance.radius;
  const float step = 0.016 * float(perInstance.stepCount);
  particles.records[particle].velocityLifetime.xyz += (toField / distance) * perInstance.forceFactor * falloff * step;
  extensions.records[particle].rotationScale.xyz += vec3(perInstance.typeParameters.w * step);
}
