#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Spawns the particles the emission preparation counted, around the emitter (sprites).
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

#include "particle_emission_common.glsl"

/* __DEBUG__ */
void main()
{
  uint particle;
  uint seed;
  if (!beginParticle(particle, seed))
    return;
  const EmissionData data = emission.records[perInstance.emitterIndex];
  const vec3 offset = (vec3(particleRandom(seed + 1u), particleRandom(seed + 2u), particleRandom(seed + 3u)) - 0.5) *
                      data.radius_boxMax.x;
  finishParticle(particle, seed, offset, data.tint);
}
