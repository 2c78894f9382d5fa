#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Mesh particles: every live particle of an emitter instance is one instance of the sub-mesh's
// draw, the instance index picking the particle from the instance's current index list. The
// mesh is scaled by the particle's scale and its scale curve, turned by the particle's rotation
// (about x, then y, then z, in radians) and placed at the particle. Mesh particles are opaque:
// the alpha curve and the tint's alpha leave them as they are.
#define PER_VIEW_BINDING 1
#include "uniforms_per_view.glsl"
#include "particle_common.glsl"

// Written per draw by the particle render pass: the instance's local transform (the identity
// for emitters that simulate in the world) times the view's view-projection, and what the draw
// reads of its emitter.
layout(binding = 0) uniform PerInstance
{
  mat4 transform;
  uint particleIndexOffset;
  uint renderingFlags;
  uint overLifetimeBufferOffset;
  float colorIntensity;
} perInstance;

PARTICLE_INDEX_BUFFER(2)
PARTICLE_BUFFER(3)
PARTICLE_EXTENSION_BUFFER(4)
OVER_LIFETIME_BUFFER(5)

layout(location = 0) in vec4 inPosition;
layout(location = 2) in vec4 inNormal;

layout(location = 0) out vec3 outNormalWS;
layout(location = 1) flat out vec3 outColor;

void main()
{
  const uint particle = particleIndices.words[perInstance.particleIndexOffset + PARTICLE_LIST_HEADER + gl_InstanceIndex];
  const Particle record = particles.records[particle];
  const ParticleExtension extension = extensions.records[particle];
  const float age = clamp(record.positionAge.w / max(record.velocityLifetime.w, 1e-6), 0.0, 1.0);
  const uint curves = perInstance.overLifetimeBufferOffset;
  const float scale = particleScale(extension) * overLifetimeFactor(curves, OVER_LIFETIME_SCALE, age);
  const mat3 orientation = particleOrientation(extension.rotation);
  const vec3 position = record.positionAge.xyz + orientation * (inPosition.xyz * scale);
  gl_Position = perInstance.transform * vec4(position, 1.0);
  // The instance's local transform is what the transform holds beyond the view-projection.
  const mat3 local = mat3(perView.inverseViewProjectionMatrix * perInstance.transform);
  outNormalWS = normalize(local * (orientation * inNormal.xyz));
  outColor = particleColor(record).rgb * overLifetimeColor(curves, age) * perInstance.colorIntensity;
}
