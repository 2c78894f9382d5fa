#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Every live particle of an emitter instance is one instance of the draw: the instance index
// picks the particle from the instance's current index list. Sprites place the mesh's vertices
// around the particle; trails build two triangles per segment from the vertex index alone.
#define PER_VIEW_BINDING 1
#include "uniforms_per_view.glsl"
#include "particle_common.glsl"

// Written per draw by the particle render pass: the instance's local transform times the view
// matrix, and what the draw reads of its emitter.
layout(binding = 0) uniform PerInstance
{
  mat4 transform;
  uint emitterIndex;
  uint renderingFlags;
  uint particleIndexOffset;
  uint overLifetimeBufferOffset;
  uint poolSize;
  uint trailSegments;
  float flipbookFrameAspect;
  float halfInverseTimeScale;
  vec3 position;
  float colorIntensity;
  // The instance's opacity factor (a finisher's glow fading out).
  float opacityFactor;
} perInstance;

PARTICLE_INDEX_BUFFER(2)
PARTICLE_BUFFER(3)
PARTICLE_EXTENSION_BUFFER(4)
OVER_LIFETIME_BUFFER(5)
// One record of 32 bytes per emitter.
struct SpriteRenderingVertexData
{
  vec4 alignment;
  uint trailTextureMode;
  float inverseTrailTextureDistance;
  float velocityScaleFactor;
  float unused;
};
layout(std430, binding = 6) readonly buffer ParticleEmitterSpriteRenderingVertexDataBuffer
{
  SpriteRenderingVertexData records[];
} spriteVertexData;

layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inNormal;
layout(location = 3) in vec4 inTangent;
layout(location = 4) in uvec4 inBlendIndices;
layout(location = 5) in vec4 inBlendWeights;
layout(location = 6) in vec4 inColor;

layout(location = 0) out vec2 outUv;
layout(location = 1) out vec4 outColor;
layout(location = 2) out vec4 outPositionCS;
// The projection's depth terms (column 2 row 2, column 3 row 2, column 2 row 3, column 3 row 3),
// with which the fragment turns depths back into view-space distances.
layout(location = 3) flat out vec4 outDepthTerms;
// The particle's age in seconds (the flipbook's frame) and as a share of its life (dissolving),
// and, on trails, the distance from the particle back along the ribbon (the trail's fades).
layout(location = 4) flat out vec2 outAge;
layout(location = 5) out float outTrailDistance;

#define RENDERING_AXIS_ALIGNED 0x0008u
#define RENDERING_VELOCITY_ALIGNED 0x0010u
#define RENDERING_VELOCITY_STRETCHED 0x0020u

#ifdef FEAT_TRAIL
#define PARTICLE_NONE 0xFFFFFFFFu
#define TRAIL_CHAIN_LIMIT 256u

// The particle at rest (whose speed takes it less than p_Still over its life) of the instance's
// current list emitted just before p_Particle, whose age is p_Age: the youngest of those older
// than it (of equal age, the next by index); PARTICLE_NONE for the oldest, and for every particle
// of a list longer than TRAIL_CHAIN_LIMIT.
uint particleEmittedBefore(uint p_Particle, float p_Age, float p_Still)
{
  const uint list = perInstance.particleIndexOffset;
  const uint alive = particleIndices.words[list];
  uint found = PARTICLE_NONE;
  if (alive > TRAIL_CHAIN_LIMIT || isnan(p_Age))
    return found;
  float foundAge = 0.0;
  for (uint i = 0u; i < alive; ++i)
  {
    const uint other = particleIndices.words[list + PARTICLE_LIST_HEADER + i];
    if (other >= PARTICLE_MAX_COUNT)
      continue;
    const Particle candidate = particles.records[other];
    const float otherAge = candidate.positionAge.w;
    if (!(length(candidate.velocityLifetime.xyz) * candidate.velocityLifetime.w < p_Still))
      continue;
    const bool older = otherAge > p_Age || (otherAge == p_Age && other > p_Particle);
    const bool nearer = found == PARTICLE_NONE || otherAge < foundAge || (otherAge == foundAge && other < found);
    if (older && nearer)
    {
      found = other;
      foundAge = otherAge;
    }
  }
  return found;
}
#endif

