#ifndef PARTICLE_COMMON_GLSL
#define PARTICLE_COMMON_GLSL

// The particle system's GPU data, shared by its compute and draw programs.
//
// ParticleBuffer: 1,000,000 records of 48 bytes, addressed by particle index:
//   vec4 positionAge       position (xyz) in the simulation space, age in seconds (w)
//   vec4 velocityLifetime  velocity (xyz) in the simulation space, lifetime in seconds (w); a
//                          particle whose age reaches its lifetime dies in the next simulation
//                          step
//   uvec4 colorSpin        four words of two halves each: tint red and green, tint blue and
//                          alpha (at emission), angular velocity x and y, angular velocity z and
//                          the seconds left before the particle may collide again; that last half
//                          is never negative, and its sign bit (bit 31 of the word) is set once
//                          the particle no longer returns to its origin
// The simulation space is the world, or the emitter instance's own space for emitters that
// simulate in local space (the draw applies the instance's matrix then).
// ParticleExtensionBuffer: 1,000,000 records of 32 bytes, same index:
//   vec3 rotation          rotation in radians
//   uint scaleMass         two halves: the uniform scale (low), the mass (high, never negative;
//                          its sign bit is set for a particle that carries a light, by
//                          LightSpawnProbability)
//   vec3 origin            origin in the space of the simulation-space matrix of the simulation
//                          block (the emitter's, or the target mesh instance's while the instance
//                          moves onto a mesh)
//   float pathLength       the length of the path the particle has travelled since its
//                          emission, in the simulation space (trails lay their texture by it)
// FreeParticleIndexBuffer: word 0 counts the free indices, words 1.. hold them (a stack: the
//   last one counted is taken first, a returned index goes on top).
// ParticleIndexBuffer: two halves of 2,000,000 words. An emitter instance owns pool size + 4
//   words at the same offset in each half; its current list is the one the instance names:
//   word 0 counts the live particles, word 1 the particles to emit this frame (written by the
//   emission preparation), word 2 of the list in the first half holds the fraction of a
//   particle that the last emission step left (a float), word 3 is spare, words 4.. hold the
//   live particle indices.
// ParticleDispatchIndirectBuffer: one 16-byte slot per emitter instance: the three group counts
//   of the next indirect dispatch, then the number of particles that dispatch covers.
// ParticleDrawIndirectBuffer: one 20-byte entry per drawn particle command: index count (or
//   vertex count), instance count = live particles, then zeros.
// MotionFieldBuffer: 64 blocks of 65536 words: a 32 x 32 x 32 grid of packed velocities, two
//   words per cell (x and y as halves, z and a weight as halves).
// LightsBuffer: two frame slots of 1284 bytes, chosen by the frame's parity: a count, then 64
//   records of ten halves: position xyz, radius, colour rgb, intensity, sphere radius, spare.

// OverLifetimeBuffer: 384 floats per emitter from its OverLifetimeBufferOffset (counted in
// floats): four curves over the particle's life, sampled at 64 evenly spaced ages from birth
// (sample 0) to death (sample 63) and read with linear interpolation:
//   floats   0 ..  63  scale factor
//   floats  64 .. 127  alpha factor
//   floats 128 .. 319  colour factor, red, green and blue of each sample in turn
//   floats 320 .. 383  velocity factor
// A factor of 1 leaves the value as emitted; an emitter without curves holds 1 everywhere.

#define PARTICLE_GROUP_SIZE 64u
#define PARTICLE_LIST_HALF 2000000u
#define PARTICLE_MAX_COUNT 1000000u
#define OVER_LIFETIME_SAMPLES 64u
#define OVER_LIFETIME_SCALE 0u
#define OVER_LIFETIME_ALPHA 64u
#define OVER_LIFETIME_COLOR 128u
#define OVER_LIFETIME_VELOCITY 320u

// EmitterType values.
#define EMITTER_SPHERE_DIRECTIONAL 0u
#define EMITTER_SPHERE_RADIAL 1u
#define EMITTER_BOX_DIRECTIONAL 2u
#define EMITTER_BOX_RADIAL 3u
#define EMITTER_CYLINDER_DIRECTIONAL 4u
#define EMITTER_CYLINDER_RADIAL 5u
#define EMITTER_MESH 6u
#define EMITTER_TRAIL 7u
#define EMITTER_SPHERE_HULL_DIRECTIONAL 8u
#define EMITTER_SPHERE_HULL_RADIAL 9u
#define EMITTER_BOX_HULL_DIRECTIONAL 10u
#define EMITTER_BOX_HULL_RADIAL 11u
#define EMITTER_CYLINDER_HULL_DIRECTIONAL 12u
#define EMITTER_CYLINDER_HULL_RADIAL 13u
#define EMITTER_TYPE_COUNT 14u

