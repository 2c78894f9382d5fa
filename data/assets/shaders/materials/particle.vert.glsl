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
  // travelled: while it flies straight the ribbon reaches back to where it was emitted. Corner c
  // of segment s (six vertices each) lies at `along` from the tail (0) to the particle (1), on
  // either side of the ribbon in the view plane.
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
  const vec3 tail = head + backwards * extension.pathLength;
  vec4 positionVS = perInstance.transform * vec4(mix(tail, head, along), 1.0);
  const vec3 onRibbonVS = positionVS.xyz;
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
  // 0 or below (the record then holds no positive reciprocal), lays it as Default.
  const float perDistance = vertexData.inverseTrailTextureDistance;
  const bool byDistance = perDistance > 0.0 && perDistance < 3.0e38;
  float textureU = along;
  if (vertexData.trailTextureMode == 1u)
    textureU = along * age;
  else if (vertexData.trailTextureMode == 2u && byDistance)
    textureU = along * extension.pathLength * perDistance;
  else if (vertexData.trailTextureMode == 3u && byDistance)
    textureU = distance(onRibbonVS, (perView.viewMatrix * vec4(perInstance.position, 1.0)).xyz) * perDistance;
  outUv = vec2(textureU, side * 0.5 + 0.5);
#else
  // Sprites face the camera: the mesh's corners are placed in view space around the particle.
  const vec3 offset = inPosition.xyz;
  vec4 positionVS = perInstance.transform * vec4(record.positionAge.xyz, 1.0);
  // The sprite mesh may lie in its XY or its XZ plane (facing +Y): either gives a corner that
  // keeps the front face towards the camera.
  // The particle's rotation about z turns the sprite in the view plane.
  const float angle = extension.rotation.z;
  const vec2 corner = mat2(cos(angle), sin(angle), -sin(angle), cos(angle)) *
                      vec2(offset.x, (offset.y - offset.z) * perInstance.flipbookFrameAspect);
  positionVS.xy += corner * scale + alignment.xy * 0.0;
  outUv = inUv;
#endif
  outColor = vec4(color.rgb * perInstance.colorIntensity, color.a * fade);
  gl_Position = perView.projectionMatrix * positionVS;
  outPositionCS = gl_Position;
  const mat4 projection = perView.projectionMatrix;
  outDepthTerms = vec4(projection[2][2], projection[3][2], projection[2][3], projection[3][3]);
}
