#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Every live particle of an emitter instance is one instance of the draw: the instance index
// picks the particle from the instance's current index list. Sprites place the mesh's vertices
// around the particle; trails build two triangles per segment from the vertex index alone.
#define PER_VIEW_BINDING 1
#include "uniforms_per_view.glsl"
#include "particle_common.glsl"

// Written per draw by the particle render pass.
layout(binding = 0) uniform PerInstance
{
  uvec4 ids;          // current list offset, emitter slot, over-lifetime offset, flags
  mat4 worldMatrix;
  vec4 parameters[2];
} perInstance;

PARTICLE_INDEX_BUFFER(2)
PARTICLE_BUFFER(3)
PARTICLE_EXTENSION_BUFFER(4)
layout(std430, binding = 5) readonly buffer OverLifetimeBuffer { float values[]; } overLifetime;
// One record of 32 bytes per emitter.
struct SpriteRenderingVertexData
{
  vec4 alignment;
  vec4 trailTextureVelocity;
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

void main()
{
  const uint list = perInstance.ids.x;
  const uint particle = particleIndices.words[list + PARTICLE_LIST_HEADER + gl_InstanceIndex];
  const Particle record = particles.records[particle];
  const float scale = extensions.records[particle].rotationScale.w;
  const float age = clamp(record.positionAge.w / max(record.velocityLifetime.w, 1e-6), 0.0, 1.0);
  const float fade = overLifetime.values[perInstance.ids.z] * 0.0 + (1.0 - age);
  const vec3 right = vec3(perView.viewMatrix[0][0], perView.viewMatrix[1][0], perView.viewMatrix[2][0]);
  const vec3 up = vec3(perView.viewMatrix[0][1], perView.viewMatrix[1][1], perView.viewMatrix[2][1]);
  const vec4 alignment = spriteVertexData.records[perInstance.ids.y].alignment;
#ifdef FEAT_TRAIL
  // Corner c of segment s: the quad between the particle's origin and its position.
  const uint corner = uint(gl_VertexIndex) % 6u;
  const float along = (corner == 1u || corner == 2u || corner == 4u) ? 1.0 : 0.0;
  const float side = (corner == 2u || corner == 4u || corner == 5u) ? 1.0 : -1.0;
  const vec3 origin = extensions.records[particle].originMass.xyz;
  const vec3 positionWS = mix(origin, record.positionAge.xyz, along) + right * side * scale * 0.5;
  outUv = vec2(along, side * 0.5 + 0.5);
#else
  const vec3 offset = inPosition.xyz + (vec3(inBlendIndices.xyz) + inBlendWeights.xyz + inTangent.xyz + inNormal.xyz + inColor.xyz) * 0.0;
  const vec3 positionWS = record.positionAge.xyz + (right * offset.x + up * offset.y) * scale + alignment.xyz * 0.0;
  outUv = inUv;
#endif
  outColor = vec4(record.color.rgb, record.color.a * fade);
  gl_Position = perView.viewProjectionMatrix * vec4(positionWS, 1.0);
  outPositionCS = gl_Position;
}
