#ifndef PARTICLE_COMMON_GLSL
#define PARTICLE_COMMON_GLSL

// The particle system's GPU data, shared by its compute and draw programs.
//
// ParticleBuffer: 1,000,000 records of 48 bytes, addressed by particle index:
//   vec4 positionAge       world position (xyz), age in seconds (w)
//   vec4 velocityLifetime  world velocity (xyz), lifetime in seconds (w); a particle whose age
//                          reaches its lifetime dies in the next simulation step
//   vec4 color             tint (rgba) at emission
// ParticleExtensionBuffer: 1,000,000 records of 32 bytes, same index:
//   vec4 rotationScale     rotation in radians (xyz), uniform scale (w)
//   vec4 originMass        position at emission (xyz), mass (w)
// FreeParticleIndexBuffer: word 0 counts the free indices, words 1.. hold them (a stack: the
//   last one counted is taken first, a returned index goes on top).
// ParticleIndexBuffer: two halves of 2,000,000 words. An emitter instance owns pool size + 4
//   words at the same offset in each half; its current list is the one the instance names:
//   word 0 counts the live particles, word 1 the particles to emit this frame (written by the
//   emission preparation), words 2 and 3 are spare, words 4.. hold the live particle indices.
// ParticleDispatchIndirectBuffer: one 16-byte slot per emitter instance: the three group counts
//   of the next indirect dispatch, then the number of particles that dispatch covers.
// ParticleDrawIndirectBuffer: one 20-byte entry per drawn particle command: index count (or
//   vertex count), instance count = live particles, then zeros.
// MotionFieldBuffer: 64 blocks of 65536 words: a 32 x 32 x 32 grid of packed velocities, two
//   words per cell (x and y as halves, z and a weight as halves).
// LightsBuffer: two frame slots of 1284 bytes, chosen by the frame's parity: a count, then 64
//   records of ten halves: position xyz, radius, colour rgb, intensity, sphere radius, spare.

#define PARTICLE_GROUP_SIZE 64u
#define PARTICLE_LIST_HEADER 4u
#define PARTICLE_LIGHT_COUNT 64u
#define PARTICLE_LIGHTS_SLOT_WORDS 321u

struct Particle
{
  vec4 positionAge;
  vec4 velocityLifetime;
  vec4 color;
};

struct ParticleExtension
{
  vec4 rotationScale;
  vec4 originMass;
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

uint groupsFor(uint p_Count)
{
  return (p_Count + PARTICLE_GROUP_SIZE - 1u) / PARTICLE_GROUP_SIZE;
}

#endif