// SimulationFlags bits.
#define SIMULATION_SCREEN_SPACE_COLLISION 0x0001u
#define SIMULATION_SPAWN_LIGHTS 0x0002u
#define SIMULATION_LOCAL_SPACE 0x0008u
#define SIMULATION_WORLD_SPACE_GRAVITY 0x0010u
#define SIMULATION_RETURN_TO_ORIGIN 0x0020u
#define SIMULATION_NO_RETURN_ON_COLLISION 0x0040u
#define SIMULATION_NO_RETURN_ELASTIC 0x0080u
#define SIMULATION_SKINNED_ORIGINS 0x0100u
#define SIMULATION_ALIGN_TO_AXIS_ON_COLLISION 0x1000u

// EmissionFlags bits.
#define EMISSION_SPREAD_ON_TRIANGLES 0x0001u
#define EMISSION_SKIN_SPAWN_POSITIONS 0x0002u
#define EMISSION_COLOR_FROM_TEXTURE 0x0004u
#define EMISSION_SCALE_BY_AREA 0x0008u
#define EMISSION_SHIFT_ALONG_NORMALS 0x0010u
#define EMISSION_ALIGN_TO_NORMALS 0x0020u
#define EMISSION_ALIGN_TO_GRID 0x0040u

// ParticlesFlagsToSet bits of the collider fields.
#define PARTICLES_FLAG_DISABLE_RETURN_TO_ORIGIN 0x0001u
#define PARTICLE_LIST_HEADER 4u
#define PARTICLE_LIGHT_COUNT 64u
#define PARTICLE_LIGHTS_SLOT_WORDS 321u

struct Particle
{
  vec4 positionAge;
  vec4 velocityLifetime;
  uvec4 colorSpin;
};

struct ParticleExtension
{
  vec3 rotation;
  uint scaleMass;
  vec3 origin;
  float pathLength;
};

#define PARTICLE_INDEX_BUFFER(p_Binding)                                                                     \
  layout(std430, binding = p_Binding) buffer ParticleIndexBuffer { uint words[]; } particleIndices;
#define FREE_PARTICLE_INDEX_BUFFER(p_Binding)                                                                \
  layout(std430, binding = p_Binding) buffer FreeParticleIndexBuffer { uint words[]; } freeIndices;
#define PARTICLE_BUFFER(p_Binding)                                                                           \
  layout(std430, binding = p_Binding) buffer ParticleBuffer { Particle records[]; } particles;
#define PARTICLE_EXTENSION_BUFFER(p_Binding)                                                                 \
  layout(std430, binding = p_Binding) buffer ParticleExtensionBuffer { ParticleExtension records[]; } extensions;
#define DISPATCH_INDIRECT_BUFFER(p_Binding)                                                                  \
  layout(std430, binding = p_Binding) buffer DispatchIndirectBuffer { uint words[]; } indirectArguments;
#define MOTION_FIELD_BUFFER(p_Binding)                                                                       \
  layout(std430, binding = p_Binding) buffer MotionFieldBuffer { uint words[]; } motionField;

// The over-lifetime curves of the emitter whose block starts at p_Offset, at the age ratio
// p_Ratio (0 at birth, 1 at death; clamped).
#define OVER_LIFETIME_BUFFER(p_Binding)                                                                      \
  layout(std430, binding = p_Binding) readonly buffer OverLifetimeBuffer { float values[]; } overLifetime;    \
  vec2 overLifetimeSamples(float p_Ratio)                                                                    \
  {                                                                                                          \
    const float at = clamp(isnan(p_Ratio) ? 0.0 : p_Ratio, 0.0, 1.0) * float(OVER_LIFETIME_SAMPLES - 1u);    \
    const float first = min(floor(at), float(OVER_LIFETIME_SAMPLES - 2u));                                   \
    return vec2(first, at - first);                                                                          \
  }                                                                                                          \
  float overLifetimeFactor(uint p_Offset, uint p_Curve, float p_Ratio)                                       \
  {                                                                                                          \
    const vec2 at = overLifetimeSamples(p_Ratio);                                                            \
    const uint first = p_Offset + p_Curve + uint(at.x);                                                      \
    return mix(overLifetime.values[first], overLifetime.values[first + 1u], at.y);                           \
  }                                                                                                          \
  vec3 overLifetimeColor(uint p_Offset, float p_Ratio)                                                       \
  {                                                                                                          \
    const vec2 at = overLifetimeSamples(p_Ratio);                                                            \
    const uint first = p_Offset + OVER_LIFETIME_COLOR + uint(at.x) * 3u;                                     \
    const vec3 a = vec3(overLifetime.values[first], overLifetime.values[first + 1u], overLifetime.values[first + 2u]); \
    const vec3 b = vec3(overLifetime.values[first + 3u], overLifetime.values[first + 4u], overLifetime.values[first + 5u]); \
    return mix(a, b, at.y);                                                                                  \
  }

// A hash of 32 bits into [0, 1).
float particleRandom(uint p_Seed)
{
  uint x = p_Seed;
  x ^= x >> 16u;
  x *= 0x7feb352du;
  x ^= x >> 15u;
  x *= 0x846ca68bu;
  x ^= x >> 16u;
  return float(x & 0x00FFFFFFu) / 16777216.0;
}

