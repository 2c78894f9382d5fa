#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The frame's steps of every live particle of the instance: the survivors move to the other
// index list, the dead go back to the free list; particles of emitters that spawn lights write
// them into the LightsBuffer slot of the frame's parity.
//
// Each step of length h, in this order (g = Gravity along y, d = Damping, f = age / lifetime):
//   age += h; a particle whose age reaches its lifetime dies
//   v.y += g h                       (negative gravity pulls down)
//   v *= max(1 - d h, 0)
//   p += v h k, with k = mix(1, VelocityOverLifetimeFactor, f) times the velocity curve at f
//   with ReturnToOrigin: p moves min(h / TimeToReturnToOrigin, 1) of the way to its origin
//   the path length grows by the distance p moved in the step
//   rotation += angular velocity h, then turns min(RotationsOverLifetimeFactor h / lifetime, 1)
//     of the way to RotationsOverLifetimeOrientation
// With SpawnLights, each particle that carries a light (LightSpawnProbability decides at its
// emission) and lies within LightSpawnDistance of the camera lights its surroundings: a light of
// LightRadius and LightIntensity in the particle's colour, from a sphere of LightSphereRadius.
// Emitters that simulate in local space keep their particles in the instance's space; their
// gravity points along the instance's y axis, or along the world's with WorldSpaceGravity. A
// particle whose values stop being finite dies, so it never reaches another emitter's.
//
// With ScreenSpaceCollision a particle meets the surfaces the frame's depth image holds, after
// each step's move: where the particle lies behind the surface seen at its place on screen, no
// further than CollisionOffset behind it (further back it is hidden by the surface, not on it),
// and moves into it faster than the surface moves (the motion vectors give the surface's motion
// over the frame), it is put back onto the surface; of its velocity relative to the surface the
// part into the surface's normal (from the normals image) turns back scaled by
// CollisionRestitution, the part along it is scaled by CollisionRestitutionXZ, and its angular
// velocity by CollisionAngularRestitution. It then cannot collide for NoCollisionTimeout
// seconds. With DisableReturnToOriginOnCollision a particle that collides stops returning to its
// origin for the rest of its life; with DisableReturnToOriginElastic it stops returning only
// while its no-collision time runs. With AlignToAxisOnCollision a particle that collides lies
// flat on the surface: its rotation turns its y axis onto the surface's normal and its spin
// stops. The depth image carries no material groups, so
// CollisionMaterialMask cannot narrow the surfaces down: every surface the image holds is met.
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

#define PER_VIEW_BINDING 1
#include "uniforms_per_view.glsl"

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
OVER_LIFETIME_BUFFER(7)
// The command binds the skinning and the material data as well; the simulation reads neither:
// origins arrive already skinned from the passes that write them.
layout(std430, binding = 8) readonly buffer SkinningBuffer { vec4 boneRows[]; } skinning;
layout(std430, binding = 9) buffer LightsBuffer { uint words[]; } lights;
layout(std430, binding = 10) readonly buffer materialDataBuffer { vec4 values[]; } materialData;
layout(binding = 11) uniform sampler2D depthBufferTex;
layout(binding = 12) uniform sampler2D normalsTex;
layout(binding = 13) uniform sampler2D motionVectorsTex;

