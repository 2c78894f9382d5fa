#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// A force field's effect on the live particles of one paired emitter instance.
//
// Spherical: within the field's radius a particle is pulled towards the field's position with an
// acceleration of ForceFactor x (1 - distance / radius) / mass (a linear falloff to nothing at
// the radius), shaken by a random acceleration of NoiseIntensity x the same falloff, and turned
// by the field's angular velocity x the falloff, for each step of the frame.
// SphericalCollider, PlaneCollider and BoxCollider: in the field's own space the collider is the
// sphere of radius 0.5 round its origin, the plane y = 0 (its solid side below) or the box from
// -0.5 to 0.5; a particle inside is put back onto the surface, and of its velocity the part into
// the surface is turned back scaled by ParticlesRestitution, the part along it scaled by
// ParticlesRestitutionXZ; its angular velocity is scaled by ParticlesAngularRestitution; the
// collider's ParticlesFlagsToSet are set on it (DisableReturnToOrigin: it stops returning to its
// origin for the rest of its life).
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

vec3 randomDirection(uint p_Seed)
{
  const float z = particleRandom(p_Seed) * 2.0 - 1.0;
  const float angle = particleRandom(p_Seed + 1u) * 6.28318531;
  const float r = sqrt(max(1.0 - z * z, 0.0));
  return vec3(r * cos(angle), r * sin(angle), z);
}

void attract(uint p_Particle)
{
  const float h = perInstance.typeParameters.y;
  const uint steps = min(perInstance.stepCount, 64u);
  const vec3 toField = perInstance.worldPosition - particles.records[p_Particle].positionAge.xyz;
  const float distance = length(toField);
  if (!(distance > 0.0 && distance < perInstance.radius))
    return;
  const float falloff = 1.0 - distance / perInstance.radius;
  const float mass = max(particleMass(extensions.records[p_Particle]), 1e-3);
  const uint seed = floatBitsToUint(perInstance.typeParameters.x) ^ (p_Particle * 2654435761u);
  vec3 velocity = particles.records[p_Particle].velocityLifetime.xyz;
  for (uint i = 0u; i < steps; ++i)
  {
    velocity += (toField / distance) * (perInstance.forceFactor * falloff / mass) * h;
    velocity += randomDirection(seed + i * 2u) * perInstance.typeParameters.z * falloff * h;
  }
  if (!allFinite(velocity))
    return;
  particles.records[p_Particle].velocityLifetime.xyz = velocity;
  extensions.records[p_Particle].rotation += vec3(perInstance.typeParameters.w * falloff * h * float(steps));
}

void collide(uint p_Particle)
{
  Particle record = particles.records[p_Particle];
  const vec3 local = (perInstance.inverseWorldMatrix * vec4(record.positionAge.xyz, 1.0)).xyz;
  vec3 surface = local;
  vec3 normal = vec3(0.0, 1.0, 0.0);
  if (perInstance.forceFieldType == 1u)
  {
    const float distance = length(local);
    if (!(distance < 0.5))
      return;
    normal = distance > 0.0 ? local / distance : vec3(0.0, 1.0, 0.0);
    surface = normal * 0.5;
  }
  else if (perInstance.forceFieldType == 2u)
  {
    if (!(local.y < 0.0))
      return;
    surface.y = 0.0;
  }
  else
  {
    const vec3 depth = vec3(0.5) - abs(local);
    if (!all(greaterThan(depth, vec3(0.0))))
      return;
    // Out through the nearest face.
    const uint axis = depth.x < depth.y ? (depth.x < depth.z ? 0u : 2u) : (depth.y < depth.z ? 1u : 2u);
    normal = vec3(0.0);
    normal[axis] = local[axis] < 0.0 ? -1.0 : 1.0;
    surface[axis] = normal[axis] * 0.5;
  }
  const vec3 worldNormal = normalize(transpose(mat3(perInstance.inverseWorldMatrix)) * normal);
  const vec3 position = (perInstance.worldMatrix * vec4(surface, 1.0)).xyz;
  const vec3 velocity =
      bounceVelocity(record.velocityLifetime.xyz, worldNormal, perInstance.typeParameters.x, perInstance.typeParameters.z);
  if (!allFinite(position) || !allFinite(velocity))
    return;
  const vec3 angular = particleAngularVelocity(record) * perInstance.typeParameters.y;
  particles.records[p_Particle].positionAge.xyz = position;
  particles.records[p_Particle].velocityLifetime.xyz = velocity;
  const bool returns =
      particleReturnsToOrigin(record) && (perInstance.particlesFlagsToSet & PARTICLES_FLAG_DISABLE_RETURN_TO_ORIGIN) == 0u;
  particles.records[p_Particle].colorSpin = packColorSpin(particleColor(record), angular, particleCollisionTimeout(record), returns);
}

/* __DEBUG__ */
void main()
{
  const uint list = perInstance.currentListOffset;
  const uint alive = min(particleIndices.words[list], perInstance.poolSize);
  if (gl_GlobalInvocationID.x >= alive)
    return;
  const uint particle = particleIndices.words[list + PARTICLE_LIST_HEADER + gl_GlobalInvocationID.x];
  // A type beyond the list acts as the first, a spherical pull.
  if (perInstance.forceFieldType == 0u || perInstance.forceFieldType > 3u)
    attract(particle);
  else
    collide(particle);
}
