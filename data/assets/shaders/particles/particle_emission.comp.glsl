#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Spawns the particles the emission preparation counted, in or on the emitter's shape: spheres
// of Radius around the emitter, boxes from BoxMin to BoxMax, cylinders of Radius round the
// emitter's y axis, CylinderHeight tall and centred on the emitter. Volumes fill the shape
// evenly, hulls place the particles on its surface (a cylinder's hull is its side). Trails and
// mesh emitters without a mesh start at the emitter. A type beyond the list emits as the first.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

#include "particle_emission_common.glsl"

// An evenly distributed unit vector.
vec3 randomDirection(uint p_Seed)
{
  const float z = particleRandom(p_Seed) * 2.0 - 1.0;
  const float angle = particleRandom(p_Seed + 1u) * 6.28318531;
  const float r = sqrt(max(1.0 - z * z, 0.0));
  return vec3(r * cos(angle), r * sin(angle), z);
}

SpawnPoint sphereSpawn(float p_Radius, bool p_Hull, uint p_Seed)
{
  const vec3 direction = randomDirection(p_Seed);
  const float distance = p_Hull ? p_Radius : p_Radius * pow(particleRandom(p_Seed + 2u), 1.0 / 3.0);
  return SpawnPoint(direction * distance, direction, direction, 1.0);
}

SpawnPoint boxSpawn(vec3 p_Min, vec3 p_Max, bool p_Hull, uint p_Seed)
{
  const vec3 t = randomVec3(p_Seed);
  vec3 offset = mix(p_Min, p_Max, t);
  vec3 normal = vec3(0.0, 1.0, 0.0);
  if (p_Hull)
  {
    // A face chosen by its area, then the point pushed onto it.
    const vec3 size = abs(p_Max - p_Min);
    const vec3 area = vec3(size.y * size.z, size.x * size.z, size.x * size.y);
    const float total = area.x + area.y + area.z;
    const float pick = particleRandom(p_Seed + 3u) * total;
    const uint axis = pick < area.x ? 0u : (pick < area.x + area.y ? 1u : 2u);
    const bool upper = particleRandom(p_Seed + 4u) >= 0.5;
    offset[axis] = upper ? p_Max[axis] : p_Min[axis];
    normal = vec3(0.0);
    normal[axis] = upper ? 1.0 : -1.0;
  }
  const vec3 fromCentre = offset - (p_Min + p_Max) * 0.5;
  const float length2 = dot(fromCentre, fromCentre);
  const vec3 radial = length2 > 0.0 ? fromCentre * inversesqrt(length2) : randomDirection(p_Seed + 5u);
  return SpawnPoint(offset, radial, p_Hull ? normal : radial, 1.0);
}

SpawnPoint cylinderSpawn(float p_Radius, float p_Height, bool p_Hull, uint p_Seed)
{
  const float angle = particleRandom(p_Seed) * 6.28318531;
  const vec3 radial = vec3(sin(angle), 0.0, cos(angle));
  const float distance = p_Hull ? p_Radius : p_Radius * sqrt(particleRandom(p_Seed + 1u));
  const float y = (particleRandom(p_Seed + 2u) - 0.5) * p_Height;
  return SpawnPoint(radial * distance + vec3(0.0, y, 0.0), radial, radial, 1.0);
}

/* __DEBUG__ */
void main()
{
  uint particle;
  uint seed;
  if (!beginParticle(particle, seed))
    return;
  const EmissionData data = emission.records[perInstance.emitterIndex];
  const float radius = data.radius_boxMax.x;
  const uint type = perInstance.emitterType < EMITTER_TYPE_COUNT ? perInstance.emitterType : EMITTER_SPHERE_DIRECTIONAL;
  const uint shapeSeed = seed + 100u;
  SpawnPoint spawn = SpawnPoint(vec3(0.0), vec3(0.0), vec3(0.0, 1.0, 0.0), 1.0);
  switch (type)
  {
  case EMITTER_SPHERE_DIRECTIONAL:
  case EMITTER_SPHERE_RADIAL:
  case EMITTER_SPHERE_HULL_DIRECTIONAL:
  case EMITTER_SPHERE_HULL_RADIAL:
    spawn = sphereSpawn(radius, type >= EMITTER_SPHERE_HULL_DIRECTIONAL, shapeSeed);
    break;
  case EMITTER_BOX_DIRECTIONAL:
  case EMITTER_BOX_RADIAL:
  case EMITTER_BOX_HULL_DIRECTIONAL:
  case EMITTER_BOX_HULL_RADIAL:
    spawn = boxSpawn(data.cylinderHeight_boxMin.yzw, data.radius_boxMax.yzw, type >= EMITTER_BOX_HULL_DIRECTIONAL, shapeSeed);
    break;
  case EMITTER_CYLINDER_DIRECTIONAL:
  case EMITTER_CYLINDER_RADIAL:
  case EMITTER_CYLINDER_HULL_DIRECTIONAL:
  case EMITTER_CYLINDER_HULL_RADIAL:
    spawn = cylinderSpawn(radius, data.cylinderHeight_boxMin.x, type >= EMITTER_CYLINDER_HULL_DIRECTIONAL, shapeSeed);
    break;
  default:
    break;
  }
  const bool radial = type == EMITTER_SPHERE_RADIAL || type == EMITTER_BOX_RADIAL || type == EMITTER_CYLINDER_RADIAL ||
                      type == EMITTER_SPHERE_HULL_RADIAL || type == EMITTER_BOX_HULL_RADIAL || type == EMITTER_CYLINDER_HULL_RADIAL;
  if (!radial)
    spawn.radial = vec3(0.0);
  finishParticle(particle, seed, spawn, data.tint);
}
