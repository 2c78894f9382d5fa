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

vec3 meshPosition(uint p_Vertex)
{
  return vec3(meshPositions.values[p_Vertex * 3u], meshPositions.values[p_Vertex * 3u + 1u],
              meshPositions.values[p_Vertex * 3u + 2u]);
}

/* __DEBUG__ */
void main()
{
  uint particle;
  uint seed;
  if (!beginParticle(particle, seed))
    return;
  const uint vertexCount = uint(meshPositions.values.length()) / 3u;
  SpawnPoint spawn = SpawnPoint(vec3(0.0), vec3(0.0), vec3(0.0, 1.0, 0.0));
  const uint triangleCount = min(perInstance.triangleCount, uint(meshIndices.words.length()) / 3u);
  if (vertexCount > 0u && triangleCount > 0u)
  {
    // A point of a triangle of the mesh, spread over it when the emitter asks so.
    const uint triangle = min(uint(particleRandom(seed + 1u) * float(triangleCount)), triangleCount - 1u);
    const uvec3 corners = min(uvec3(meshIndices.words[triangle * 3u], meshIndices.words[triangle * 3u + 1u],
                                    meshIndices.words[triangle * 3u + 2u]),
                              uvec3(vertexCount - 1u));
    vec2 uv = vec2(particleRandom(seed + 2u), particleRandom(seed + 3u));
    if ((perInstance.emissionFlags & EMISSION_SPREAD_ON_TRIANGLES) == 0u)
      uv = vec2(0.0);
    if (uv.x + uv.y > 1.0)
      uv = 1.0 - uv;
    const vec3 a = meshPosition(corners.x);
    const vec3 b = meshPosition(corners.y);
    const vec3 c = meshPosition(corners.z);
    spawn.offset = a * (1.0 - uv.x - uv.y) + b * uv.x + c * uv.y;
    const vec3 normal = cross(b - a, c - a);
    spawn.normal = dot(normal, normal) > 0.0 ? normalize(normal) : vec3(0.0, 1.0, 0.0);
  }
  else if (vertexCount > 0u)
    spawn.offset = meshPosition(min(uint(particleRandom(seed + 1u) * float(vertexCount)), vertexCount - 1u));
  // The other streams are part of the interface.
  spawn.offset += vec3(float(meshBlendIndices.words.length()) * 0.0);
  spawn.offset += vec3(meshUvs.values.length() + meshNormals.values.length() + meshBlendWeights.values.length()) * 0.0;
  spawn.offset += skinning.boneRows[0].xyz * 0.0;
  vec4 tint = emission.records[perInstance.emitterIndex].tint;
  if ((perInstance.emissionFlags & EMISSION_COLOR_FROM_TEXTURE) != 0u)
    tint *= textureLod(albedoTex, vec2(0.5), 0.0);
  finishParticle(particle, seed, spawn, tint);
}