void main()
{
  const uint particle = particleIndices.words[perInstance.particleIndexOffset + PARTICLE_LIST_HEADER + gl_InstanceIndex];
  const Particle record = particles.records[particle];
  const float age = clamp(record.positionAge.w / max(record.velocityLifetime.w, 1e-6), 0.0, 1.0);
  // The emitter's curves over the particle's life scale it and tint it; the sprite also fades out.
  const uint curves = perInstance.overLifetimeBufferOffset;
  const ParticleExtension extension = extensions.records[particle];
  const float scale = particleScale(extension) * overLifetimeFactor(curves, OVER_LIFETIME_SCALE, age);
  const float fade = overLifetimeFactor(curves, OVER_LIFETIME_ALPHA, age) * (1.0 - age);
  const vec4 color = particleColor(record) * vec4(overLifetimeColor(curves, age), 1.0);
  const SpriteRenderingVertexData vertexData = spriteVertexData.records[perInstance.emitterIndex];
  const vec4 alignment = vertexData.alignment;
#ifdef FEAT_TRAIL
  // A straight ribbon behind the particle, against its motion, as long as the path it has
  // travelled: while it flies straight the ribbon reaches back to where it was emitted. A
  // particle at rest (its path, and the path its speed would take it over its life, shorter than
  // a hundredth of the ribbon's width) joins the particle at rest of its instance emitted just
  // before it instead, so that the particles a Trail emitter leaves along its path make one
  // ribbon through them, youngest to oldest; the oldest joins none. Only lists of up to
  // TRAIL_CHAIN_LIMIT particles are searched for that one; in longer ones a particle at rest
  // draws no ribbon. Corner c of segment s (six vertices each) lies at `along` from the tail (0)
  // to the particle (1), on either side of the ribbon in the view plane.
  const uint segments = max(perInstance.trailSegments, 1u);
  const uint segment = min(uint(gl_VertexIndex) / 6u, segments - 1u);
  const uint corner = uint(gl_VertexIndex) % 6u;
  const float ahead = (corner == 1u || corner == 2u || corner == 4u) ? 1.0 : 0.0;
  const float side = (corner == 2u || corner == 4u || corner == 5u) ? 1.0 : -1.0;
  const float along = (float(segment) + ahead) / float(segments);
  const vec3 velocity = record.velocityLifetime.xyz;
  const float speed = length(velocity);
  const vec3 backwards = speed > 0.0 ? -velocity / speed : vec3(0.0);
  const vec3 head = record.positionAge.xyz;
  vec3 tail = head + backwards * extension.pathLength;
  const float still = abs(scale) * 0.01;
  const bool atRest = extension.pathLength < still && speed * record.velocityLifetime.w < still;
  const uint earlier = atRest ? particleEmittedBefore(particle, record.positionAge.w, still) : PARTICLE_NONE;
  const bool joined = earlier != PARTICLE_NONE;
  float tailAge = age;
  if (joined)
  {
    const vec4 earlierPositionAge = particles.records[earlier].positionAge;
    tail = earlierPositionAge.xyz;
    tailAge = clamp(earlierPositionAge.w / max(record.velocityLifetime.w, 1e-6), 0.0, 1.0);
  }
  vec4 positionVS = perInstance.transform * vec4(mix(tail, head, along), 1.0);
  const vec3 onRibbonVS = positionVS.xyz;
  const vec3 emitterVS = (perView.viewMatrix * vec4(perInstance.position, 1.0)).xyz;
  const vec2 direction = (perInstance.transform * vec4(head, 1.0)).xy - (perInstance.transform * vec4(tail, 1.0)).xy;
  const vec2 across = dot(direction, direction) > 0.0 ? vec2(-direction.y, direction.x) / length(direction) : vec2(1.0, 0.0);
  positionVS.xy += across * side * scale * 0.5;
  // The texture's coordinate along the ribbon (the fragment repeats it past 1), by
  // TrailTextureMode: Default lays the texture once over the ribbon, tail to particle; Stretch
  // lays it over the path of the particle's whole life, so that the ribbon shows the share of it
  // that the particle's age has reached; DistanceToSpawn repeats it every TrailTextureDistance
  // from the tail, where the particle was emitted, so it stays in place on the path as the ribbon
  // grows; DistanceToEmitter repeats it every TrailTextureDistance by the distance to the emitter
  // instance, so it moves with the emitter. A mode beyond the list, or a TrailTextureDistance of
  // 0 or below (the record then holds no positive reciprocal), lays it as Default. A ribbon
  // through particles at rest lays it once over the whole ribbon by their ages (1 at the
  // youngest, 0 where the oldest would die), except by the distance to the emitter.
  const float perDistance = vertexData.inverseTrailTextureDistance;
  const bool byDistance = perDistance > 0.0 && perDistance < 3.0e38;
  float textureU = along;
  if (vertexData.trailTextureMode == 3u && byDistance)
    textureU = distance(onRibbonVS, emitterVS) * perDistance;
  else if (joined)
    textureU = 1.0 - mix(tailAge, age, along);
  else if (vertexData.trailTextureMode == 1u)
    textureU = along * age;
  else if (vertexData.trailTextureMode == 2u && byDistance)
    textureU = along * extension.pathLength * perDistance;
  outUv = vec2(textureU, side * 0.5 + 0.5);
  // How far the point lies behind the particle along its ribbon; on a ribbon through particles
  // at rest, which starts at the emitter, its distance to the emitter.
  outTrailDistance = joined ? distance(onRibbonVS, emitterVS) : (1.0 - along) * extension.pathLength;
#else
  // The sprite mesh may lie in its XY or its XZ plane (facing +Y): either gives a corner whose
  // y is the sprite's up. The particle's rotation about z turns the sprite in its plane.
  const vec3 offset = inPosition.xyz;
  const float angle = extension.rotation.z;
  const vec2 corner = vec2(offset.x, (offset.y - offset.z) * perInstance.flipbookFrameAspect) * scale;
  const vec2 turned = mat2(cos(angle), sin(angle), -sin(angle), cos(angle)) * corner;
  const vec3 position = record.positionAge.xyz;
  vec4 positionVS = perInstance.transform * vec4(position, 1.0);
  const uint flags = perInstance.renderingFlags;
  if ((flags & RENDERING_AXIS_ALIGNED) != 0u)
  {
    // In a plane fixed in the simulation space: its XY plane turned by SpriteAlignment.
    const vec3 inPlane = particleOrientation(alignment.xyz) * vec3(turned, 0.0);
    positionVS = perInstance.transform * vec4(position + inPlane, 1.0);
  }
  else if ((flags & (RENDERING_VELOCITY_ALIGNED | RENDERING_VELOCITY_STRETCHED)) != 0u)
  {
    // Facing the camera with its up along the particle's motion across the view; stretched
    // sprites grow along it by SpriteVelocityScaleFactor per unit of speed. A particle at rest
    // keeps its up.
    const vec3 velocity = record.velocityLifetime.xyz;
    const vec2 motion = (mat3(perInstance.transform) * velocity).xy;
    const float across = length(motion);
    const vec2 up = across > 1e-6 ? motion / across : vec2(0.0, 1.0);
    const float stretch =
        (flags & RENDERING_VELOCITY_STRETCHED) != 0u ? 1.0 + max(length(velocity) * vertexData.velocityScaleFactor, 0.0) : 1.0;
    positionVS.xy += vec2(up.y, -up.x) * corner.x + up * (corner.y * stretch);
  }
  else
  {
    // Facing the camera: the corners are placed in view space around the particle.
    positionVS.xy += turned;
  }
  outTrailDistance = 0.0;
  outUv = inUv;
#endif
  outColor = vec4(color.rgb * perInstance.colorIntensity, color.a * fade * perInstance.opacityFactor);
  outAge = vec2(record.positionAge.w, age);
  gl_Position = perView.projectionMatrix * positionVS;
  outPositionCS = gl_Position;
  const mat4 projection = perView.projectionMatrix;
  outDepthTerms = vec4(projection[2][2], projection[3][2], projection[2][3], projection[3][3]);
}