vec4 particleColor(Particle p_Particle)
{
  return vec4(unpackHalf2x16(p_Particle.colorSpin.x), unpackHalf2x16(p_Particle.colorSpin.y));
}

vec3 particleAngularVelocity(Particle p_Particle)
{
  return vec3(unpackHalf2x16(p_Particle.colorSpin.z), unpackHalf2x16(p_Particle.colorSpin.w).x);
}

#define PARTICLE_NO_RETURN_BIT 0x80000000u

float particleCollisionTimeout(Particle p_Particle)
{
  return unpackHalf2x16(p_Particle.colorSpin.w & ~PARTICLE_NO_RETURN_BIT).y;
}

bool particleReturnsToOrigin(Particle p_Particle)
{
  return (p_Particle.colorSpin.w & PARTICLE_NO_RETURN_BIT) == 0u;
}

// p_CollisionTimeout below 0 (or NaN) is kept as 0, so that it never reaches the flag bit.
uvec4 packColorSpin(vec4 p_Color, vec3 p_AngularVelocity, float p_CollisionTimeout, bool p_ReturnsToOrigin)
{
  const float timeout = p_CollisionTimeout > 0.0 ? p_CollisionTimeout : 0.0;
  return uvec4(packHalf2x16(p_Color.rg), packHalf2x16(p_Color.ba), packHalf2x16(p_AngularVelocity.xy),
               packHalf2x16(vec2(p_AngularVelocity.z, timeout)) | (p_ReturnsToOrigin ? 0u : PARTICLE_NO_RETURN_BIT));
}

float particleScale(ParticleExtension p_Extension)
{
  return unpackHalf2x16(p_Extension.scaleMass).x;
}

float particleMass(ParticleExtension p_Extension)
{
  return unpackHalf2x16(p_Extension.scaleMass & 0x7FFFFFFFu).y;
}

bool particleCarriesLight(ParticleExtension p_Extension)
{
  return (p_Extension.scaleMass & 0x80000000u) != 0u;
}

// Values beyond the halves' range are kept at its end, so that a large scale stays finite.
uint packScaleMass(float p_Scale, float p_Mass, bool p_CarriesLight)
{
  const float largest = 65504.0;
  const vec2 halves = vec2(clamp(p_Scale, -largest, largest), min(abs(p_Mass), largest));
  return (packHalf2x16(halves) & 0x7FFFFFFFu) | (p_CarriesLight ? 0x80000000u : 0u);
}

// The turn of a rotation in radians: about x, then y, then z (mesh particles, and the planes of
// axis-aligned sprites).
mat3 particleOrientation(vec3 p_Rotation)
{
  const vec3 c = cos(p_Rotation);
  const vec3 s = sin(p_Rotation);
  const mat3 x = mat3(1.0, 0.0, 0.0, 0.0, c.x, s.x, 0.0, -s.x, c.x);
  const mat3 y = mat3(c.y, 0.0, -s.y, 0.0, 1.0, 0.0, s.y, 0.0, c.y);
  const mat3 z = mat3(c.z, s.z, 0.0, -s.z, c.z, 0.0, 0.0, 0.0, 1.0);
  return z * y * x;
}

// The rotation (about x, then y, then z) that turns a particle's y axis onto the unit vector
// p_Direction.
vec3 rotationOntoDirection(vec3 p_Direction)
{
  const vec3 n = p_Direction;
  const float aroundY = (n.x != 0.0 || n.z != 0.0) ? atan(n.x, n.z) : 0.0;
  return vec3(acos(clamp(n.y, -1.0, 1.0)), aroundY, 0.0);
}

// A velocity meeting a surface of unit normal p_Normal: the part into the surface is turned
// back scaled by p_Restitution, the part along it scaled by p_RestitutionAlong; a velocity
// already leaving the surface keeps its normal part.
vec3 bounceVelocity(vec3 p_Velocity, vec3 p_Normal, float p_Restitution, float p_RestitutionAlong)
{
  const float into = dot(p_Velocity, p_Normal);
  const vec3 along = p_Velocity - p_Normal * into;
  return along * p_RestitutionAlong + p_Normal * (into < 0.0 ? -into * p_Restitution : into);
}

bool allFinite(vec4 p_Value)
{
  return !any(isnan(p_Value)) && !any(isinf(p_Value));
}

bool allFinite(vec3 p_Value)
{
  return allFinite(vec4(p_Value, 0.0));
}

// The word of an instance's lists that carries the emission's fraction from step to step: the
// same for both of its lists.
uint particleListCarryWord(uint p_ListOffset)
{
  return (p_ListOffset >= PARTICLE_LIST_HALF ? p_ListOffset - PARTICLE_LIST_HALF : p_ListOffset) + 2u;
}

uint groupsFor(uint p_Count)
{
  return (p_Count + PARTICLE_GROUP_SIZE - 1u) / PARTICLE_GROUP_SIZE;
}

#endif