void spawnLight(vec3 p_Position, vec4 p_Color, SimulationData p_Data)
{
  if (!allFinite(vec4(p_Position, 0.0)) || !allFinite(p_Color))
    return;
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

void returnToFreeList(uint p_Particle)
{
  const uint top = atomicAdd(freeIndices.words[0], 1u);
  freeIndices.words[top + 1u] = p_Particle;
}

vec3 gravityDirection(float p_Gravity)
{
  const vec3 gravity = vec3(0.0, p_Gravity, 0.0);
  const uint flags = perInstance.simulationFlags;
  if ((flags & SIMULATION_LOCAL_SPACE) == 0u || (flags & SIMULATION_WORLD_SPACE_GRAVITY) == 0u)
    return gravity;
  const mat3 emitter = mat3(perInstance.emitterMatrix);
  return abs(determinant(emitter)) > 0.0 ? inverse(emitter) * gravity : gravity;
}

// The surface of the depth image that a particle at p_World (world space) has run into, and its
// motion over the frame of length p_FrameLength.
struct Surface
{
  vec3 position;
  vec3 normal;
  vec3 velocity;
};

bool surfaceMet(vec3 p_World, float p_Offset, float p_FrameLength, out Surface p_Surface)
{
  const vec4 clip = perView.viewProjectionMatrix * vec4(p_World, 1.0);
  if (!(clip.w > 0.0))
    return false;
  const vec3 ndc = clip.xyz / clip.w;
  if (!all(lessThanEqual(abs(ndc.xy), vec2(1.0))))
    return false;
  const vec2 uv = ndc.xy * 0.5 + 0.5;
  // Reversed depth: 0 is the far end, where nothing was drawn.
  const float depth = textureLod(depthBufferTex, uv, 0.0).r;
  if (!(depth > 0.0))
    return false;
  const vec4 surface = perView.inverseViewProjectionMatrix * vec4(ndc.xy, depth, 1.0);
  p_Surface.position = surface.xyz / surface.w;
  const vec3 eye = perView.cameraPositionWS.xyz;
  const float behind = distance(p_World, eye) - distance(p_Surface.position, eye);
  if (!(behind >= 0.0 && behind <= p_Offset))
    return false;
  const vec3 normal = textureLod(normalsTex, uv, 0.0).xyz;
  p_Surface.normal = dot(normal, normal) > 0.0 ? normalize(normal) : normalize(eye - p_Surface.position);
  // Where the surface was a frame ago, at the same depth.
  const vec2 motion = textureLod(motionVectorsTex, uv, 0.0).xy;
  const vec4 before = inverse(perView.prevViewProjectionNoJitterMatrix) * vec4(ndc.xy - motion, depth, 1.0);
  const vec3 moved = p_Surface.position - before.xyz / before.w;
  p_Surface.velocity = allFinite(moved) && p_FrameLength > 0.0 ? moved / p_FrameLength : vec3(0.0);
  return allFinite(p_Surface.position) && allFinite(p_Surface.normal);
}

// What the steps of a frame change of one particle.
struct ParticleState
{
  vec3 position;
  vec3 velocity;
  vec3 rotation;
  vec3 spin;
  float age;
  float pathLength;
  float timeout;
  bool keepsReturning;
};

// The frame's steps of one particle. p_Collides is a constant at both calls, so each call
// carries only the work its emitters ask for: a simulation without collisions carries no depth
// image look-up in its steps.
void runSteps(inout ParticleState p_State, SimulationData p_Data, vec3 p_Origin, float p_Lifetime, bool p_Collides)
{
  const float h = perInstance.stepLength;
  const vec3 gravity = gravityDirection(p_Data.gravityReturnDampingVelocity.x);
  const float returnRate = p_Data.gravityReturnDampingVelocity.y;
  const float damping = p_Data.gravityReturnDampingVelocity.z;
  const float velocityAtDeath = p_Data.gravityReturnDampingVelocity.w;
  const float rotationFactor = p_Data.rotationFactorOrientation.x;
  const vec3 orientation = p_Data.rotationFactorOrientation.yzw;
  const uint flags = perInstance.simulationFlags;
  const bool returnsToOrigin = (flags & SIMULATION_RETURN_TO_ORIGIN) != 0u;
  const bool collisionEndsReturn = (flags & SIMULATION_NO_RETURN_ON_COLLISION) != 0u;
  const bool collisionPausesReturn = (flags & SIMULATION_NO_RETURN_ELASTIC) != 0u;
  const bool alignsOnCollision = (flags & SIMULATION_ALIGN_TO_AXIS_ON_COLLISION) != 0u;
  const float returnShare = clamp(isnan(h * returnRate) ? 1.0 : h * returnRate, 0.0, 1.0);
  const uint steps = min(perInstance.stepCount, 64u);
  const bool local = (flags & SIMULATION_LOCAL_SPACE) != 0u;
  const mat4 toWorld = local ? perInstance.emitterMatrix : mat4(1.0);
  const float collisionOffset = p_Data.collision.z;
  const vec3 restitution = vec3(p_Data.collision.w, p_Data.restitutionLightRadiusIntensity.xy);
  for (uint i = 0u; i < steps; ++i)
  {
    p_State.age += h;
    if (!(p_State.age < p_Lifetime))
      break;
    const float ratio = p_State.age / p_Lifetime;
    const vec3 before = p_State.position;
    p_State.velocity += gravity * h;
    p_State.velocity *= max(1.0 - damping * h, 0.0);
    const float factor = mix(1.0, velocityAtDeath, ratio) *
                         overLifetimeFactor(perInstance.overLifetimeBufferOffset, OVER_LIFETIME_VELOCITY, ratio);
    p_State.position += p_State.velocity * factor * h;
    if (returnsToOrigin && p_State.keepsReturning && !(collisionPausesReturn && p_State.timeout > 0.0))
      p_State.position = mix(p_State.position, p_Origin, returnShare);
    p_State.timeout = max(p_State.timeout - h, 0.0);
    Surface surface;
    if (p_Collides && p_State.timeout <= 0.0 &&
        surfaceMet((toWorld * vec4(p_State.position, 1.0)).xyz, collisionOffset, h * float(steps), surface))
    {
      const mat3 toSimulation = local ? inverse(mat3(toWorld)) : mat3(1.0);
      const vec3 relative = mat3(toWorld) * p_State.velocity - surface.velocity;
      if (dot(relative, surface.normal) < 0.0)
      {
        const vec3 bounced = bounceVelocity(relative, surface.normal, restitution.x, restitution.y) + surface.velocity;
        p_State.velocity = toSimulation * bounced;
        p_State.position = local ? (inverse(toWorld) * vec4(surface.position, 1.0)).xyz : surface.position;
        p_State.spin *= restitution.z;
        if (alignsOnCollision)
        {
          // It lies flat on what it met: its y axis along the surface's normal, its spin gone.
          const vec3 normal = transpose(mat3(toWorld)) * surface.normal;
          if (dot(normal, normal) > 0.0)
            p_State.rotation = rotationOntoDirection(normalize(normal));
          p_State.spin = vec3(0.0);
        }
        p_State.timeout = p_Data.collision.x > 0.0 ? p_Data.collision.x : 0.0;
        p_State.keepsReturning = p_State.keepsReturning && !collisionEndsReturn;
      }
    }
    p_State.pathLength += length(p_State.position - before);
    p_State.rotation += p_State.spin * h;
    p_State.rotation = mix(p_State.rotation, orientation, clamp(rotationFactor * h / p_Lifetime, 0.0, 1.0));
  }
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
  const uint flags = perInstance.simulationFlags;
  const Particle record = particles.records[particle];
  const ParticleExtension extension = extensions.records[particle];
  const vec3 origin = (perInstance.simulationSpaceMatrix * vec4(extension.origin, 1.0)).xyz;
  const float lifetime = record.velocityLifetime.w;
  ParticleState state = ParticleState(record.positionAge.xyz, record.velocityLifetime.xyz, extension.rotation,
                                      particleAngularVelocity(record), record.positionAge.w, extension.pathLength,
                                      particleCollisionTimeout(record), particleReturnsToOrigin(record));
  if ((flags & SIMULATION_SCREEN_SPACE_COLLISION) != 0u)
    runSteps(state, data, origin, lifetime, true);
  else
    runSteps(state, data, origin, lifetime, false);
  if (!(state.age < lifetime) || !allFinite(vec4(state.position, state.age)) || !allFinite(vec4(state.velocity, state.pathLength)) ||
      !allFinite(state.rotation) || !allFinite(state.spin))
  {
    returnToFreeList(particle);
    return;
  }
  // Only what the steps changed is written back: the spin, the no-collision time and the return
  // flag change only with collisions or while a no-collision time runs out.
  particles.records[particle].positionAge = vec4(state.position, state.age);
  particles.records[particle].velocityLifetime.xyz = state.velocity;
  if (state.spin != particleAngularVelocity(record) || state.timeout != particleCollisionTimeout(record) ||
      state.keepsReturning != particleReturnsToOrigin(record))
    particles.records[particle].colorSpin = packColorSpin(particleColor(record), state.spin, state.timeout, state.keepsReturning);
  extensions.records[particle].rotation = state.rotation;
  extensions.records[particle].pathLength = state.pathLength;
  const mat4 toWorld = (flags & SIMULATION_LOCAL_SPACE) != 0u ? perInstance.emitterMatrix : mat4(1.0);
  const vec3 world = (toWorld * vec4(state.position, 1.0)).xyz;
  if ((flags & SIMULATION_SPAWN_LIGHTS) != 0u && particleCarriesLight(extension) &&
      distance(world, perView.cameraPositionWS.xyz) <= data.lightSphereRadiusSpawnDistance.y)
    spawnLight(world, particleColor(record), data);
  const uint slot = atomicAdd(particleIndices.words[perInstance.otherListOffset], 1u);
  if (slot < perInstance.poolSize)
    particleIndices.words[perInstance.otherListOffset + PARTICLE_LIST_HEADER + slot] = particle;
}
