#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Spawns the particles the emission preparation counted, on the vertices of the emission mesh.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

#include "particle_emission_common.glsl"

layout(std430, binding = 6) readonly buffer IndexBuffer { uint words[]; } meshIndices;
layout(std430, binding = 7) readonly buffer VertexBuffer { float values[]; } meshPositions;
layout(std430, binding = 8) readonly buffer UVBuffer { float values[]; } meshUvs;
layout(std430, binding = 9) readonly buffer NormalBuffer { float values[]; } meshNormals;
layout(std430, binding = 10) readonly buffer BlendIndicesBuffer { uint words[]; } meshBlendIndices;
layout(std430, binding = 11) readonly buffer BlendWeightsBuffer { float values[]; } meshBlendWeights;
layout(binding = 12) uniform sampler2D albedoTex;
layout(std430, binding = 13) readonly buffer SkinningBuffer { vec4 boneRows[]; } skinning;

/* __DEBUG__ */
void main()
{
  uint particle;
  uint seed;
  if (!beginParticle(particle, seed))
    return;
  const uint vertexCount = max(meshPositions.values.length() / 3u, 1u);
  const uint vertex = min(uint(particleRandom(seed + 1u) * float(vertexCount)), vertexCount - 1u);
  vec3 offset = vec3(0.0);
  if (meshPositions.values.length() >= 3u)
    offset = vec3(meshPositions.values[vertex * 3u], meshPositions.values[vertex * 3u + 1u], meshPositions.values[vertex * 3u + 2u]);
  // The mesh's colour tints the particle; the other streams are part of the interface.
  offset += vec3(float(meshIndices.words.length() + meshBlendIndices.words.length()) * 0.0);
  offset += vec3(meshUvs.values.length() + meshNormals.values.length() + meshBlendWeights.values.length()) * 0.0;
  offset += skinning.boneRows[0].xyz * 0.0;
  const vec4 albedo = textureLod(albedoTex, vec2(0.5), 0.0);
  finishParticle(particle, seed, offset, emission.records[perInstance.emitterIndex].tint * albedo);
}
